/*
 * Checks the answers and hands them to a scripted console, on which a session runs the stages.
 * Status 0 turns the session's results into JSON; with another status the transcript's last line
 * becomes the error message.
 */
#include "batch/answers_case.h"

#include "common/session.h"
#include "platform/test_console.h"
#include "results/results_json.h"
#include "start/program.h"

namespace korva {

namespace {

CaseOutcome refused(std::string key, std::string message) {
  CaseOutcome o;
  o.failed = true;
  o.error_key = std::move(key);
  o.message = std::move(message);
  return o;
}

// The last line the run wrote: the message of a run that stopped.
std::string last_line(const std::string& transcript) {
  std::size_t end = transcript.find_last_not_of("\r\n");
  if (end == std::string::npos) return "";
  // Searching back from the last character that is no line end skips trailing line ends: in
  // "a\nbc\n" end is 3 and start is 1, so two characters from index 2 give "bc".
  const std::size_t start = transcript.rfind('\n', end);
  return transcript.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

CaseOutcome run_answers_case(const nlohmann::json& case_file, const CaseEnvironment& env) {
  const auto it = case_file.find("answers");
  if (it == case_file.end() || !it->is_array()) return refused("answers", "the case needs a list of answers");
  std::vector<std::string> answers;
  for (const auto& a : *it) {
    if (!a.is_string()) return refused("answers", "every answer is a string");
    answers.push_back(a.get<std::string>());
  }
  // The answers are moved out here, so the list is not to be read after this.
  TestConsole console(std::move(answers));
  Session session(console, env.settings);
  session.data_set = env.data_set;
  const int status = run_stages(session, StageId::Korva);
  if (status != 0) return refused("", last_line(console.transcript()));
  CaseOutcome o;
  o.results = results::results_to_json(session.results);
  return o;
}

}  // namespace korva
