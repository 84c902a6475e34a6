/*
 * Adapts run_case to the batch's CaseRunner signature, passing the case's own folder both as
 * working folder and as output folder.
 */
#include "batch/keyed_case.h"

#include "case_files/case_runner.h"

namespace korva {

CaseOutcome run_keyed_case(const nlohmann::json& case_file, const CaseEnvironment& env) {
  CaseSettings cs;
  cs.settings = env.settings;
  cs.data_set = env.data_set;
  cs.out_dir = env.settings.work_dir;
  cs.keep_files = true;
  cs.in_place = true;
  const CaseFileOutcome o = run_case(case_file, cs);
  CaseOutcome out;
  if (o.status != 0) {
    out.failed = true;
    // Without a key error_key stays null, which the error line then shows.
    if (!o.error_key.empty()) out.error_key = o.error_key;
    out.message = o.error_message;
    return out;
  }
  out.results = o.results;
  return out;
}

}  // namespace korva
