// Console back-end for piped use: a plain transcript of what the screen shows,
// in the order it is written, without escape codes; positions become new
// lines and blanks, typed answers are echoed, pauses are skipped.  Control
// characters in a text show as visible substitutes (console/visible_text).
#pragma once

#include <iosfwd>
#include <memory>

#include "console/console.h"
#include "platform/settings.h"

namespace korva {

class PlainConsole : public Console {
 public:
  PlainConsole(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

 protected:
  void on_clear() override;
  void on_move() override;
  void on_text(std::string_view s) override;
  void on_newline() override;
  void on_bell() override;
  void on_echo(std::string_view answer) override;
  std::optional<std::string> read_line() override;

  std::istream& in_;
  std::ostream& out_;

 private:
  int out_row_ = 1;
  int out_column_ = 1;
};

// The terminal back-end when standard input and output are a terminal (or
// when the settings ask for it), the plain transcript otherwise.  A terminal
// smaller than 80 x 25 ends the program at once with a message on standard
// error saying the size needed (exit status 1).
std::unique_ptr<Console> make_console(const Settings& settings);

}  // namespace korva
