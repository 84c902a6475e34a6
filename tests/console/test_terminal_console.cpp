// The terminal back-end draws on the alternate screen and gives the
// terminal back in a sane state: its own colours, the shell's screen and the
// cursor on a line of its own, at the end, at exit() and when a signal ends
// the program; a terminal too small for the screen is refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "console/visible_text.h"
#include "console/terminal_console.h"
#include "support/test_support.h"

namespace korva {
namespace {

struct CapturedOutput {
  CapturedOutput() : old(std::cout.rdbuf(out.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(old); }
  std::ostringstream out;
  std::streambuf* old;
};

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(TerminalConsole, EndResetsTheColoursAndEndsTheLine) {
  CapturedOutput io;
  {
    TerminalConsole con(0);
    con.background(1);
    con.color(14);
    con.clear();
    con.text("LAST WORDS");
  }
  const std::string out = io.out.str();
  EXPECT_NE(out.find("\x1b[93;44m"), std::string::npos);  // yellow on blue was shown
  // From the clear on: the alternate screen, lines scrolling within the 25 rows.
  EXPECT_EQ(out.rfind("\x1b[?1049h\x1b[1;25r", 0), 0u);
  // The whole terminal back, the cursor kept where it stands, the shell's
  // screen, and there the words since the last answer.
  EXPECT_TRUE(ends_with(out,
                        "LAST WORDS\x1b"
                        "7\x1b[r\x1b"
                        "8\x1b[0m\x1b[?1049lLAST WORDS\r\n"))
      << out;

  io.out.str("");
  {
    TerminalConsole con(0);
    con.line("DONE");  // already at the start of a line
  }
  // Without a clear the text goes where the cursor stood: no scrolling rows
  // set, no alternate screen.
  EXPECT_EQ(io.out.str().find("\x1b[1;25r"), std::string::npos);
  EXPECT_EQ(io.out.str().find("\x1b[?1049"), std::string::npos);
  EXPECT_TRUE(ends_with(io.out.str(),
                        "DONE\r\n\x1b"
                        "7\x1b[r\x1b"
                        "8\x1b[0m"))
      << io.out.str();
}

// A screen drawn whole at a change of mode before any clear (the title's
// colours) goes on the alternate screen too, not over the shell's lines.
TEST(TerminalConsole, AModeChangeBeforeTheFirstClearDrawsOnTheAlternateScreen) {
  CapturedOutput io;
  {
    TerminalConsole con(0);
    con.background(1);
    con.set_graphics_mode(true);
  }
  const std::string out = io.out.str();
  EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << ::testing::PrintToString(out);
  EXPECT_TRUE(ends_with(out, "\x1b[?1049l")) << ::testing::PrintToString(out);
}

// Only what was written after the last answer was read is shown again on the
// shell's screen, one line each, without the blanks that fill the screen.
TEST(TerminalConsole, TheLastWordsAreThoseAfterTheLastAnswer) {
  std::istringstream in("N\n");
  std::streambuf* old_in = std::cin.rdbuf(in.rdbuf());
  CapturedOutput io;
  {
    TerminalConsole con(0);
    con.clear();
    con.line("RESULTS TABLE");
    (void)con.ask_text("test.question", "AGAIN? ", false);
    con.locate(20, 1);
    con.text("DATA FILE ERROR: X" + std::string(30, ' '));
    con.locate(21, 1);
    con.line("KORVA STOPPED");
    con.line("");
  }
  std::cin.rdbuf(old_in);
  const std::string out = io.out.str();
  const std::string shell = out.substr(out.rfind("\x1b[?1049l") + 8);
  EXPECT_EQ(shell, "DATA FILE ERROR: X\r\nKORVA STOPPED\r\n");
}

std::size_t count(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

// Text with control characters is written as substitutes when it is written,
// again by the redraws of the graphics screen and of the text screen, and on
// the shell's screen as the last words.
TEST(TerminalConsole, ControlCharactersOfATextAreShownAsSubstitutes) {
  const std::string hostile =
      "A\x1b]0;T\a\x9b"
      "2J\xc2\x85\x7f\xffZ";
  const std::string shown =
      "A\xe2\x90\x9b]0;T\xe2\x90\x87\xef\xbf\xbd"
      "2J\xef\xbf\xbd\xef\xbf\xbd\xe2\x90\xa1\xef\xbf\xbdZ";
  CapturedOutput io;
  {
    TerminalConsole con(0);
    con.clear();
    con.locate(3, 1);
    con.text(hostile + " M\xc3\x9cNCHEN");
    con.set_graphics_mode(true);   // the graphics screen drawn from the cells
    con.set_graphics_mode(false);  // and the text screen
  }
  const std::string out = io.out.str();
  EXPECT_EQ(count(out, shown + " M\xc3\x9cNCHEN"), 4u) << ::testing::PrintToString(out);
  // Besides the back-end's own codes only text: no bell, no title, no C1.
  EXPECT_EQ(out.find('\a'), std::string::npos);
  EXPECT_FALSE(holds_control_characters(testing::shown_text(out))) << ::testing::PrintToString(out);
  EXPECT_EQ(count(out, "\x1b[2J"), 1u);  // the clear's own
}

// An answer the terminal echoes otherwise than the screen holds it (a tab, a
// control character, UTF-8, more than the kept length) is followed by the
// text screen drawn again from the cells; a plain answer is not.
TEST(TerminalConsole, AnAnswerEchoedOtherwiseRedrawsTheScreen) {
  const std::string answers[] = {"N", "A\tB", "\x1b[2J", "M\xc3\x9cNCHEN", std::string(300, 'X')};
  for (const std::string& answer : answers) {
    SCOPED_TRACE(::testing::PrintToString(answer));
    std::istringstream in(answer + "\n");
    std::streambuf* old_in = std::cin.rdbuf(in.rdbuf());
    CapturedOutput io;
    std::string after;
    {
      TerminalConsole con(0);
      con.clear();
      con.locate(23, 1);
      con.text("Q? ");
      io.out.str("");
      (void)con.ask_text("test.question", "", false);
      after = io.out.str();
    }
    std::cin.rdbuf(old_in);
    // Drawn from the top, every row placed.
    EXPECT_EQ(after.find("\x1b[H") != std::string::npos, answer != "N");
    EXPECT_EQ(after.find("\x1b[25;1H") != std::string::npos, answer != "N");
  }
}

// Which bytes are kept and which become a substitute, one per byte.
TEST(VisibleText, PrintableUtf8StaysAndEveryOtherByteIsReplaced) {
  const std::string kFffd = "\xef\xbf\xbd";
  struct Case {
    std::string in;
    std::string out;
    bool control;
  } cases[] = {
      {"PLAIN SITE 1", "PLAIN SITE 1", false},
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", false},
      {std::string("\0\t\n\x1f", 4), "\xe2\x90\x80\xe2\x90\x89\xe2\x90\x8a\xe2\x90\x9f", true},
      {"\x7f", "\xe2\x90\xa1", true},
      {"\xc2\x80\xc2\x9f", kFffd + kFffd + kFffd + kFffd, true},  // C1 as UTF-8
      {"\x80\x9b", kFffd + kFffd, true},                          // raw C1 bytes
      {"\xc0\xaf", kFffd + kFffd, true},                          // overlong
      {"\xed\xa0\x80", kFffd + kFffd + kFffd, true},              // a surrogate
      {"\xe2\x82", kFffd + kFffd, true},                          // cut short
      {"\xf4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, true},  // beyond U+10FFFF
  };
  for (const Case& k : cases) {
    EXPECT_EQ(visible_text(k.in), k.out) << ::testing::PrintToString(k.in);
    EXPECT_EQ(holds_control_characters(k.in), k.control) << ::testing::PrintToString(k.in);
  }
}

// With answers from a file or a pipe the terminal look is kept but the
// pauses are skipped.
TEST(TerminalConsole, NoPauseWhenInputIsNotATerminal) {
  const int saved = ::dup(STDIN_FILENO);
  const int null_input = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(null_input, 0);
  ::dup2(null_input, STDIN_FILENO);
  CapturedOutput io;
  const auto start = std::chrono::steady_clock::now();
  {
    TerminalConsole con(1000.0);  // a pause of 15000 counts would last 15 s
    con.pause(15000);
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ::close(null_input);
  EXPECT_LT(waited, std::chrono::seconds(5));
}

// A child process that makes a terminal console, writes a question (after a
// clear: on the alternate screen) and then ends by `end`; its output and its
// wait status.
struct ChildEnd {
  std::string out;
  int status = 0;
};

template <typename End>
ChildEnd run_child(bool cleared, End end) {
  ChildEnd result;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return result;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    TerminalConsole con(0);
    con.background(1);
    if (cleared) con.clear();
    con.text("QUESTION? ");
    std::cout.flush();
    end();
    ::_exit(0);  // not reached when `end` ends the program
  }
  ::close(pipe_fds[1]);
  char buf[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) result.out.append(buf, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  ::waitpid(child, &result.status, 0);
  return result;
}

// An interrupt (or a termination, an abort) at a prompt ends the program by
// the signal, after the reset and, when it was drawn there, the way back
// from the alternate screen.
TEST(TerminalConsole, ASignalResetsTheTerminalAndEndsBySignal) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGABRT}) {
    for (const bool cleared : {false, true}) {
      SCOPED_TRACE(std::to_string(signal_number) + (cleared ? " cleared" : " not cleared"));
      const ChildEnd end = run_child(cleared, [signal_number] { ::raise(signal_number); });
      EXPECT_TRUE(WIFSIGNALED(end.status));
      if (WIFSIGNALED(end.status)) {
        EXPECT_EQ(WTERMSIG(end.status), signal_number);
      }
      const std::string tail = cleared ? "QUESTION? \x1b"
                                         "7\x1b[r\x1b"
                                         "8\x1b[0m\x1b[?1049l\r\n"
                                       : "QUESTION? \x1b"
                                         "7\x1b[r\x1b"
                                         "8\x1b[0m\r\n";
      EXPECT_TRUE(ends_with(end.out, tail)) << ::testing::PrintToString(end.out);
    }
  }
}

// exit() with the console still standing (its end never runs) leaves the
// alternate screen all the same.
TEST(TerminalConsole, ExitLeavesTheAlternateScreen) {
  const ChildEnd end = run_child(true, [] { std::exit(3); });
  ASSERT_TRUE(WIFEXITED(end.status));
  EXPECT_EQ(WEXITSTATUS(end.status), 3);
  EXPECT_TRUE(ends_with(end.out, "\x1b[?1049l")) << ::testing::PrintToString(end.out);
}

TEST(TerminalSize, ATerminalSmallerThanTheScreenIsRefusedWithTheSizeNeeded) {
  struct Case {
    int columns, rows;
    bool refused;
  } cases[] = {{80, 25, false}, {200, 60, false}, {79, 25, true},
               {80, 24, true},  {60, 20, true},   {0, 0, false}};  // size unknown
  for (const Case& c : cases) {
    const auto refusal = terminal_size_refusal(c.columns, c.rows);
    ASSERT_EQ(refusal.has_value(), c.refused) << c.columns << " x " << c.rows;
    if (!refusal) continue;
    EXPECT_NE(refusal->find("at least 80 columns by 25 rows"), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find(std::to_string(c.columns) + " by " + std::to_string(c.rows)), std::string::npos);
    // Readable on the small terminal itself.
    for (std::size_t start = 0, end; (end = refusal->find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, static_cast<std::size_t>(c.columns)) << *refusal;
  }
}

// The size is the one of the terminal on standard output.
TEST(TerminalSize, TheSizeOfTheTerminalOnStandardOutputIsRead) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  std::cout.flush();
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  std::optional<std::string> small, large;
  winsize size{};
  size.ws_col = 70;
  size.ws_row = 30;
  ::ioctl(slave, TIOCSWINSZ, &size);
  small = this_terminal_size_refusal();
  size.ws_col = 100;
  ::ioctl(slave, TIOCSWINSZ, &size);
  large = this_terminal_size_refusal();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(slave);
  ::close(master);
  ASSERT_TRUE(small.has_value());
  EXPECT_NE(small->find("70 by 30"), std::string::npos) << *small;
  EXPECT_FALSE(large.has_value());
}

}  // namespace
}  // namespace korva
