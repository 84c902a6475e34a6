// Files kept safe, with the real programs: editors running at the same time,
// readers while a data file is replaced, the report of a case that is not
// saved, and writes that fail (a folder in the file's place, a file-size
// limit standing for a full disk).
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/files/chemical_file.h"
#include "model/files/data_file_error.h"
#include "model/files/station_file.h"
#include "system/road_scripts.h"
#include "support/test_support.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

namespace fs = std::filesystem;

std::string station_file(int count) {
  std::string out;
  for (int n = 1; n <= count; ++n) {
    StationRecord s{static_cast<float>(n), "SITE " + std::to_string(n), 1, 1, 0, 40, 90, 10, 10, 6, 100};
    out += station_joined_layout(s);
  }
  return out;
}

// STNEDIT: a new station of this name before the first one.
std::string add_station_input(const std::string& name) {
  std::string in;
  for (const char* a : {"4", "0"}) in += std::string(a) + "\n";
  in += name + "\n";
  for (const char* a : {"1", "N", "40", "90", "10", "10", "6", "200", "", "N", "N"}) in += std::string(a) + "\n";
  return in;
}

// CHEMEDIT: a new chemical of this name at the end.
std::string add_chemical_input(const std::string& name) {
  std::string in = "4\nN\nY\n" + name + "\n";
  for (const char* a :
       {"1", "2", "3", "4", "50", "300", "500", "40", "200", "7", "8", "9", "10", "11", "3.5", "1E-21", "", "N", "6"})
    in += std::string(a) + "\n";
  return in;
}

std::set<std::string> station_names(const fs::path& file) {
  std::set<std::string> names;
  for (const StationRecord& s : read_station_file(file)) names.insert(s.station_name);
  return names;
}

std::vector<std::string> work_files(const Workspace& w) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(w.path()))
    if (e.path().filename().string().find(".copy-") != std::string::npos) left.push_back(e.path().filename());
  return left;
}

// The output holds the text, lines wrapped at the 80th column or not.
bool has(const RunResult& r, const std::string& text) {
  auto flat = [](std::string t) {
    t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
    return t;
  };
  return flat(r.output).find(flat(text)) != std::string::npos;
}

// Two STNEDITs and a CHEMEDIT started together in one folder, many times:
// every change is kept (the editor said so) or refused with the message in
// the editor that made it, and both files read with the right records.
TEST(DataSafety, EditorsAtTheSameTimeKeepOrRefuseEveryChange) {
  Workspace w;
  const int stations = 2000;
  w.write("SD.DAT", station_file(stations));
  std::set<std::string> expected_stations;
  for (int n = 1; n <= stations; ++n) expected_stations.insert("SITE " + std::to_string(n));
  const std::size_t chemicals = read_chemical_file(w.file("CH.DAT")).size();
  int refused = 0;
  const int trials = 60;
  for (int t = 0; t < trials; ++t) {
    const std::string a = "A" + std::to_string(t), b = "B" + std::to_string(t), c = "CHEM " + std::to_string(t);
    Started first = w.start("stnedit", add_station_input(a));
    Started second = w.start("stnedit", add_station_input(b));
    Started chem = w.start("chemedit", add_chemical_input(c));
    const RunResult runs[] = {first.wait(), second.wait()};
    const RunResult chem_run = chem.wait();
    for (int i = 0; i < 2; ++i) {
      const RunResult& r = runs[i];
      const std::string& name = i == 0 ? a : b;
      ASSERT_FALSE(r.timed_out || r.signal != 0) << name << ": " << r.describe();
      if (r.exit_status == 0) {
        EXPECT_TRUE(has(r, "NEW STATION FILE CONTAINS")) << name << ": " << r.describe();
        EXPECT_FALSE(has(r, "BEING EDITED")) << name << ": " << r.describe();
        expected_stations.insert(name);
      } else {
        ASSERT_EQ(r.exit_status, 5) << name << ": " << r.describe();
        EXPECT_TRUE(has(r,
                        "SD.DAT IS BEING EDITED BY ANOTHER PROGRAM; TRY AGAIN WHEN IT HAS ENDED\n"
                        "STNEDIT STOPPED; NOTHING WAS CHANGED"))
            << r.describe();
        EXPECT_FALSE(has(r, "NEW STATION FILE CONTAINS")) << name << ": " << r.describe();
        ++refused;
      }
    }
    // Another file: never refused.
    ASSERT_EQ(chem_run.exit_status, 0) << chem_run.describe();
    std::set<std::string> now;
    ASSERT_NO_THROW(now = station_names(w.file("SD.DAT"))) << "trial " << t;
    ASSERT_EQ(now, expected_stations) << "trial " << t;
    std::vector<ChemicalRecord> chem_now;
    ASSERT_NO_THROW(chem_now = read_chemical_file(w.file("CH.DAT"))) << "trial " << t;
    ASSERT_EQ(chem_now.size(), chemicals + static_cast<std::size_t>(t) + 1) << "trial " << t;
    EXPECT_EQ(chem_now.back().chemical_name, c);
  }
  EXPECT_EQ(work_files(w), std::vector<std::string>{});
  std::cout << "[          ] " << refused << " of " << 2 * trials << " station changes refused as busy\n";
}

// An editor that sits at a question holds SD.DAT: another STNEDIT is
// refused before it asks anything, listing and the other files go on, and
// the first editor's change is then kept.
TEST(DataSafety, AnEditorAtAQuestionHoldsItsFileUntilItIsDone) {
  Workspace w;
  w.write("SD.DAT", station_file(5));
  const std::string original = w.read("SD.DAT");
  const std::string input = add_station_input("FIRST");
  const std::size_t split = input.find("FIRST");
  Started first = w.start("stnedit", input.substr(0, split), std::chrono::seconds(20), true);
  // Wait until it has listed the stations and asks where the new one goes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (first.output_so_far().find("AFTER WHAT STATION NUMBER") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << first.output_so_far();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const RunResult second = w.run("stnedit", {"5", "1", "", "N", "N"});
  EXPECT_EQ(second.exit_status, 5) << second.describe();
  EXPECT_TRUE(has(second, "SD.DAT IS BEING EDITED BY ANOTHER PROGRAM")) << second.describe();
  EXPECT_FALSE(has(second, "IS THIS THE STATION YOU WISH TO DELETE")) << second.describe();
  EXPECT_EQ(w.read("SD.DAT"), original);
  const RunResult listing = w.run("stnedit", {"1", "S", "", "", "N"});
  EXPECT_EQ(listing.exit_status, 0) << listing.describe();
  EXPECT_EQ(w.run("chemedit", {"4",   "N", "Y", "X", "1",  "2",  "3",   "4",     "50", "300", "500", "40",
                               "200", "7", "8", "9", "10", "11", "3.5", "1E-21", "",   "N",   "6"})
                .exit_status,
            0);
  EXPECT_EQ(w.run("setup", {"E", "C"}).exit_status, 0);
  first.send(input.substr(split));
  first.close_input();
  const RunResult done = first.wait();
  EXPECT_EQ(done.exit_status, 0) << done.describe();
  const std::set<std::string> names = station_names(w.file("SD.DAT"));
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(names.count("FIRST"), 1u);
  // Free again: the next editor may change the file.
  EXPECT_EQ(w.run("stnedit", {"5", "1", "", "N", "N"}).exit_status, 0);
  EXPECT_EQ(station_names(w.file("SD.DAT")).size(), 5u);
}

// KORVA reads SD.DAT while STNEDIT replaces it, again and again: every
// read finds a whole file, the old one or the new one.
TEST(DataSafety, ReadersWhileAnEditorReplacesTheFileSeeOneWholeFile) {
  Workspace w;
  const std::size_t stations = 300;
  w.write("SD.DAT", station_file(static_cast<int>(stations)));
  std::atomic<bool> done{false};
  std::vector<RunResult> edits;
  std::thread editor([&] {
    for (int i = 0; i < 24; ++i) {
      edits.push_back(i % 2 == 0 ? w.start("stnedit", add_station_input("ADDED")).wait()
                                 : w.run("stnedit", {"5", "1", "", "N", "N"}));
    }
    done = true;
  });
  int reads = 0;
  while (!done) {
    // Title, instructions, report to KRV.DAT; the input ends at the list.
    const RunResult k = w.run("korva", {"", "", "N"});
    EXPECT_EQ(k.exit_status, 3) << k.describe();
    EXPECT_FALSE(has(k, "DATA FILE ERROR")) << k.describe();
    std::vector<StationRecord> now;
    EXPECT_NO_THROW(now = read_station_file(w.file("SD.DAT")));
    EXPECT_TRUE(now.size() == stations || now.size() == stations + 1) << now.size();
    ++reads;
  }
  editor.join();
  for (const RunResult& e : edits) EXPECT_EQ(e.exit_status, 0) << e.describe();
  EXPECT_GT(reads, 0);
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Script& typical_road() {
  for (const Script& s : road_scripts())
    if (s.name == "typical_liquid_spill") return s;
  throw std::runtime_error("no typical road");
}

struct CaseFiles {
  RunResult run;
  std::string krv;
};

CaseFiles run_korva(const std::vector<std::string>& answers) {
  const Script& road = typical_road();
  Workspace w;
  w.set_clock(road.clock);
  w.write("DEVICE.DAT", road.device);
  CaseFiles f;
  f.run = w.run("korva", answers);
  f.krv = w.read("KRV.DAT");
  return f;
}

// Case A saved, case B not: KRV.DAT keeps case A and the next heading, as
// when case B was never run; a first case not saved leaves the heading.
TEST(DataSafety, ACaseNotSavedTakesOnlyItsOwnLinesOutOfTheReport) {
  const Script& road = typical_road();
  ASSERT_EQ(road.answers[2], "N");  // the report goes to KRV.DAT
  const std::vector<std::string> start(road.answers.begin(), road.answers.begin() + 3);
  // From the station list to the change question, without the answer to
  // "DO YOU WISH TO RUN ANOTHER CASE".
  const std::vector<std::string> one_case(road.answers.begin() + 3, road.answers.end() - 1);
  const CaseFiles alone = run_korva(joined({start, one_case, {"N"}}));
  const CaseFiles saved = run_korva(joined({start, one_case, {"Y", "Y"}}));
  const CaseFiles not_saved = run_korva(joined({start, one_case, {"Y", "Y"}, one_case, {"Y", "N"}}));
  const CaseFiles first_not_saved = run_korva(joined({start, one_case, {"Y", "N"}}));
  ASSERT_EQ(alone.run.exit_status, 0) << alone.run.describe();
  // The others end at the next case's station list.
  for (const CaseFiles* f : {&saved, &not_saved, &first_not_saved})
    ASSERT_EQ(f->run.exit_status, 3) << f->run.describe();
  const std::vector<std::string> heading = file_lines(first_not_saved.krv);
  ASSERT_EQ(heading.size(), 6u) << first_not_saved.krv;
  EXPECT_EQ(heading[3], "                       KORVA");
  ASSERT_NE(alone.krv.find("THE MAXIMUM DISTANCE FOR"), std::string::npos) << alone.krv;
  EXPECT_EQ(saved.krv, alone.krv + first_not_saved.krv);
  EXPECT_EQ(not_saved.krv, saved.krv);
}

bool is_line_prefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0 &&
         (part.empty() || part.size() == whole.size() || part.substr(part.size() - 2) == "\r\n");
}

// A file that cannot be written stops KORVA with the write-failure status
// and a message naming it; what was written before is whole, and no older
// PLOT.SVG stays looking current.
TEST(DataSafety, AFileThatCannotBeWrittenStopsTheRunAndLeavesTheOthersWhole) {
  const Script& road = typical_road();
  Workspace reference;
  reference.set_clock(road.clock);
  reference.write("DEVICE.DAT", road.device);
  const RunResult ok = reference.run("korva", road.answers);
  ASSERT_EQ(ok.exit_status, 0) << ok.describe();
  const std::string krv = reference.read("KRV.DAT"), concxy = reference.read("CONCXY.DAT"),
                    plot = reference.read("PLOT.SVG");
  ASSERT_GT(plot.size(), 5000u);
  ASSERT_LT(krv.size(), 5000u);
  ASSERT_LT(concxy.size(), 700u);
  ASSERT_GT(krv.size(), 700u);

  struct Case {
    const char* what;
    const char* folder;        // a folder of this name in the work folder
    unsigned long long limit;  // the file-size limit
    const char* message;
  } cases[] = {
      {"a folder CONCXY.DAT", "CONCXY.DAT", 256ull << 20, "THE CONTOUR FILE CONCXY.DAT CANNOT BE WRITTEN: "},
      {"a folder PLOT.SVG", "PLOT.SVG", 256ull << 20, "THE PLOT IMAGE PLOT.SVG CANNOT BE WRITTEN: "},
      {"a full disk at once", nullptr, 0, "THE REPORT FILE KRV.DAT CANNOT BE WRITTEN (File too large)"},
      // Which file meets the limit first depends on what the case writes.
      {"a full disk in the case", nullptr, 700, " CANNOT BE WRITTEN"},
      // The earlier plot was kept with the last case before the run began.
      {"a full disk at the plot", nullptr, 5000,
       "THE PLOT IMAGE PLOT.SVG CANNOT BE WRITTEN: the work file cannot be written (File too large)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    w.set_clock(road.clock);
    w.write("DEVICE.DAT", road.device);
    if (c.folder) fs::create_directory(w.file(c.folder));
    if (!c.folder) w.write("PLOT.SVG", "AN EARLIER PLOT");
    w.set_file_size_limit(c.limit);
    const RunResult r = w.run("korva", road.answers);
    EXPECT_EQ(r.signal, 0) << r.describe();
    EXPECT_EQ(r.exit_status, 4) << r.describe();
    EXPECT_TRUE(has(r, c.message)) << r.describe();
    EXPECT_TRUE(has(r, "KORVA STOPPED; THE LINES WRITTEN BEFORE ARE KEPT")) << r.describe();
    EXPECT_TRUE(is_line_prefix(w.read("KRV.DAT"), krv)) << w.read("KRV.DAT");
    if (fs::is_regular_file(w.file("CONCXY.DAT"))) {
      EXPECT_TRUE(is_line_prefix(w.read("CONCXY.DAT"), concxy)) << w.read("CONCXY.DAT");
      EXPECT_EQ(concxy_faults(w.read("CONCXY.DAT")), std::vector<std::string>{});
    }
    // The image of this run whole, or the earlier one when the run ended
    // before its plot; never the earlier one after a failed plot.
    if (fs::is_regular_file(w.file("PLOT.SVG"))) {
      const std::string now = w.read("PLOT.SVG");
      EXPECT_TRUE(now == plot || (now == "AN EARLIER PLOT" && !has(r, "PLOT.SVG"))) << now;
    }
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(w.file(c.folder)));
    } else {
      // The earlier plot went with the last case, so none was removed.
      EXPECT_FALSE(has(r, "WAS REMOVED")) << r.describe();
      std::vector<std::string> kept;
      for (const auto& e : fs::directory_iterator(w.file("cases")))
        kept.push_back(korva::testing::read_file(e.path() / "PLOT.SVG"));
      EXPECT_EQ(kept, std::vector<std::string>{"AN EARLIER PLOT"});
    }
    EXPECT_EQ(work_files(w), std::vector<std::string>{});
  }
}

// The editors and SETUP: a failed write ends them with the write-failure
// status (a file-size limit no longer kills them), the data file is as it
// was and no work file is left.
TEST(DataSafety, AnEditorsFailedWriteEndsWithTheWriteFailureStatus) {
  struct Case {
    const char* program;
    std::string input;
    const char* folder;
    unsigned long long limit;
    const char* file;
    const char* message;
  } cases[] = {
      {"stnedit", add_station_input("HILL"), nullptr, 300, "SD.DAT",
       "COULD NOT REPLACE SD.DAT: the work file cannot be written (File too large); THE OLD FILE IS UNCHANGED\n"
       "STNEDIT STOPPED"},
      {"chemedit", add_chemical_input("NEW"), nullptr, 4000, "CH.DAT",
       "COULD NOT REPLACE CH.DAT: the work file cannot be written (File too large); THE OLD FILE IS UNCHANGED\n"
       "CHEMEDIT STOPPED"},
      {"setup", "E\nC\n", nullptr, 0, "DEVICE.DAT",
       "COULD NOT REPLACE DEVICE.DAT: the work file cannot be written (File too large)"},
      {"setup", "E\nC\n", "DEVICE.DAT", 256ull << 20, nullptr,
       "COULD NOT REPLACE DEVICE.DAT: the work file cannot be renamed (Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + std::string(" ") + c.message);
    Workspace w;
    if (c.folder) {
      w.remove(c.folder);
      fs::create_directory(w.file(c.folder));
    }
    const std::string before = c.file ? w.read(c.file) : "";
    w.set_file_size_limit(c.limit);
    const RunResult r = w.run_raw(c.program, c.input);
    EXPECT_EQ(r.signal, 0) << r.describe();
    EXPECT_EQ(r.exit_status, 4) << r.describe();
    EXPECT_TRUE(has(r, c.message)) << r.describe();
    if (c.file) {
      EXPECT_EQ(w.read(c.file), before);
    }
    EXPECT_EQ(work_files(w), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace korva::system_test
