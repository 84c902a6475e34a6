#include "console/terminal_console.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <thread>
#include <vector>

#include "console/visible_text.h"
#include "platform/braille.h"

namespace korva {

namespace {
// Palette order 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 white; ANSI orders red, green and blue the other way round.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Signals that end the program while the terminal shows our colours (an
// abort too: std::terminate ends in one).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
struct sigaction g_previous[sizeof kEndingSignals / sizeof kEndingSignals[0]];

// The screen is drawn on the terminal's alternate screen from the first
// clear on (before it the program writes where the shell left the cursor),
// and lines scroll within rows 1 to 25 as on the 80 x 25 screen, also in a
// taller terminal; the end gives the whole terminal back with the cursor
// where it stands, and the shell's own screen.
constexpr const char* kAlternateScreen = "\x1b[?1049h";
constexpr const char* kScreenRows = "\x1b[1;25r";
constexpr const char* kWholeTerminal =
    "\x1b"
    "7\x1b[r\x1b"
    "8";
constexpr const char* kShellScreen = "\x1b[?1049l";
// Set while the alternate screen is shown, for the signal handler and the
// exit handler.
volatile std::sig_atomic_t g_on_alternate_screen = 0;

void write_out(const char* s, std::size_t n) {
  const ssize_t written = ::write(STDOUT_FILENO, s, n);
  (void)written;
}

void restore_terminal_and_end(int signal_number) {
  static const char kReset[] =
      "\x1b"
      "7\x1b[r\x1b"
      "8\x1b[0m";
  static const char kLeave[] = "\x1b[?1049l";
  write_out(kReset, sizeof kReset - 1);
  if (g_on_alternate_screen) write_out(kLeave, sizeof kLeave - 1);
  g_on_alternate_screen = 0;
  write_out("\r\n", 2);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// A program that ends by exit() without the console's own end still gives
// the shell its screen back.
void leave_alternate_screen_at_exit() {
  if (!g_on_alternate_screen) return;
  std::cout.flush();
  static const char kLeave[] =
      "\x1b"
      "7\x1b[r\x1b"
      "8\x1b[0m\x1b[?1049l";
  write_out(kLeave, sizeof kLeave - 1);
  g_on_alternate_screen = 0;
}

// Each line without its trailing blanks, the empty lines at the start and
// the end left out, at most the screen's 25 lines (the last ones).
std::string trimmed_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    while (!l.empty() && l.back() == ' ') l.pop_back();
    lines.push_back(std::move(l));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  if (lines.size() - first > static_cast<std::size_t>(Console::kRows))
    first = lines.size() - static_cast<std::size_t>(Console::kRows);
  std::string out;
  for (std::size_t i = first; i < lines.size(); ++i) out += lines[i] + "\r\n";
  return out;
}
}  // namespace

std::optional<std::string> terminal_size_refusal(int columns, int rows) {
  if (columns <= 0 || rows <= 0) return std::nullopt;  // size unknown: drawn as it comes
  if (columns >= Console::kColumns && rows >= Console::kRows) return std::nullopt;
  // Short lines: the terminal that reads them is a small one.
  return "KORVA needs a terminal of at least 80 columns by 25 rows;\nthis one is " + std::to_string(columns) + " by " +
         std::to_string(rows) +
         ". Enlarge the window and start again\n(or set KORVA_CONSOLE=plain for a dialogue of plain lines).\n";
}

std::optional<std::string> this_terminal_size_refusal() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return terminal_size_refusal(size.ws_col, size.ws_row);
}

TerminalConsole::TerminalConsole(double pause_ms_per_1000) : pause_ms_per_1000_(pause_ms_per_1000) {
  static const bool exit_handler = std::atexit(leave_alternate_screen_at_exit) == 0;
  (void)exit_handler;
  struct sigaction action {};
  action.sa_handler = restore_terminal_and_end;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    ::sigaction(kEndingSignals[i], &action, &g_previous[i]);
    // A signal the caller chose to ignore stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  }
}

int ansi_foreground(int colour) {
  colour &= 15;
  return (colour < 8 ? 30 : 90) + kAnsiOrder[colour & 7];
}

int ansi_background(int colour) { return 40 + kAnsiOrder[colour & 7]; }

TerminalConsole::~TerminalConsole() {
  // The graphics screen is drawn only when the operator is asked something;
  // the last words of a program are shown before it ends.
  if (graphics_mode()) show_graphics_screen();
  std::cout << kWholeTerminal << "\x1b[0m";
  if (g_on_alternate_screen) {
    // What was written since the last answer (the last words: why the
    // program ends) stays with the shell.
    std::cout << kShellScreen << trimmed_lines(last_words_);
    std::cout.flush();
    g_on_alternate_screen = 0;
  } else if (column_ > 1) {
    // The shell's prompt starts on a line of its own.
    std::cout << "\r\n";
  }
  std::cout.flush();
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
}

std::string TerminalConsole::colour_code() const {
  return "\x1b[" + std::to_string(ansi_foreground(foreground())) + ";" +
         std::to_string(ansi_background(background_color())) + "m";
}

void TerminalConsole::set_colours() {
  if (shown_fg_ == foreground() && shown_bg_ == background_color()) return;
  std::cout << colour_code();
  shown_fg_ = foreground();
  shown_bg_ = background_color();
}

void TerminalConsole::enter_screen() {
  if (screen_rows_set_) return;
  std::cout << kAlternateScreen << kScreenRows;
  screen_rows_set_ = true;
  g_on_alternate_screen = 1;
}

void TerminalConsole::on_clear() {
  enter_screen();
  last_words_.clear();
  if (graphics_mode()) return;
  set_colours();
  std::cout << "\x1b[2J\x1b[H";
}

void TerminalConsole::on_move() {
  if (!last_words_.empty() && last_words_.back() != '\n') last_words_ += '\n';
  if (graphics_mode()) return;
  std::cout << "\x1b[" << row_ << ';' << column_ << 'H';
}

// Text of data files and answers may hold control characters: written as
// visible substitutes, never as codes the terminal would act on.
void TerminalConsole::on_text(std::string_view s) {
  last_words_ += visible_text(s);
  if (graphics_mode()) return;
  set_colours();
  std::cout << visible_text(s);
}

void TerminalConsole::on_newline() {
  last_words_ += '\n';
  if (graphics_mode()) return;
  set_colours();
  std::cout << "\r\n";
}

void TerminalConsole::on_bell() { std::cout << '\a'; }

// The graphics screen is drawn from the cells before the next question; the
// text screen gets the cell at once, and the cursor goes back.
void TerminalConsole::on_put_back(int row, int column) {
  if (graphics_mode()) return;
  const Cell& c = cell(row, column);
  std::cout << "\x1b[" << row << ';' << column << "H\x1b[" << ansi_foreground(c.fg) << ';' << ansi_background(c.bg)
            << 'm' << visible_text(std::string_view(&c.ch, 1)) << "\x1b[" << row_ << ';' << column_ << 'H';
  shown_fg_ = -1;
  shown_bg_ = -1;
}

std::optional<std::string> TerminalConsole::read_line() {
  if (graphics_mode()) show_graphics_screen();
  set_colours();
  std::cout.flush();
  // The operator sees what was written before while typing.
  last_words_.clear();
  std::string s;
  if (!std::getline(std::cin, s)) return std::nullopt;
  std::string_view kept = s;
  if (!kept.empty() && kept.back() == '\r') kept.remove_suffix(1);
  echo_differs_ = kept.size() > static_cast<std::size_t>(kMaxAnswer);
  for (char ch : kept) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b >= 0x7F) echo_differs_ = true;
  }
  return s;
}

// What the terminal echoed may take other columns or rows than the cells (a
// tab, ^X for a control character, one column for a UTF-8 character of
// several bytes, the part beyond the kept length), and later text would go
// to the wrong place beside pieces of it: the screen is drawn again.
void TerminalConsole::on_answer_shown() {
  // Before the first clear the program writes where the shell left the
  // cursor: nothing of the screen to draw.
  if (!echo_differs_ || graphics_mode() || !screen_rows_set_) return;
  echo_differs_ = false;
  show_text_screen();
}

void TerminalConsole::wait(int counts) {
  if (graphics_mode()) show_graphics_screen();
  std::cout.flush();
  // Answers typed ahead from a file or a pipe are not read any faster for
  // waiting: no pause then.
  if (!::isatty(STDIN_FILENO)) return;
  const auto ms = static_cast<long long>(counts * pause_ms_per_1000_ / 1000.0);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace korva

namespace korva {

void TerminalConsole::on_mode_change() {
  enter_screen();
  if (graphics_mode()) {
    show_graphics_screen();
  } else {
    show_text_screen();
  }
}

void TerminalConsole::show_graphics_screen() {
  const Canvas& canvas = this->canvas();
  const BrailleScreen dots(canvas);
  const bool mono = canvas.monochrome();
  const int bg = mono ? 0 : canvas.background();
  const std::string background = std::to_string(ansi_background(bg));
  int shown_fg = 15;
  std::string out = "\x1b[H\x1b[" + std::to_string(ansi_foreground(shown_fg)) + ";" + background + "m";
  std::string run;  // text cells in the colour shown, written as one piece
  for (int r = 1; r <= kRows; ++r) {
    out += "\x1b[" + std::to_string(r) + ";1H";
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& text = cell(r, c);
      const BrailleCell& b = dots.cell(r, c);
      // A printed cell (a blank too) covers the drawing, as text written on
      // the graphics screen does; the other cells show their dots.
      const bool is_text = text.written;
      if (!is_text && b.dots == 0) {
        run += ' ';  // the colour of an empty cell does not matter
        continue;
      }
      const int fg = mono ? 15 : (is_text ? text.fg : b.colour);
      if (fg != shown_fg) {
        out += visible_text(run);
        run.clear();
        out += "\x1b[" + std::to_string(ansi_foreground(fg)) + ";" + background + "m";
        shown_fg = fg;
      }
      if (is_text) {
        run += text.ch;
      } else {
        out += visible_text(run);
        run.clear();
        out += braille_utf8(b.dots);
      }
    }
    out += visible_text(run);
    run.clear();
  }
  out += "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "H";
  std::cout << out;
  shown_fg_ = -1;
  shown_bg_ = -1;
  set_colours();
  std::cout.flush();
}

void TerminalConsole::show_text_screen() {
  std::string out = "\x1b[H";
  for (int r = 1; r <= kRows; ++r) {
    out += "\x1b[" + std::to_string(r) + ";1H";
    int fg = -1, bg = -1;
    std::string run;  // cells of one colour, written as one piece
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& text = cell(r, c);
      if (text.fg != fg || text.bg != bg) {
        out += visible_text(run);
        run.clear();
        fg = text.fg;
        bg = text.bg;
        out += "\x1b[" + std::to_string(ansi_foreground(fg)) + ";" + std::to_string(ansi_background(bg)) + "m";
      }
      run += text.ch;
    }
    out += visible_text(run);
  }
  out += "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "H";
  std::cout << out;
  shown_fg_ = -1;
  shown_bg_ = -1;
  set_colours();
  std::cout.flush();
}

}  // namespace korva
