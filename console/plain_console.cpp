#include "console/plain_console.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "console/visible_text.h"
#include "console/terminal_console.h"

namespace korva {

void PlainConsole::on_clear() {
  if (out_column_ > 1) out_ << '\n';
  out_row_ = 1;
  out_column_ = 1;
}

void PlainConsole::on_move() {
  if (row_ != out_row_ || column_ < out_column_) {
    if (out_column_ > 1) out_ << '\n';
    out_column_ = 1;
    out_row_ = row_;
  }
  if (column_ > out_column_) {
    out_ << std::string(static_cast<std::size_t>(column_ - out_column_), ' ');
    out_column_ = column_;
  }
}

// The transcript goes to a terminal too (answers piped in, output not):
// control characters of a text are written as visible substitutes there as
// well.
void PlainConsole::on_text(std::string_view s) {
  out_ << visible_text(s);
  out_column_ += static_cast<int>(s.size());
  out_row_ = row_;
}

void PlainConsole::on_newline() {
  out_ << '\n';
  out_column_ = 1;
  out_row_ = row_;
}

void PlainConsole::on_bell() { out_ << '\a'; }

void PlainConsole::on_echo(std::string_view answer) {
  out_ << visible_text(answer) << '\n';
  out_column_ = 1;
  out_row_ = row_ < kRows ? row_ + 1 : kRows;
}

std::optional<std::string> PlainConsole::read_line() {
  out_.flush();
  std::string s;
  if (!std::getline(in_, s)) return std::nullopt;
  return s;
}

std::unique_ptr<Console> make_console(const Settings& settings) {
  bool terminal = settings.console == ConsoleKind::Terminal;
  if (settings.console == ConsoleKind::Automatic) terminal = isatty(0) && isatty(1);
  if (terminal) {
    // A clipped screen hides questions and answers: one message and no start.
    if (const auto refusal = this_terminal_size_refusal()) {
      std::cerr << *refusal;
      std::exit(1);
    }
    return std::make_unique<TerminalConsole>(settings.pause_ms_per_1000);
  }
  return std::make_unique<PlainConsole>(std::cin, std::cout);
}

}  // namespace korva
