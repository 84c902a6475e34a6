// The guide's table of question keys is the one the scan of the ask calls
// makes, and korva knows exactly the scanned keys.
#include <gtest/gtest.h>

#include <set>

#include "case_files/case_fixture.h"
#include "case_files/question_keys.h"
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
  // Set equality works both ways: a scanned key korva lacks fails, and so does a built-in key that
  // no ask call uses.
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
  // Has to come before the lookups below, because operator[] would add a missing key and change
  // the size.
  EXPECT_EQ(prompts.size(), 5u);
  // The final true in the call adds the question mark to both branches of the prompt; the calls
  // with false get none.
  EXPECT_EQ(prompts["one.key"], (std::vector<std::string>{"IN FT?", "IN M?"}));
  EXPECT_EQ(prompts["x.amount"], (std::vector<std::string>{"AMOUNT"}));
  EXPECT_EQ(prompts["x.rate"], (std::vector<std::string>{"RATE"}));
  EXPECT_EQ(prompts["blank.prompt"], (std::vector<std::string>{"THE QUESTION ABOVE"}));
  // The part known only at run time, units[u], is shown as an ellipsis between the literal pieces.
  EXPECT_EQ(prompts["computed.part"], (std::vector<std::string>{"RATE(…)"}));
}

}  // namespace
}  // namespace korva::testing
