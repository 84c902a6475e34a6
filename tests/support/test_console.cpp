#include "support/test_console.h"

namespace korva {

TestConsole::TestConsole(std::vector<std::string> answers)
    : PlainConsole(no_input_, transcript_), answers_(std::move(answers)) {}

void TestConsole::on_bell() {
  ++beeps_;
  PlainConsole::on_bell();
}

void TestConsole::on_text(std::string_view s) {
  pending_line_ += s;
  PlainConsole::on_text(s);
}

void TestConsole::on_newline() {
  pending_line_.clear();
  PlainConsole::on_newline();
}

std::optional<std::string> TestConsole::read_line() {
  prompts_.push_back(pending_line_);
  pending_line_.clear();
  if (next_ >= answers_.size()) return std::nullopt;
  return answers_[next_++];
}

}  // namespace korva
