// RESULTS.JSON: the case's results as data, numbers with their units in the
// key names.  Its shape is documented by results/results.schema.json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "results/case_results.h"
#include "results/file_text.h"

namespace korva::results {

nlohmann::json results_to_json(const CaseResults& results);

// A float as the shortest decimal that reads back as the same float (0.1f
// is written 0.1, not 0.10000000149011612); null when it is no number.
nlohmann::json number(float value);

}  // namespace korva::results
