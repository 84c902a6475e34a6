// A batch case is a case file answered by question key (the keys of
// korva --case), with its id beside the keys.
#pragma once

#include "runs/batch/batch_run.h"

namespace korva {

// Runs the case in env's working folder, its files written there in place.
CaseFileOutcome run_keyed_case(const nlohmann::json& case_file, const CaseEnvironment& env);

}  // namespace korva
