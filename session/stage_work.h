// What a dialogue stage works on: the session with its record and console,
// and the questions and lines written in the colours the record sets.
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace korva {

struct StageWork {
  explicit StageWork(Session& session) : s(session), r(session.record), con(session.console) {}
  Session& s;
  CaseRecord& r;
  Console& con;
};

// A question of the table (questions.h) in the prompt colour; `words`,
// `form` and `fill` as for Console::ask_number.
float ask_number(StageWork& w, Q q, const std::string& words = {}, std::size_t form = 0, std::string_view fill = {});
std::string ask_text(StageWork& w, Q q, std::string words = {}, std::size_t form = 0, std::string_view fill = {});
// A line in the text colour.
void show_line(StageWork& w, std::string_view line);
// A line in the warning colour.
void warn(StageWork& w, std::string_view line);
// A menu line: the number in the prompt colour, the text in the text colour.
void menu_line(StageWork& w, std::string_view number, std::string_view text);
// Shown in the text colour and written to the report.
void show_and_report(StageWork& w, const std::string& line);

}  // namespace korva
