// The golden roads of tests/system again, each from its case file: KRV.DAT,
// CONCXY.DAT and PRINTER.TXT are byte for byte those of the typed dialogue.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "runs/case_files/case_fixture.h"
#include "model/files/data_set.h"
#include "system/road_scripts.h"

namespace korva::testing {
namespace {

const char* const kCompared[] = {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT"};

TEST(RoadsAsCaseFiles, EveryRoadHasItsCaseFileAndNoOther) {
  std::set<std::string> roads, files;
  for (const auto& road : system_test::road_scripts()) roads.insert(road.name);
  for (const auto& e : std::filesystem::directory_iterator(source_path("tests/runs/case_files/roads")))
    files.insert(e.path().stem().string());
  EXPECT_EQ(roads, files);
}

TEST(RoadsAsCaseFiles, WriteTheFilesOfTheTypedDialogue) {
  for (const auto& road : system_test::road_scripts()) {
    SCOPED_TRACE(road.name);
    ScratchDir dir;
    copy_data_files(dir);
    if (!road.device.empty()) dir.write("DEVICE.DAT", road.device);
    CaseSettings cs = case_settings(dir);
    cs.settings.fixed_clock = road.clock;
    const CaseFileOutcome o = run_case_file(source_path("tests/runs/case_files/roads/" + road.name + ".json"), cs);
    ASSERT_EQ(o.status, 0) << o.error_message;
    EXPECT_TRUE(o.unused_keys.empty()) << o.unused_keys.front();
    for (const char* name : kCompared) {
      const auto golden = source_path("tests/system/golden/" + road.name + "." + name);
      if (std::filesystem::exists(golden)) {
        EXPECT_EQ(dir.read(name), read_file(golden)) << name;
      } else {
        EXPECT_FALSE(dir.exists(name)) << name;
      }
    }
  }
}

// --out: the data files come from the working folder, every written file
// goes to the output folder, the print file there is appended to, and no
// scratch folder is left behind.
TEST(RoadsAsCaseFiles, OutputFolderTakesTheFilesAndKeepsThePrintFile) {
  ScratchDir dir;
  copy_data_files(dir);
  const auto road = system_test::road_scripts()[1];  // the printer road
  ASSERT_EQ(road.name, "instantaneous_gas_english_sigma_printer");
  dir.write("DEVICE.DAT", road.device);
  const std::filesystem::path out = dir.path() / "out";
  std::filesystem::create_directory(out);
  write_bytes(out / "PRINTER.TXT", "EARLIER LINE\r\n");
  CaseSettings cs = case_settings(dir);
  cs.settings.fixed_clock = road.clock;
  cs.out_dir = out;
  const CaseFileOutcome o = run_case_file(source_path("tests/runs/case_files/roads/" + road.name + ".json"), cs);
  ASSERT_EQ(o.status, 0) << o.error_message;
  EXPECT_EQ(read_file(out / "PRINTER.TXT"),
            "EARLIER LINE\r\n" + read_file(source_path("tests/system/golden/" + road.name + ".PRINTER.TXT")));
  EXPECT_EQ(read_file(out / "CONCXY.DAT"), read_file(source_path("tests/system/golden/" + road.name + ".CONCXY.DAT")));
  EXPECT_FALSE(dir.exists("CONCXY.DAT"));
  EXPECT_FALSE(dir.exists("PRINTER.TXT"));
  // Besides the case's files only the current set and its link.
  std::set<std::string> left, own;
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    const std::string name = e.path().filename().string();
    (name[0] == '.' ? own : left).insert(name);
  }
  EXPECT_EQ(left, std::set<std::string>(o.files.begin(), o.files.end()));
  EXPECT_TRUE(left.count("PRINTER.TXT"));
  EXPECT_EQ(own.size(), 2u);
  EXPECT_TRUE(own.count(".korva-set"));
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

// In place (a batch's own case folder): the same files, straight into the
// folder, with no scratch folder on the way.
TEST(RoadsAsCaseFiles, InPlaceWritesTheSameFilesStraightIntoTheFolder) {
  ScratchDir dir;
  copy_data_files(dir);
  const auto& road = system_test::road_scripts().front();
  dir.write("DEVICE.DAT", road.device);
  const std::filesystem::path out = dir.path() / "case";
  std::filesystem::create_directory(out);
  CaseSettings cs = case_settings(dir);
  cs.settings.fixed_clock = road.clock;
  cs.out_dir = out;
  cs.in_place = true;
  const CaseFileOutcome o = run_case_file(source_path("tests/runs/case_files/roads/" + road.name + ".json"), cs);
  ASSERT_EQ(o.status, 0) << o.error_message;
  EXPECT_EQ(read_file(out / "KRV.DAT"), read_file(source_path("tests/system/golden/" + road.name + ".KRV.DAT")));
  for (const auto& e : std::filesystem::directory_iterator(out)) EXPECT_TRUE(e.is_regular_file()) << e.path();
  EXPECT_NE(std::find(o.files.begin(), o.files.end(), "KRV.DAT"), o.files.end());
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

// Cases on several threads at once, sharing one read-only data set, each in
// a folder of its own: every one gives the typed dialogue's files.
TEST(RoadsAsCaseFiles, CasesOnThreadsShareTheDataSet) {
  ScratchDir dir;
  copy_data_files(dir);
  const auto& road = system_test::road_scripts().front();
  dir.write("DEVICE.DAT", road.device);
  const auto data = load_data_set(dir.path());
  const nlohmann::json doc =
      parse_case_text(read_file(source_path("tests/runs/case_files/roads/" + road.name + ".json")));
  const std::string golden = read_file(source_path("tests/system/golden/" + road.name + ".KRV.DAT"));
  constexpr int kThreads = 4, kCases = 5;
  std::vector<std::string> reports(kThreads * kCases);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int c = 0; c < kCases; ++c) {
        const int n = t * kCases + c;
        CaseSettings cs = case_settings(dir);
        cs.settings.fixed_clock = road.clock;
        cs.data_set = data.get();
        cs.out_dir = dir.path() / ("case" + std::to_string(n));
        if (run_case(doc, cs).status == 0) reports[static_cast<std::size_t>(n)] = read_file(cs.out_dir / "KRV.DAT");
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (const std::string& r : reports) EXPECT_EQ(r, golden);
}

}  // namespace
}  // namespace korva::testing
