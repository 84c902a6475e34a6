#include "session/stage_work.h"

namespace korva {

float ask_number(StageWork& w, std::string_view key, std::string_view prompt, bool question_mark,
                 const Accepts& accepts) {
  w.s.prompt_color();
  return w.con.ask_number(key, prompt, question_mark, accepts);
}

std::string ask_text(StageWork& w, std::string_view key, std::string_view prompt, bool question_mark,
                     const Accepts& accepts) {
  w.s.prompt_color();
  return w.con.ask_text(key, prompt, question_mark, accepts);
}

void show_line(StageWork& w, std::string_view line) {
  w.s.text_color();
  w.con.line(line);
}

void warn(StageWork& w, std::string_view line) {
  w.s.warning_color();
  w.con.line(line);
}

void menu_line(StageWork& w, std::string_view number, std::string_view text) {
  w.s.prompt_color();
  w.con.text(number);
  w.s.text_color();
  w.con.line(text);
}

void show_and_report(StageWork& w, const std::string& line) {
  w.s.text_color();
  w.con.line(line);
  w.s.report_line(line);
}

}  // namespace korva
