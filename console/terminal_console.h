// Console back-end for a real terminal: ANSI colours 0-15 on background 0
// (black) or 1 (blue), cursor positions and clear; the terminal echoes what
// is typed.  Pauses wait for real.  The screen is drawn on the terminal's
// alternate screen from the first clear on.  At the end, and when the
// program is interrupted or killed by a signal, the terminal gets its own
// colours and the shell's screen back and the cursor a line of its own; the
// lines written since the last answer (why the program ends) are written
// again on the shell's screen.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"

namespace korva {

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(double pause_ms_per_1000);
  ~TerminalConsole() override;

 protected:
  void on_clear() override;
  void on_move() override;
  void on_text(std::string_view s) override;
  void on_newline() override;
  void on_bell() override;
  std::optional<std::string> read_line() override;
  void on_answer_shown() override;
  void wait(int counts) override;
  void on_mode_change() override;
  void on_put_back(int row, int column) override;

 private:
  void set_colours();
  // The alternate screen and the 25 scrolling rows, before the screen is
  // first drawn (cleared, or drawn whole at a change of mode).
  void enter_screen();
  // In graphics mode the screen is drawn whole from the model (the canvas in
  // braille with the text cells over it) whenever the operator is about to
  // look at it: before a line is read and before a pause.
  void show_graphics_screen();
  void show_text_screen();
  std::string colour_code() const;

  double pause_ms_per_1000_;
  int shown_fg_ = -1;
  int shown_bg_ = -1;
  bool screen_rows_set_ = false;  // scrolling kept within the 25 rows
  // What was written since the last answer was read (or the last clear):
  // shown again on the shell's screen at the end.
  std::string last_words_;
  // The terminal echoed the last answer otherwise than the screen holds it
  // (a control character, a tab, a byte of a UTF-8 character, or more than
  // the kept length): the text screen is drawn again from the cells.
  bool echo_differs_ = false;
};

// A terminal of fewer than 80 columns or 25 rows would clip the screen: the
// message that says so and what is needed, or nothing when it is large
// enough (or its size is unknown, 0).
std::optional<std::string> terminal_size_refusal(int columns, int rows);
// The same for the terminal on standard output.
std::optional<std::string> this_terminal_size_refusal();

// ANSI SGR parameters of a colour of the 16-colour text palette.
int ansi_foreground(int colour);
int ansi_background(int colour);

}  // namespace korva
