// The guide's table of question keys is the one the scan of the ask calls
// makes, and korva knows exactly the scanned keys.
#include <gtest/gtest.h>

#include <set>

#include "runs/case_files/case_fixture.h"
#include "runs/case_files/question_keys.h"
#include "tools/question_scan.h"

namespace korva::testing {
namespace {

namespace qs = question_scan;

TEST(QuestionKeys, ReadmeTableIsTheScannedOne) {
  const qs::ScanResult scan = qs::scan_sources(KORVA_SOURCE_DIR);
  EXPECT_TRUE(scan.errors.empty()) << scan.errors.front();
  const std::string readme = read_file(source_path(qs::kTableFile));
  EXPECT_EQ(qs::table_in_readme(readme), qs::markdown_table(scan.questions))
      << "rewrite it with: cmake --build build-test --target update_readme_keys";
}

TEST(QuestionKeys, KorvaKnowsTheScannedKeys) {
  std::set<std::string> scanned, built;
  for (const qs::Question& q : qs::scan_sources(KORVA_SOURCE_DIR).questions) scanned.insert(q.key);
  for (const QuestionKey& q : question_keys()) built.insert(std::string(q.key));
  EXPECT_EQ(scanned, built);
  // Every key the brief of a case names is there.
  for (const char* k : {"station", "release.date", "release.time", "release.type", "chemical", "weather.wind_speed",
                        "source.rate_units", "dispersion.option", "dispersion.contours"})
    EXPECT_TRUE(built.count(k)) << k;
}

TEST(QuestionKeys, ScanReadsKeysPromptsAndRefusesComputedKeys) {
  qs::ScanResult r;
  qs::scan_text(
      "void f() {\n"
      "  float a = ask_number(w, \"one.key\", english ? \"IN FT\" : \"IN M\", true);  // ask_text(\"no.key\")\n"
      "  con.ask_text(amount ? \"x.amount\" : \"x.rate\", amount ? \"AMOUNT \" : \"RATE \", false);\n"
      "  con.ask_number(key_of(i), \"LEVEL \", false);\n"
      "  // Asks: THE QUESTION ABOVE\n"
      "  con.ask_text(\"blank.prompt\", \"\", false);\n"
      "  ask_text(w, \"computed.part\", std::string(\"RATE(\") + units[u] + \")\");\n"
      "  con.ask_text(\"Bad.Key\", \"X\", false);\n"
      "}\n",
      "x.cpp", "TEST", r);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].rfind("x.cpp:4: ", 0), 0u) << r.errors[0];
  EXPECT_NE(r.errors[1].find("Bad.Key"), std::string::npos);
  std::map<std::string, std::vector<std::string>> prompts;
  for (const qs::Question& q : r.questions) prompts[q.key] = q.prompts;
  EXPECT_EQ(prompts.size(), 5u);
  EXPECT_EQ(prompts["one.key"], (std::vector<std::string>{"IN FT?", "IN M?"}));
  EXPECT_EQ(prompts["x.amount"], (std::vector<std::string>{"AMOUNT"}));
  EXPECT_EQ(prompts["x.rate"], (std::vector<std::string>{"RATE"}));
  EXPECT_EQ(prompts["blank.prompt"], (std::vector<std::string>{"THE QUESTION ABOVE"}));
  EXPECT_EQ(prompts["computed.part"], (std::vector<std::string>{"RATE(…)"}));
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

// The lines printed just above an ask are the question as the screen shows
// it: literal lines and menu lines, a text joined to the line it begins,
// colours passed over; a cursor move ends a line, anything else ends the
// search.
TEST(QuestionKeys, ScanShowsTheLinesPrintedAboveAPrompt) {
  struct Case {
    const char* what;
    const char* code;
    std::vector<std::string> screen;
    std::optional<std::string> blank_prompt;
  };
  const Case cases[] = {
      {"lines and a menu line, empty lines and colours passed over",
       "x = 1;\n con.line(\"HEAD\");\n con.line(\"\");\n s.prompt_color();\n menu_line(w, \" 1\", \" - ONE\");\n"
       " con.ask_number(\"a.key\", \"PICK \", false);",
       {"HEAD", " 1 - ONE"}, std::nullopt},
      {"a text begins the line after it, across a colour",
       "con.locate(3, 1);\n con.text(\"<1>\");\n s.text_color();\n con.line(\" GO\");\n"
       "// Asks: <1> GO\n con.ask_number(\"a.key\", \"\", true);",
       {"<1> GO"}, "?"},
      {"a computed line ends the search",
       "con.line(\"OLD\");\n con.line(Line(\"X\").number(v).str());\n con.line(\"NEW\");\n"
       " con.ask_text(\"a.key\", \"Q \", false);",
       {"NEW"}, std::nullopt},
      {"a line of a literal and more is computed",
       "con.line(\"DATE <\" + date + \">\");\n con.ask_text(\"a.key\", \"Q \", false);", {}, std::nullopt},
      {"a loop head is passed over",
       "con.line(\"TABLE\");\n for (;;) {\n const std::string a = ask_text(w, \"a.key\", \"Q \", false);",
       {"TABLE"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qs::ScanResult r;
    qs::scan_text(c.code, "x.cpp", "TEST", r);
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.questions[0].screen, c.screen);
    EXPECT_EQ(r.questions[0].blank_prompt, c.blank_prompt);
  }
  // Lines only one of a key's places shows are not the question's.
  qs::ScanResult two;
  qs::scan_text("con.line(\"MENU\");\n ask_number(w, \"a.key\", \"Q \", false);\n"
                "for (x : y) con.line(x);\n ask_number(w, \"a.key\", \"Q \", false);",
                "x.cpp", "TEST", two);
  ASSERT_EQ(two.questions.size(), 1u);
  EXPECT_TRUE(two.questions[0].screen.empty());
}

// The scan of a tree refuses a key without a place in the dialogue order
// and two keys of one text without a word on where each is asked.
TEST(QuestionKeys, ScanRefusesUnplacedKeysAndUnexplainedSharedTexts) {
  ScratchDir root;
  for (const std::string& f : qs::stage_folders()) std::filesystem::create_directories(root.path() / f);
  write_bytes(root.path() / "dialogues" / "case_input" / "x.cpp",
              "void f() {\n  ask_text(w, \"release.date\", \"ENTER IT \", false);\n"
              "  ask_text(w, \"release.time\", \"ENTER IT \", false);\n"
              "  ask_text(w, \"weather.new_one\", \"NEW \", false);\n"
              "  ask_text(w, \"chemical.mw_known\", \"KNOWN \", false);\n"
              "  ask_text(w, \"stack.mw_known\", \"KNOWN \", false);\n}\n");
  const qs::ScanResult r = qs::scan_sources(root.path());
  std::string all;
  for (const std::string& e : r.errors) all += e + "\n";
  EXPECT_NE(all.find("weather.new_one: no place in the dialogue order"), std::string::npos) << all;
  EXPECT_NE(all.find("release.date: its text \"ENTER IT\" is also release.time's"), std::string::npos) << all;
  EXPECT_NE(all.find("release.time: its text"), std::string::npos) << all;
  EXPECT_EQ(all.find("mw_known"), std::string::npos) << all;  // both say where they are asked
  EXPECT_EQ(r.errors.size(), 3u) << all;
}

// The table's order is the dialogue's: along every golden road the keys come
// first asked in the order of the table.
class KeyLog : public TestConsole {
 public:
  using TestConsole::TestConsole;
  std::vector<std::string> keys;

 protected:
  std::optional<std::string> read_line() override {
    keys.push_back(question_key());
    return TestConsole::read_line();
  }
};

TEST(QuestionKeys, TableOrderIsTheOrderEveryRoadAsksIn) {
  const std::vector<std::string>& order = qs::dialogue_order();
  const auto place = [&order](const std::string& key) {
    return std::find(order.begin(), order.end(), key) - order.begin();
  };
  const qs::ScanResult scan = qs::scan_sources(KORVA_SOURCE_DIR);
  for (std::size_t i = 1; i < scan.questions.size(); ++i)
    EXPECT_LT(place(scan.questions[i - 1].key), place(scan.questions[i].key));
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
