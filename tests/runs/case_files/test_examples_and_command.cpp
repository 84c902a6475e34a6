// The shipped example cases run cleanly, and korva --case as a program:
// RESULTS.JSON on standard output, one line on standard error for a fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

#include "runs/case_files/case_fixture.h"

namespace korva::testing {
namespace {

TEST(ExampleCases, EveryExampleRunsWithEveryKeyAsked) {
  int examples = 0;
  for (const auto& e : std::filesystem::directory_iterator(source_path("data/examples"))) {
    if (e.path().extension() != ".json") continue;
    ++examples;
    SCOPED_TRACE(e.path().filename().string());
    ScratchDir dir;
    copy_data_files(dir);
    const CaseFileOutcome o = run_case_file(e.path(), case_settings(dir));
    ASSERT_EQ(o.status, 0) << o.error_message;
    EXPECT_TRUE(o.unused_keys.empty()) << o.unused_keys.front();
    EXPECT_TRUE(dir.exists("KRV.DAT"));
    EXPECT_TRUE(o.results.is_object());
    // An example shows what it is for: no level it asks for is out of reach.
    EXPECT_EQ(dir.read("KRV.DAT").find("IS TOO HIGH"), std::string::npos);
  }
  EXPECT_GE(examples, 7);
}

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran run_korva(const ScratchDir& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.path().string() + "' && KORVA_DIR=. KORVA_CLOCK='06-15-1992 14:30:00' '" +
                          KORVA_BINARY_DIR + "/korva' " + args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  Ran r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = dir.read("stdout.txt");
  r.err = dir.read("stderr.txt");
  return r;
}

TEST(CaseCommand, PrintsResultsAndReportsOneLineFaults) {
  ScratchDir dir;
  copy_data_files(dir);
  std::filesystem::copy_file(source_path("tests/runs/case_files/roads/typical_liquid_spill.json"),
                             dir.file("case.json"));
  const Ran ok = run_korva(dir, "--case case.json --out out");
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(ok.out, read_file(dir.path() / "out" / "RESULTS.JSON"));
  EXPECT_TRUE(nlohmann::json::parse(ok.out).is_object());
  EXPECT_FALSE(dir.exists("KRV.DAT"));

  write_bytes(dir.file("bad.json"), "{\"station\": 5,\n\"release.type\" 1}\n");
  const Ran bad = run_korva(dir, "--case bad.json --out bad");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("invalid JSON at line 2, column"), std::string::npos) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad" / "KRV.DAT"));

  const Ran usage = run_korva(dir, "--case");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--case needs a case file"), std::string::npos) << usage.err;
}

// A number no double holds is refused like any fault of a case: korva
// --case exits 2 naming the key, and a batch writes its error line and runs
// the other lines.
TEST(CaseCommand, ANumberBeyondDoubleRangeIsACaseFault) {
  ScratchDir dir;
  copy_data_files(dir);
  write_bytes(dir.file("huge.json"), "{\"station\": 1e400}\n");
  const Ran one = run_korva(dir, "--case huge.json");
  EXPECT_EQ(one.status, 2) << one.err;
  EXPECT_NE(one.err.find("station: a number beyond the range"), std::string::npos) << one.err;

  nlohmann::json good = typical_case();
  good["id"] = "good";
  write_bytes(dir.file("cases.jsonl"),
              good.dump() + "\n{\"id\": \"huge\", \"weather.wind_speed\": 1E309}\n" + good.dump() + "\n");
  const Ran batch = run_korva(dir, "--batch cases.jsonl --jobs 2");
  EXPECT_EQ(batch.status, 1) << batch.err;
  std::istringstream lines(batch.out);
  std::vector<nlohmann::json> results;
  for (std::string l; std::getline(lines, l);) results.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(results.size(), 3u) << batch.out.substr(0, 400);
  EXPECT_TRUE(results[0].contains("results"));
  EXPECT_EQ(results[1]["error"]["key"], "weather.wind_speed");
  EXPECT_TRUE(results[2].contains("results"));
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

// The README's first case file is the quick start's typical case with its
// release date and time fixed: at any hour of the clock it gives the
// typical road's golden report and contour file.
TEST(ExampleCases, ReadmeFirstCaseFileIsTheTypicalRoadAtAnyHour) {
  const std::string readme = read_file(source_path("README.md"));
  const std::size_t at = readme.find("```json\n", readme.find("## Case files"));
  ASSERT_NE(at, std::string::npos);
  const std::size_t start = at + 8;
  const std::string text = readme.substr(start, readme.find("```", start) - start);
  const nlohmann::json doc = parse_case_text(text);
  for (const char* clock : {"06-15-1992 14:30:00", "01-03-2027 02:10:00"}) {
    SCOPED_TRACE(clock);
    ScratchDir dir;
    copy_data_files(dir);
    dir.write("DEVICE.DAT", " 1            1 \r\n");
    CaseSettings cs = case_settings(dir);
    cs.settings.fixed_clock = clock;
    const CaseFileOutcome o = run_case(doc, cs);
    ASSERT_EQ(o.status, 0) << o.error_message;
    EXPECT_TRUE(o.unused_keys.empty());
    EXPECT_EQ(dir.read("KRV.DAT"), read_file(source_path("tests/system/golden/typical_liquid_spill.KRV.DAT")));
    EXPECT_EQ(dir.read("CONCXY.DAT"), read_file(source_path("tests/system/golden/typical_liquid_spill.CONCXY.DAT")));
  }
}

}  // namespace
}  // namespace korva::testing
