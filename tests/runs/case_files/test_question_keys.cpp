// The guide's table of question keys is the one the table of questions
// makes, and the table's entries are what the dialogue asks.
#include <gtest/gtest.h>

#include <set>

#include "runs/case_files/case_fixture.h"
#include "console/questions.h"
#include "tools/question_table.h"

namespace korva::testing {
namespace {

namespace qt = question_table;

TEST(QuestionKeys, ReadmeTableIsTheTableOfQuestions) {
  const std::string readme = read_file(source_path(qt::kTableFile));
  EXPECT_EQ(qt::table_in_readme(readme), qt::markdown_table(questions()))
      << "rewrite it with: cmake --build build-test --target update_readme_keys";
}

// One entry per key, each at its own place, its name the key's, its forms
// written as the console shows them.
TEST(QuestionKeys, EachEntryIsAtItsPlaceWithAKeyOfItsOwn) {
  std::set<std::string> keys;
  for (std::size_t i = 0; i < questions().size(); ++i) {
    const Question& q = questions()[i];
    SCOPED_TRACE(std::string(q.key));
    EXPECT_EQ(static_cast<std::size_t>(q.id), i);
    EXPECT_EQ(&question(q.id), &q);
    EXPECT_EQ(question_of_key(q.key), &q);
    EXPECT_TRUE(keys.insert(std::string(q.key)).second);
    ASSERT_FALSE(q.forms.empty());
    for (char c : q.key) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.') << c;
    if (q.blank_prompt()) {
      EXPECT_FALSE(q.named.empty()) << "a blank prompt needs the name a message gives it";
    }
    if (q.kind == AnswerKind::Continue) {
      EXPECT_TRUE(q.accepts.default_shown);
    }
  }
  EXPECT_EQ(question_of_key("no.such_key"), nullptr);
  // Every key the brief of a case names is there.
  for (const char* k : {"station", "release.date", "release.time", "release.type", "chemical", "weather.wind_speed",
                        "source.rate_units", "dispersion.option", "dispersion.contours"})
    EXPECT_TRUE(keys.count(k)) << k;
}

// Two questions that show the same text say where each is asked.
TEST(QuestionKeys, SharedTextsSayWhereEachIsAsked) {
  std::map<std::string, std::vector<const Question*>> by_text;
  for (const Question& q : questions())
    for (const PromptForm& f : q.forms)
      if (!q.blank_prompt()) by_text[std::string(f.text)].push_back(&q);
  for (const auto& [text, qs] : by_text) {
    std::set<std::string_view> keys;
    for (const Question* q : qs) keys.insert(q->key);
    if (keys.size() < 2) continue;
    for (const Question* q : qs) EXPECT_FALSE(q->asked.empty()) << q->key << " shares \"" << text << "\"";
  }
}

// The generated table: lines above a prompt, a blank prompt, forms joined.
TEST(QuestionKeys, MarkdownShowsLinesFormsAndBlankPrompts) {
  const std::vector<Question> table = {
      {Q::station, "a.menu", "TEST", AnswerKind::Number, {{"PICK "}}, {}, {"1 ONE", "2 A|B"}, "", ""},
      {Q::station, "a.blank", "TEST", AnswerKind::Text, {{"? "}}, {}, {"THE QUESTION"}, "", "THE QUESTION"},
      {Q::station, "a.units", "TEST", AnswerKind::Continue, {{"IN FT? "}, {"IN M? "}}, {}, {}, "at the end", ""},
  };
  EXPECT_EQ(qt::markdown_table(table),
            "| key | stage | answer | the screen shows | asked |\n|---|---|---|---|---|\n"
            "| `a.menu` | TEST | number | `1 ONE`<br>`2 A\\|B`<br>`PICK` |  |\n"
            "| `a.blank` | TEST | text | `THE QUESTION`<br>`?` |  |\n"
            "| `a.units` | TEST | continue | `IN FT?` or `IN M?` | at the end |\n");
}

// A prompt's filled part: given where the form has one, refused elsewhere.
TEST(QuestionKeys, AFormsFilledPartComesWithTheAsk) {
  const Question& rate = question(Q::source_rate);
  EXPECT_EQ(rate.prompt(0, "GAL/MIN"), "SPILL RATE THROUGH RUPTURE(GAL/MIN)? ");
  EXPECT_THROW((void)rate.prompt(0, ""), std::logic_error);
  EXPECT_THROW((void)rate.prompt(1, "KG/MIN"), std::logic_error);
  EXPECT_THROW((void)rate.prompt(3, ""), std::out_of_range);
}

}  // namespace
}  // namespace korva::testing

#include "session/session.h"
#include "session/stage_chain.h"
#include "support/test_console.h"
#include "dialogues/chain/program.h"
#include "system/road_scripts.h"

namespace korva::testing {
namespace {

// The table's order is the dialogue's: along every golden road the keys come
// first asked in the order of the table.
class KeyLog : public TestConsole {
 public:
  using TestConsole::TestConsole;
  std::vector<std::string> keys;
  // Lines of the table the screen did not show when their question was asked.
  std::set<std::string> unseen;

 protected:
  std::optional<std::string> read_line() override {
    keys.push_back(question_key());
    if (const Question* q = asked_question()) {
      std::set<std::string> rows;
      for (int r = 1; r <= kRows; ++r) {
        const std::string t = row_text(r);
        const std::size_t a = t.find_first_not_of(' ');
        if (a != std::string::npos) rows.insert(t.substr(a, t.find_last_not_of(' ') - a + 1));
      }
      for (std::string_view l : q->screen)
        if (l.find("…") == std::string_view::npos && !rows.count(std::string(l)))
          unseen.insert(std::string(q->key) + ": " + std::string(l));
    }
    return TestConsole::read_line();
  }
};

TEST(QuestionKeys, TableOrderIsTheOrderEveryRoadAsksIn) {
  std::vector<std::string> order;
  for (const Question& q : questions()) order.emplace_back(q.key);
  const auto place = [&order](const std::string& key) {
    return std::find(order.begin(), order.end(), key) - order.begin();
  };
  for (const auto& road : system_test::road_scripts()) {
    SCOPED_TRACE(road.name);
    ScratchDir dir;
    copy_data_files(dir);
    if (!road.device.empty()) dir.write("DEVICE.DAT", road.device);
    Settings settings = dir.settings();
    settings.fixed_clock = road.clock;
    KeyLog con(road.answers);
    {
      Session session(con, settings);
      run_chain(session, all_stages(), StageId::Korva);
      session.report.close_file();
    }
    ASSERT_EQ(con.answers_left(), 0u);
    // The lines the table gives a question stand on the screen when it is asked
    // (a note may stand below the prompt).
    for (const std::string& l : con.unseen) ADD_FAILURE() << l;
    std::vector<std::string> first;
    for (const std::string& k : con.keys)
      if (std::find(first.begin(), first.end(), k) == first.end()) first.push_back(k);
    ASSERT_GT(first.size(), 10u);
    for (std::size_t i = 1; i < first.size(); ++i) {
      EXPECT_LT(place(first[i - 1]), place(first[i])) << first[i - 1] << " is asked before " << first[i];
      EXPECT_LT(place(first[i]), static_cast<long>(order.size())) << first[i];
    }
  }
}

}  // namespace
}  // namespace korva::testing
