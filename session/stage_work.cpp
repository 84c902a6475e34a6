#include "session/stage_work.h"

namespace korva {

float ask_number(StageWork& w, Q q, const std::string& words, std::size_t form, std::string_view fill) {
  w.s.prompt_color();
  return w.con.ask_number(q, words, form, fill);
}

std::string ask_text(StageWork& w, Q q, std::string words, std::size_t form, std::string_view fill) {
  w.s.prompt_color();
  return w.con.ask_text(q, std::move(words), form, fill);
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
