// The console's screen model: joins, zones, tabs, beeps, answers.
#include <gtest/gtest.h>

#include "support/test_console.h"

namespace korva {
namespace {

TEST(Console, CommaJoinMovesToTheNextPrintZone) {
  TestConsole con;
  con.text("A").zone().text("B").zone().number(3).zone().text("12345678901234").zone().text("C");
  con.end_line();
  const std::string row = con.row_text(1);
  EXPECT_EQ(row.substr(0, 1), "A");
  EXPECT_EQ(row.substr(14, 1), "B");    // column 15
  EXPECT_EQ(row.substr(28, 3), " 3 ");  // column 29
  EXPECT_EQ(row.substr(42, 14), "12345678901234");
  EXPECT_EQ(row.substr(56, 1), "C");  // the 14-character item ends at 56: next zone 57
  EXPECT_EQ(con.row(), 2);
}

TEST(Console, TabGoesToAColumnOrToTheNextLine) {
  TestConsole con;
  con.text("LAT =").tab(22).text("X");
  EXPECT_EQ(con.cell(1, 22).ch, 'X');
  con.tab(10).text("Y");  // already past column 10: next line
  EXPECT_EQ(con.cell(2, 10).ch, 'Y');
}

TEST(Console, BeepIsALineOfItsOwn) {
  TestConsole con;
  con.text("AB");
  con.beep();
  EXPECT_EQ(con.beeps(), 1);
  EXPECT_EQ(con.row(), 2);
  EXPECT_EQ(con.column(), 1);
  EXPECT_NE(con.transcript().find("AB\a\n"), std::string::npos);
}

TEST(Console, ColoursArePerCellAndLocateIsOneBased) {
  TestConsole con;
  con.background(1);
  con.clear();
  con.color(14);
  con.locate(10, 20);
  con.text("T");
  con.color(15);
  con.text("P");
  EXPECT_EQ(con.cell(10, 20), (Cell{'T', 14, 1}));
  EXPECT_EQ(con.cell(10, 21), (Cell{'P', 15, 1}));
  EXPECT_EQ(con.cell(1, 1).bg, 1);
}

TEST(Console, LinesScrollAtTheBottomAndWrapAtColumn80) {
  TestConsole con;
  con.locate(25, 1);
  con.text(std::string(79, 'x') + "yz");
  EXPECT_EQ(con.row_text(24), std::string(79, 'x') + "y");
  EXPECT_EQ(con.row_text(25).substr(0, 1), "z");
}

TEST(Console, AnswersAreTrimmedAndCutAtAComma) {
  TestConsole con({"  y  ", "12,34", "", "999"});
  EXPECT_EQ(con.ask_text("test.question", "IS PRINTER ON(Y/N)? <N>", false), "y");
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "", true), 12.0f);
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "N", true), 0.0f);  // empty answer is 0
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "N", true), 999.0f);
  EXPECT_EQ(con.prompts()[0], "IS PRINTER ON(Y/N)? <N>");
  EXPECT_EQ(con.prompts()[1], "? ");  // an empty prompt with question mark
  EXPECT_THROW(con.ask_text("test.question", "MORE", false), EndOfInput);
}

// An answer that is not a number was taken as 0 without a word: "abc" as an
// emission rate read as no emission at all.  It is refused where it is typed
// and the same question comes again, until a number (or nothing) is typed.
TEST(Console, ANumericPromptRefusesWhatIsNotANumber) {
  const std::vector<std::string> refused = {"abc",     "hot", "1e",  ".",    "-",     "1e309", "-1E+39",
                                            "3.5E+38", "nan", "inf", "0x10", "12abc", "1 2"};
  std::vector<std::string> answers = refused;
  answers.push_back("-2.5E+01");
  TestConsole con(answers);
  con.color(15);
  EXPECT_FLOAT_EQ(con.ask_number("test.rate", "RATE", true), -25.0f);
  ASSERT_EQ(con.prompts().size(), refused.size() + 1);
  for (const std::string& p : con.prompts()) EXPECT_EQ(p, "RATE? ");
  std::size_t redo = 0;
  for (std::size_t at = 0; (at = con.transcript().find("\n?REDO FROM START\n", at)) != std::string::npos; ++at) ++redo;
  EXPECT_EQ(redo, refused.size()) << con.transcript();
  EXPECT_EQ(con.answers_left(), 0u);

  // The empty answer keeps its meaning (0), and so do the edges of a float.
  TestConsole edges({"", "  ", "-0", "3.402823E+38", "1D2", "+.5"});
  EXPECT_EQ(edges.ask_number("test.number", "A", true), 0.0f);
  EXPECT_EQ(edges.ask_number("test.number", "A", true), 0.0f);
  EXPECT_EQ(edges.ask_number("test.number", "A", true), 0.0f);
  EXPECT_FLOAT_EQ(edges.ask_number("test.number", "A", true), 3.402823e38f);
  EXPECT_FLOAT_EQ(edges.ask_number("test.number", "A", true), 100.0f);
  EXPECT_FLOAT_EQ(edges.ask_number("test.number", "A", true), 0.5f);
  EXPECT_EQ(edges.transcript().find("REDO"), std::string::npos) << edges.transcript();
}

TEST(Console, AnswerIsEchoedAndTheCursorGoesToTheNextLine) {
  TestConsole con({"N"});
  con.locate(25, 1);
  con.text("HEAD");
  con.locate(24, 1);
  (void)con.ask_text("test.question", "Q ", true);
  EXPECT_EQ(con.row_text(24).substr(0, 5), "Q ? N");
  EXPECT_EQ(con.row(), 25);
}

// What an answer is typed over shows again once it is put back, also when
// the echo ran onto the last row and scrolled the screen.
TEST(Console, PuttingBackWhatAnAnswerCovered) {
  for (const int row : {23, 25}) {
    SCOPED_TRACE(row);
    TestConsole con({"N," + std::string(70, 'X')});
    con.locate(row, 45);
    con.color(14);
    con.text("BESIDE");
    con.color(15);
    con.locate(row, 1);
    const Console::Snapshot before = con.snapshot();
    EXPECT_EQ(con.ask_text("test.question", "Q", false), "N");
    const int now = row == 25 ? 24 : row;  // the echo's line end scrolled the screen
    EXPECT_EQ(con.row_text(now).substr(44, 6), "XXXXXX");
    con.put_back_under_answer(before);
    EXPECT_EQ(con.row_text(now), "Q" + std::string(43, ' ') + "BESIDE" + std::string(30, ' '));
    EXPECT_EQ(con.cell(now, 45).fg, 14);
    EXPECT_TRUE(con.cell(now, 1).written);    // the prompt stays
    EXPECT_FALSE(con.cell(now, 60).written);  // never printed, as before
  }
}

TEST(Console, YesNoAcceptOnlyTheFourLetters) {
  EXPECT_TRUE(is_yes("Y"));
  EXPECT_TRUE(is_yes("y"));
  EXPECT_FALSE(is_yes("YES"));
  EXPECT_TRUE(is_no("n"));
  EXPECT_FALSE(is_no("no"));
  EXPECT_TRUE(is_backup("999"));
  EXPECT_FALSE(is_backup("999.5"));
}

}  // namespace
}  // namespace korva
