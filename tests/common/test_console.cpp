// The console's screen model: joins, zones, tabs, beeps, answers.
#include <gtest/gtest.h>

#include "platform/test_console.h"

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
  EXPECT_EQ(row.substr(56, 1), "C");    // the 14-character item ends at 56: next zone 57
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
  TestConsole con({"  y  ", "12,34", "", "abc", "999", "1e99"});
  EXPECT_EQ(con.ask_text("test.question", "IS PRINTER ON(Y/N)? <N>", false), "y");
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "", true), 12.0f);
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "N", true), 0.0f);  // empty answer is 0
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "N", true), 0.0f);  // not a number is 0
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "N", true), 999.0f);
  EXPECT_FLOAT_EQ(con.ask_number("test.question", "N", true), 0.0f);  // beyond float: not a number
  EXPECT_EQ(con.prompts()[0], "IS PRINTER ON(Y/N)? <N>");
  EXPECT_EQ(con.prompts()[1], "? ");  // an empty prompt with question mark
  EXPECT_THROW(con.ask_text("test.question", "MORE", false), EndOfInput);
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
