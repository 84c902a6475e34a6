#include "runs/batch/keyed_case.h"

#include "runs/case_files/case_runner.h"

namespace korva {

CaseFileOutcome run_keyed_case(const nlohmann::json& case_file, const CaseEnvironment& env) {
  CaseSettings cs;
  cs.settings = env.settings;
  cs.data_set = env.data_set;
  cs.out_dir = env.settings.work_dir;
  cs.keep_files = true;
  cs.in_place = true;
  cs.in_memory = env.files_in_memory;
  cs.results_as_line = true;
  return run_case(case_file, cs);
}

}  // namespace korva
