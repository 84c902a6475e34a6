// The scripted console alone, on a small dialogue of its own: how answers
// are taken by key, and that a refusal is the dialogue's word, not a question
// asked again.
#include <gtest/gtest.h>

#include <array>

#include "runs/case_files/case_answers.h"
#include "runs/case_files/scripted_console.h"
#include "model/files/number_format.h"

namespace korva {
namespace {

// The keys of the small dialogue (the entry's other fields are not read).
Question test_question(std::string_view key) {
  return {Q::station, key, "TEST", AnswerKind::Text, {{""}}, {}, {}, "", ""};
}
const std::vector<Question> kKeys = {test_question("a.number"), test_question("b.text"), test_question("list"),
                                     test_question("list.more"), test_question("go.on")};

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

const Accepts kWithDefault = accepts("A NUMBER, OR ENTER FOR 3", true);
const Accepts kNoDefault = accepts(Range::from_to(1, 9));

TEST(ScriptedConsole, AnswersByKeyAndTakesEnterForAbsentKeysWithADefault) {
  Dialogue d({{"a.number", 2.5}, {"b.text", "Y"}});
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 2.5f);
  EXPECT_EQ(d.con.ask_text("list", "LIST? ", false, kWithDefault), "");
  EXPECT_EQ(d.con.ask_text("b.text", "B? ", false), "Y");
  // A single value answers every time its question comes again.
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 2.5f);
}

// Where the question shows no default the missing key is refused at once,
// before the dialogue can take the empty answer for a value.
TEST(ScriptedConsole, AnAbsentKeyWithoutADefaultIsRefusedNamingWhatItTakes) {
  Dialogue d(nlohmann::json{{"b.text", "Y"}});
  std::string key;
  const std::string m = fault_of([&] { (void)d.con.ask_number("list", "HOW MANY? ", false, kNoDefault); }, &key);
  EXPECT_EQ(key, "list");
  EXPECT_NE(m.find("list (\"HOW MANY?\"): the question has no default; the case file needs this key"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("the question takes A NUMBER FROM 1 TO 9"), std::string::npos) << m;
}

TEST(ScriptedConsole, ListsAnswerOneAskEachThenEnterOrARefusal) {
  Dialogue d({{"a.number", {1, 2}}, {"b.text", "N"}, {"list", {4}}});
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 1.0f);
  EXPECT_EQ(d.con.ask_text("b.text", "B? ", false), "N");
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 2.0f);
  EXPECT_EQ(d.con.ask_text("b.text", "B? ", false), "N");
  EXPECT_EQ(d.con.ask_text("a.number", "A? ", false, kWithDefault), "");
  EXPECT_FLOAT_EQ(d.con.ask_number("list", "L? ", false, kNoDefault), 4.0f);
  (void)d.con.ask_text("b.text", "B? ", false);
  const std::string m = fault_of([&] { (void)d.con.ask_number("list", "L? ", false, kNoDefault); });
  EXPECT_NE(m.find("list (\"L?\"): the list of answers ran out and the question has no default"), std::string::npos)
      << m;
}

// A yes/no question takes only its answers: another one ends the run even
// when the dialogue would ask something else before asking again.
TEST(ScriptedConsole, AYesNoQuestionRefusesOtherAnswersAtOnce) {
  for (const char* answer : {"maybe", "YES", "no", "999"}) {
    Dialogue d(nlohmann::json{{"b.text", answer}});
    std::string key;
    const std::string m =
        fault_of([&] { (void)d.con.ask_text("b.text", "AGAIN(Y/N)? <N> ", false, yes_no("N", false)); }, &key);
    EXPECT_EQ(key, "b.text") << answer;
    EXPECT_NE(m.find(std::string("the answer ") + answer + " was refused; the question takes Y OR N"),
              std::string::npos)
        << m;
  }
  // Taken as the dialogue takes a typed line: cut at a comma, blanks removed.
  for (const char* answer : {"Y", "y", "N", "n", "999", " y ", "N, at once", ""}) {
    Dialogue d(nlohmann::json{{"b.text", answer}});
    EXPECT_EQ(d.con.ask_text("b.text", "AGAIN(Y/N)? <N> ", false, yes_no("N", true)), Console::answer_of_line(answer));
  }
}

// The run ends at the question after the refusal, with what the screen
// showed in between.
TEST(ScriptedConsole, ARefusalTheDialogueSaysNamesTheAnswerAndTheScreen) {
  Dialogue d(nlohmann::json{{"a.number", 200}});
  (void)d.con.ask_number("a.number", "SPEED? ", false);
  d.con.refuse();
  d.con.line("SPEED IS TOO HIGH");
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
  d.con.refused();
  d.con.line("NO STATION \xff\xfe HERE");
  const std::string m = fault_of([&] { (void)d.con.ask_number("a.number", "A? ", false); });
  ASSERT_NE(m.find("NO STATION"), std::string::npos) << m;
  EXPECT_NO_THROW((void)nlohmann::json(m).dump());
}

// A question that says it has a default and still refuses the empty
// answer names the key it needs, and what the question takes.
TEST(ScriptedConsole, AnEmptyAnswerRefusedNamesTheKeyItNeeds) {
  Dialogue d(nlohmann::json::object());
  (void)d.con.ask_number("a.number", "A? ", false, kWithDefault);
  d.con.refuse();
  const std::string m = fault_of([&] { (void)d.con.ask_number("a.number", "A? ", false, kWithDefault); });
  EXPECT_NE(m.find("a.number (\"A?\"): the question has no default; the case file needs this key"), std::string::npos)
      << m;
  EXPECT_NE(m.find("the question takes A NUMBER, OR ENTER FOR 3"), std::string::npos) << m;
}

// What a refused answer shows of itself: control characters as the screen
// shows them, and a huge answer cut.
TEST(ScriptedConsole, ARefusedAnswerIsShownSafelyAndCut) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"\x1b]0;owned\x07", "\xe2\x90\x9b]0;owned\xe2\x90\x87"},  // ESC and BEL as control pictures
      {std::string(2'000'000, '7'), std::string(200, '7') + "... (2000000 bytes)"},
  };
  for (const auto& [answer, shown] : table) {
    Dialogue d(nlohmann::json{{"a.number", answer}});
    (void)d.con.ask_text("a.number", "A? ", false);
    d.con.refuse();
    const std::string m = fault_of([&] { (void)d.con.ask_text("a.number", "A? ", false); });
    EXPECT_NE(m.find("the answer " + shown + " was refused"), std::string::npos) << m.substr(0, 300);
    EXPECT_EQ(m.find('\x1b'), std::string::npos);
    EXPECT_LT(m.size(), 1000u);
  }
}

// A question the dialogue asks again after an answer it took (a page of a
// list, a menu that comes back) takes its next answer: whatever its key.
TEST(ScriptedConsole, AQuestionAskedAgainWithoutARefusalTakesItsNextAnswer) {
  Dialogue d({{"a.number", {1, 2}}, {"b.text", "T"}, {"list", {7, 8}}});
  for (int page = 0; page < 3; ++page) EXPECT_EQ(d.con.ask_text("list.more", "MORE? ", false, kWithDefault), "");
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 1.0f);
  EXPECT_FLOAT_EQ(d.con.ask_number("a.number", "A? ", false), 2.0f);
  EXPECT_EQ(d.con.ask_text("b.text", "CHOICE? ", false), "T");
  EXPECT_EQ(d.con.ask_text("b.text", "CHOICE? ", false), "T");
  EXPECT_FLOAT_EQ(d.con.ask_number("list", "L? ", false), 7.0f);
  d.con.line("PAGE 2");
  EXPECT_FLOAT_EQ(d.con.ask_number("list", "L? ", false), 8.0f);
  // A refusal of a paging answer is named like any other.
  d.con.refuse();
  EXPECT_NE(fault_of([&] { (void)d.con.ask_number("list.more", "MORE? ", false); }).find("the answer 8 was refused"),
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

TEST(CaseAnswers, NotesNameKeysNeverAskedAndListEntriesLeftOver) {
  CaseAnswers a({{"a.number", {1, 2, 3}}, {"b.text", "Y"}, {"list", {5}}}, kKeys);
  (void)a.next("a.number");
  (void)a.next("list");
  EXPECT_EQ(a.notes(), (std::vector<std::string>{
                           "a.number: 2 answers of the list (from answer 2 of 3) given but never asked",
                           "b.text: given but never asked",
                       }));
}

TEST(CaseAnswers, AStringHoldingANulIsRefused) {
  for (const nlohmann::json& v :
       {nlohmann::json(std::string("5\0", 2)), nlohmann::json::array({"1", std::string("x\0y", 3)})}) {
    try {
      CaseAnswers a({{"list", v}}, kKeys);
      ADD_FAILURE() << "taken: " << v.dump();
    } catch (const CaseFileError& e) {
      EXPECT_EQ(e.key(), "list");
      EXPECT_NE(std::string(e.what()).find("NUL"), std::string::npos) << e.what();
    }
  }
}

TEST(CaseAnswers, IdAndCommentAreNotQuestions) {
  CaseAnswers a({{"id", 17}, {"comment", "a drill"}, {"b.text", "Y"}}, kKeys);
  EXPECT_EQ(a.never_asked(), std::vector<std::string>{"b.text"});
}

}  // namespace
}  // namespace korva
