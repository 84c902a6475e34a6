// A case given as the list of its answers in dialogue order
// ({"id": ..., "answers": ["", "", "N", ...]}), run through the stages on a
// scripted console.
#pragma once

#include "batch/batch_run.h"

namespace korva {

CaseOutcome run_answers_case(const nlohmann::json& case_file, const CaseEnvironment& env);

}  // namespace korva
