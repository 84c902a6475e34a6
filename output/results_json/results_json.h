// RESULTS.JSON: the case's results as data, numbers with their units in the
// key names.  Its shape is documented by output/results_json/results.schema.json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "results/case_results.h"
#include "results/file_text.h"

namespace korva::results {

nlohmann::json results_to_json(const CaseResults& results);

// The same results as one line of compact JSON, written straight from the
// model with the bytes of results_to_json(results).dump() (keys in the
// tree's order, numbers and strings as its writer gives them; invalid
// UTF-8 replaced).  For the batch's result lines, where no tree is needed.
std::string results_line(const CaseResults& results);

// Its parts: all but the computations (an empty list), and one computation
// as the list holds it.
nlohmann::json results_head_to_json(const CaseResults& results);
nlohmann::json computation_to_json(const CaseResults& results, const Computation& computation);
// A computation's "valid_time": the release's date and time of the case
// plus its elapsed time (null at steady state).
nlohmann::json valid_time_json(const CaseResults& results, const Computation& computation);

// A float as the shortest decimal that reads back as the same float (0.1f
// is written 0.1, not 0.10000000149011612); null when it is no number.
nlohmann::json number(float value);

}  // namespace korva::results
