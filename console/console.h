// The one dialogue interface of every program: an 80 x 25 text screen with a
// cursor and colours, print items with the print-zone and tab joins, prompts
// and answers.  The screen model lives here; back-ends (platform/) only show
// it: a real terminal, a plain transcript for piped use, or a test screen.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/accepts.h"
#include "console/questions.h"
#include "model/files/number_format.h"
#include "platform/canvas.h"

namespace korva {

// Standard input ended at a prompt.  Programs catch it at the top, close
// their files and stop with a non-zero status.
class EndOfInput : public std::runtime_error {
 public:
  EndOfInput() : std::runtime_error("end of input") {}
};

struct Cell {
  char ch = ' ';
  int fg = 15;
  int bg = 0;
  // Printed since the last clear (blanks too).  On the graphics screen a
  // printed cell covers the drawing under it.  Not part of the comparison.
  bool written = true;
  bool operator==(const Cell& o) const { return ch == o.ch && fg == o.fg && bg == o.bg; }
};

class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kMaxAnswer = 255;  // longest answer line kept

  Console();
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen operations.
  void clear();
  void locate(int row, int column);
  void color(float foreground);
  void background(int background);
  Console& text(std::string_view s);
  Console& number(float value);
  Console& zone();
  Console& tab(int column);
  void end_line();
  void line(std::string_view s) {
    text(s);
    end_line();
  }
  void beep();
  void pause(int counts);

  // Prompts.  Every question carries a stable key (dotted, lower case, for
  // example "weather.wind_speed"): the interactive back-ends ignore it, a
  // scripted back-end answers by it.  The answer is the typed line cut at
  // its first comma (a comma separates answers) with blanks around it
  // removed, at most kMaxAnswer characters.  Throws EndOfInput when standard
  // input has ended.  `accepts` says what the question takes (accepts.h).
  std::string ask_text(std::string_view key, std::string_view prompt, bool question_mark, const Accepts& accepts = {});
  // Numeric answer: the number typed, 0 for an empty answer.  An answer that
  // is not a number (number_answer) is refused with redo_from_start() and the
  // same question is asked again.
  float ask_number(std::string_view key, std::string_view prompt, bool question_mark, const Accepts& accepts = {});
  // The refusal of an answer that is not a number: "?REDO FROM START" on a
  // line of its own.  Dialogues that read a number as text say it too.
  void redo_from_start();
  // Continue prompt: the answer is read and thrown away.
  void ask_continue(std::string_view key, std::string_view prompt);

  // A question of the case (questions.h), asked in its form `form` with
  // `fill` for the form's "…": it takes what its entry says, with `words`
  // (made from the check the dialogue makes) as the words of a refusal
  // where the entry has none.  Asking it as another kind than its entry's is
  // a fault of the program (std::logic_error).
  std::string ask_text(const Question& q, std::string words = {}, std::size_t form = 0, std::string_view fill = {});
  float ask_number(const Question& q, const std::string& words = {}, std::size_t form = 0, std::string_view fill = {});
  void ask_continue(const Question& q, std::size_t form = 0);
  std::string ask_text(Q q, std::string words = {}, std::size_t form = 0, std::string_view fill = {}) {
    return ask_text(korva::question(q), std::move(words), form, fill);
  }
  float ask_number(Q q, const std::string& words = {}, std::size_t form = 0, std::string_view fill = {}) {
    return ask_number(korva::question(q), words, form, fill);
  }
  void ask_continue(Q q, std::size_t form = 0) { ask_continue(korva::question(q), form); }

  // The dialogue refuses the answer just given and will ask for it again:
  // refuse() beeps, refused() only says so (the dialogue shows its own
  // message, or none).  A scripted back-end ends the run there, naming
  // what the screen showed before the question came again.
  void refuse();
  void refused() { on_refused(); }
  // The answer a typed line gives, as the prompts return it: at most
  // kMaxAnswer characters, control characters as blanks, cut at its first
  // comma, blanks around it removed.
  static std::string answer_of_line(std::string_view line);
  // The last answer line as it was typed, its control characters included
  // (the answer itself has them as blanks), at most kMaxAnswer characters.
  const std::string& typed_line() const { return typed_line_; }

  // Text mode or the graphics screen of the plot.
  void set_graphics_mode(bool on);
  bool graphics_mode() const { return graphics_mode_; }
  // The pixels of the graphics screen; its text is in the cells.  Clearing
  // the screen in graphics mode clears it too, and scrolling moves it up
  // with the text.
  Canvas& canvas() { return canvas_; }
  const Canvas& canvas() const { return canvas_; }

  int row() const { return row_; }
  int column() const { return column_; }
  int foreground() const { return fg_; }
  int background_color() const { return bg_; }
  const Cell& cell(int row, int column) const;
  // The cells as they stand, to put back what an answer is typed over: a
  // question asked beside text that must show again once it is answered
  // takes a copy before and calls put_back_under_answer after.
  struct Snapshot {
    std::array<std::array<Cell, kColumns>, kRows> cells{};
    long scrolls = 0;
  };
  Snapshot snapshot() const { return {cells_, scrolls_}; }
  // The cells the last answer was echoed on show again what they held in the
  // snapshot (characters, colours, printed or not), also after the echo
  // scrolled the screen.  The cursor stays where it is.
  void put_back_under_answer(const Snapshot& before);
  std::string row_text(int row) const;  // the 80 characters of a row

 protected:
  // Back-end hooks, called after the screen model has changed.
  virtual void on_clear() {}
  virtual void on_move() {}                        // cursor moved by locate or tab
  virtual void on_text(std::string_view /*s*/) {}  // written at the cursor before the move
  virtual void on_newline() {}
  virtual void on_bell() {}
  virtual void on_echo(std::string_view /*answer*/) {}  // the typed answer
  virtual void on_answer_shown() {}                     // the answer is on the cells, the cursor after it
  virtual void on_mode_change() {}
  virtual void on_put_back(int /*row*/, int /*column*/) {}  // a cell put back
  virtual std::optional<std::string> read_line() = 0;
  virtual void wait(int /*counts*/) {}
  virtual void on_refused() {}  // the answer just given is refused

  // No screen is drawn: the cells, the graphics screen and the echo of the
  // answers are left alone (nobody sees them); the cursor, the prompts and
  // the back-end's hooks go on as always.  For a back-end that shows nothing
  // and reads no cell (a batch case whose files are thrown away).
  void set_headless(bool on) { headless_ = on; }
  bool headless() const { return headless_; }

  enum class QuestionKind { Text, Number, Continue };
  // The question read_line is answering.
  const std::string& question_key() const { return question_key_; }
  QuestionKind question_kind() const { return question_kind_; }
  const Accepts& question_accepts() const { return question_accepts_; }
  // Its entry in the table of questions; nullptr for a question asked by key.
  const Question* asked_question() const { return question_; }

  int row_ = 1;
  int column_ = 1;

 private:
  void put(std::string_view s);
  void newline_model();
  std::string read_answer();
  std::string ask(std::string_view key, QuestionKind kind, std::string_view prompt, bool question_mark,
                  const Accepts& accepts);
  std::string ask(const Question& q, QuestionKind kind, std::string words, std::size_t form, std::string_view fill);

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int fg_ = 15;
  int bg_ = 0;
  bool graphics_mode_ = false;
  bool headless_ = false;
  Canvas canvas_;
  bool wrap_pending_ = false;
  std::string question_key_;
  QuestionKind question_kind_ = QuestionKind::Text;
  Accepts question_accepts_;
  const Question* question_ = nullptr;
  std::string typed_line_;
  long scrolls_ = 0;  // lines scrolled up since the start
  // The cells of the last answer's echo: row counted with the scrolls
  // (row + scrolls_ at the time), column.
  std::vector<std::pair<long, int>> echo_cells_;
};

// Answer tests shared by all dialogues.
bool is_yes(std::string_view answer);     // "Y" or "y"
bool is_no(std::string_view answer);      // "N" or "n"
bool is_backup(std::string_view answer);  // "999" typed at a text prompt

}  // namespace korva
