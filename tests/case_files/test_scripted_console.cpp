// The scripted console alone, on a small dialogue of its own: how answers
// are taken by key and how a refusal is told from a question asked again by
// design.
#include <gtest/gtest.h>

#include <array>

#include "case_files/case_answers.h"
#include "case_files/scripted_console.h"
#include "common/number_format.h"

namespace korva {
namespace {

constexpr std::array<QuestionKey, 5> kKeys = {{
    {"a.number", "TEST", "number", ""},
    {"b.text", "TEST", "text", ""},
    {"list", "TEST", "number", ""},
    {"list.more", "TEST", "number", ""},
    {"go.on", "TEST", "continue", ""},
}};

struct Dialogue {
  explicit Dialogue(const nlohmann::json& doc) : answers(doc, kKeys), con(answers, nullptr) {}
  CaseAnswers answers;
  ScriptedConsole con;
};

// The message of the CaseFileError the call throws; empty when none.
template <class F>
std::string fault_of(F&& f, std::string* key = nullptr) {
  try {
    f();
  } catch (const CaseFileError& e) {
    if (key) *key = e.key();
    return e.what();
  }
  return {};
}

TEST(ScriptedConsole, AnswersByKeyAndTakesEnterForAbsentKeys) {
  Dialogue d({{"a.number", 2.5}, {"b.text", "Y"}});
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 2.5f);
  EXPECT_EQ(d.con.ask_text("list", "LIST? ", false), "");
  EXPECT_EQ(d.con.ask_text("b.text", "B? ", false), "Y");
  // A single value answers every time its question comes again.
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 2.5f);
}

TEST(ScriptedConsole, ListsAnswerOneAskEachThenEnter) {
  Dialogue d({{"a.number", {1, 2}}, {"b.text", "N"}});
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 1.0f);
  EXPECT_EQ(d.con.ask_text("b.text", "B? ", false), "N");
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 2.0f);
  EXPECT_EQ(d.con.ask_text("b.text", "B? ", false), "N");
  EXPECT_EQ(d.con.ask_text("a.number", "A? ", false), "");
}

TEST(ScriptedConsole, TheSameKeyAgainRightAfterIsARefusal) {
  Dialogue d(nlohmann::json{{"a.number", 200}});
  (void)d.con.ask_number("a.number", "SPEED? ", false);
  d.con.line("SPEED IS TOO HIGH");
  d.con.beep();
  // A continue prompt between does not hide the refusal.
  d.con.ask_continue("go.on", "PRESS <ENTER>");
  std::string key;
  const std::string m = fault_of([&] { (void)d.con.ask_number("a.number", "SPEED? ", false); }, &key);
  EXPECT_EQ(key, "a.number");
  EXPECT_NE(m.find("the answer 200 was refused"), std::string::npos) << m;
  EXPECT_NE(m.find("SPEED IS TOO HIGH"), std::string::npos) << m;
  EXPECT_NE(m.find("(\"SPEED?\")"), std::string::npos) << m;
}

// A refusal text holding bytes of a data file that are no UTF-8 still
// makes a message a JSON line can carry (a batch's error line).
TEST(ScriptedConsole, RefusalTextIsValidUtf8) {
  Dialogue d(nlohmann::json{{"a.number", 3}});
  (void)d.con.ask_number("a.number", "A? ", false);
  d.con.line("NO STATION \xff\xfe HERE");
  const std::string m = fault_of([&] { (void)d.con.ask_number("a.number", "A? ", false); });
  ASSERT_NE(m.find("NO STATION"), std::string::npos) << m;
  EXPECT_NO_THROW((void)nlohmann::json(m).dump());
}

TEST(ScriptedConsole, AnEmptyAnswerRefusedNamesTheKeyItNeeds) {
  Dialogue d(nlohmann::json::object());
  (void)d.con.ask_number("a.number", "A? ", false);
  const std::string m = fault_of([&] { (void)d.con.ask_number("a.number", "A? ", false); });
  EXPECT_NE(m.find("a.number (\"A?\"): the question has no default; the case file needs this key"),
            std::string::npos)
      << m;
}

// A paging prompt answered with ENTER is asked again on the next page; one
// answered with a value that the dialogue asks again was refused.
TEST(ScriptedConsole, PagingPromptsGoOnWithEnterOnly) {
  Dialogue paging(nlohmann::json::object());
  for (int page = 0; page < 5; ++page) EXPECT_EQ(paging.con.ask_text("list.more", "MORE? ", false), "");
  Dialogue typed(nlohmann::json{{"list.more", 7}});
  (void)typed.con.ask_number("list.more", "MORE? ", false);
  EXPECT_NE(fault_of([&] { (void)typed.con.ask_number("list.more", "MORE? ", false); }).find("answer 7"),
            std::string::npos);
}

TEST(ScriptedConsole, AnswersThatGoRoundInALoopEndTheRun) {
  Dialogue d({{"a.number", 1}, {"b.text", "N"}});
  std::string key;
  const std::string m = fault_of(
      [&] {
        for (int i = 0; i <= ScriptedConsole::kMaxAsks; ++i) {
          (void)d.con.ask_number("a.number", "A? ", false);
          (void)d.con.ask_text("b.text", "CORRECT? ", false);
        }
      },
      &key);
  EXPECT_EQ(key, "a.number");
  EXPECT_NE(m.find("go round in a loop (a.number, b.text)"), std::string::npos) << m;
}

TEST(CaseAnswers, ValuesAreTypedAsTheirText) {
  const std::vector<std::pair<nlohmann::json, std::string>> table = {
      {3, "3"}, {-4, "-4"}, {3.0, "3"}, {2.5, "2.5"}, {true, "Y"}, {false, "N"}, {nullptr, ""}, {"1025", "1025"},
  };
  for (const auto& [value, text] : table) EXPECT_EQ(answer_text(value), text) << value.dump();
  // Numbers that are not whole read back to the same float.
  for (const double v : {0.01, 1e-05, 3.3e+20, -0.125}) {
    const auto back = parse_number(answer_text(v));
    ASSERT_TRUE(back.has_value()) << answer_text(v);
    EXPECT_FLOAT_EQ(*back, static_cast<float>(v));
  }
}

TEST(CaseAnswers, IdAndCommentAreNotQuestions) {
  CaseAnswers a({{"id", 17}, {"comment", "a drill"}, {"b.text", "Y"}}, kKeys);
  EXPECT_EQ(a.never_asked(), std::vector<std::string>{"b.text"});
}

}  // namespace
}  // namespace korva
