#include "console/console.h"

#include <cmath>

#include "model/files/number_format.h"

namespace korva {

Console::Console() {
  for (auto& r : cells_) r.fill(Cell{' ', fg_, bg_, false});
}

void Console::clear() {
  if (!headless_) {
    for (auto& r : cells_) r.fill(Cell{' ', fg_, bg_, false});
    if (graphics_mode_) canvas_.clear(bg_);
  }
  row_ = 1;
  column_ = 1;
  wrap_pending_ = false;
  on_clear();
}

void Console::locate(int row, int column) {
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  column_ = column < 1 ? 1 : (column > kColumns ? kColumns : column);
  wrap_pending_ = false;
  on_move();
}

void Console::color(float foreground) {
  const int c = static_cast<int>(foreground);
  fg_ = c < 0 || c > 15 ? 15 : c;
}

void Console::background(int background) { bg_ = background == 1 ? 1 : 0; }

void Console::newline_model() {
  wrap_pending_ = false;
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  ++scrolls_;
  if (headless_) return;
  for (std::size_t r = 0; r + 1 < static_cast<std::size_t>(kRows); ++r) cells_[r] = cells_[r + 1];
  cells_[kRows - 1].fill(Cell{' ', fg_, bg_, false});
  if (graphics_mode_) canvas_.scroll_up(canvas_.cell_height());
}

void Console::put(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (wrap_pending_) {
      newline_model();
      on_newline();
    }
    const int columns_left = kColumns - column_ + 1;
    const std::size_t room = static_cast<std::size_t>(columns_left);
    const std::string_view piece = s.substr(i, room);
    on_text(piece);
    if (headless_) {
      // Where the cursor goes, without the cells.
      if (piece.size() == room) {
        column_ = kColumns;
        wrap_pending_ = true;
      } else {
        column_ += static_cast<int>(piece.size());
      }
      i += piece.size();
      continue;
    }
    for (char ch : piece) {
      cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = Cell{ch, fg_, bg_};
      if (column_ == kColumns) {
        wrap_pending_ = true;
      } else {
        ++column_;
      }
    }
    i += piece.size();
  }
}

Console& Console::text(std::string_view s) {
  put(s);
  return *this;
}

Console& Console::number(float value) { return text(format_number(value)); }

Console& Console::zone() {
  const int col = wrap_pending_ ? kColumns + 1 : column_;
  const int next = next_zone_column(col);
  if (next > kColumns) {
    end_line();
  } else {
    put(std::string(static_cast<std::size_t>(next - col), ' '));
  }
  return *this;
}

Console& Console::tab(int column) {
  const int col = wrap_pending_ ? kColumns + 1 : column_;
  if (column < 1) column = 1;
  if (column > kColumns) column = kColumns;
  if (col > column) end_line();
  const int now = column_;
  if (column > now) put(std::string(static_cast<std::size_t>(column - now), ' '));
  return *this;
}

void Console::end_line() {
  newline_model();
  on_newline();
}

void Console::beep() {
  on_bell();
  end_line();
}

void Console::pause(int counts) { wait(counts); }

std::string Console::read_answer() {
  std::optional<std::string> raw = read_line();
  if (!raw) throw EndOfInput();
  std::string s = std::move(*raw);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  if (s.size() > static_cast<std::size_t>(kMaxAnswer)) s.resize(static_cast<std::size_t>(kMaxAnswer));
  typed_line_ = s;
  for (char& ch : s) {
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
  // The typed line shows on the screen, then the cursor goes to the next line.
  on_echo(s);
  echo_cells_.clear();
  for (char ch : s) {
    if (wrap_pending_) newline_model();
    if (headless_) {
      if (column_ == kColumns) wrap_pending_ = true;
      else ++column_;
      continue;
    }
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = Cell{ch, fg_, bg_};
    echo_cells_.emplace_back(row_ + scrolls_, column_);
    if (column_ == kColumns) wrap_pending_ = true;
    else ++column_;
  }
  newline_model();
  on_answer_shown();
  return answer_of_line(s);
}

std::string Console::answer_of_line(std::string_view line) {
  std::string s(line.substr(0, static_cast<std::size_t>(kMaxAnswer)));
  for (char& ch : s) {
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
  const std::size_t comma = s.find(',');
  if (comma != std::string::npos) s.resize(comma);
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

std::string Console::ask(std::string_view key, QuestionKind kind, std::string_view prompt, bool question_mark,
                         const Accepts& accepts) {
  question_ = nullptr;
  question_key_.assign(key);
  question_kind_ = kind;
  question_accepts_ = accepts;
  text(prompt);
  if (question_mark) text("? ");
  return read_answer();
}

std::string Console::ask_text(std::string_view key, std::string_view prompt, bool question_mark,
                              const Accepts& accepts) {
  return ask(key, QuestionKind::Text, prompt, question_mark, accepts);
}

float Console::ask_number(std::string_view key, std::string_view prompt, bool question_mark, const Accepts& accepts) {
  // The same question again through the normal prompt, as often as needed.
  for (;;) {
    if (const std::optional<float> v = number_answer(ask(key, QuestionKind::Number, prompt, question_mark, accepts)))
      return *v;
    redo_from_start();
  }
}

std::string Console::ask(const Question& q, QuestionKind kind, std::string words, std::size_t form,
                         std::string_view fill) {
  const bool kind_matches = (kind == QuestionKind::Number && q.kind == AnswerKind::Number) ||
                            (kind == QuestionKind::Text && q.kind == AnswerKind::Text) ||
                            (kind == QuestionKind::Continue && q.kind == AnswerKind::Continue);
  if (!kind_matches) throw std::logic_error(std::string(q.key) + ": asked as another kind of answer than its own");
  Accepts taken = q.accepts_of(form);
  if (!words.empty()) {
    if (!taken.what.empty()) throw std::logic_error(std::string(q.key) + ": its words are in the table and the ask");
    taken.what = std::move(words);
  }
  const std::string prompt = q.prompt(form, fill);
  question_key_.assign(q.key);
  question_kind_ = kind;
  question_accepts_ = std::move(taken);
  question_ = &q;
  text(prompt);
  return read_answer();
}

std::string Console::ask_text(const Question& q, std::string words, std::size_t form, std::string_view fill) {
  return ask(q, QuestionKind::Text, std::move(words), form, fill);
}

float Console::ask_number(const Question& q, const std::string& words, std::size_t form, std::string_view fill) {
  for (;;) {
    if (const std::optional<float> v = number_answer(ask(q, QuestionKind::Number, words, form, fill))) return *v;
    redo_from_start();
  }
}

void Console::ask_continue(const Question& q, std::size_t form) {
  (void)ask(q, QuestionKind::Continue, std::string(), form, {});
}

void Console::refuse() {
  on_refused();
  beep();
}

void Console::redo_from_start() {
  on_refused();
  line("?REDO FROM START");
}

void Console::ask_continue(std::string_view key, std::string_view prompt) {
  (void)ask(key, QuestionKind::Continue, prompt, false, accepts(std::string(), true));
}

void Console::set_graphics_mode(bool on) {
  if (graphics_mode_ == on) return;
  graphics_mode_ = on;
  canvas_.clear(bg_);
  on_mode_change();
}

const Cell& Console::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void Console::put_back_under_answer(const Snapshot& before) {
  for (const auto& [counted_row, column] : echo_cells_) {
    const long row = counted_row - scrolls_;
    const long then = counted_row - before.scrolls;
    if (row < 1 || row > kRows || then < 1 || then > kRows) continue;
    const Cell& was = before.cells[static_cast<std::size_t>(then - 1)][static_cast<std::size_t>(column - 1)];
    Cell& now = cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    if (now == was && now.written == was.written) continue;
    now = was;
    on_put_back(static_cast<int>(row), column);
  }
}

std::string Console::row_text(int row) const {
  std::string s;
  for (const Cell& c : cells_[static_cast<std::size_t>(row - 1)]) s += c.ch;
  return s;
}

bool is_yes(std::string_view answer) { return answer == "Y" || answer == "y"; }
bool is_no(std::string_view answer) { return answer == "N" || answer == "n"; }
bool is_backup(std::string_view answer) { return answer == "999"; }

}  // namespace korva
