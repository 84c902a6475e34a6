// Output sets with the real programs: --case --out and --batch --out killed
// at every rename of their files (KORVA_TEST_EXIT_AT_RENAME ends the process
// just before the Nth) and by SIGKILL, a folder or a link in a file's place,
// two batches into one folder, the leftovers of killed runs, and a new start
// that keeps the last case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/batch_cases.h"
#include "support/test_support.h"
#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

namespace fs = std::filesystem;
using korva::testing::read_file;
using nlohmann::json;

void write_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

constexpr int kExitAtRename = 86;  // the status of the fault hook

// The programs under test (KORVA_TEST_PROGRAMS names the folder of another
// build's, to show a test failing against them).
std::string exe(const std::string& name) {
  const char* other = std::getenv("KORVA_TEST_PROGRAMS");
  return other && *other ? (fs::path(other) / name).string() : program_path(name).string();
}
std::string korva_exe() { return exe("korva"); }

// Starts a shell line in `dir` with the fixed settings of the tests;
// "korva" at the start of `args` is the program under test.
pid_t start_in(const fs::path& dir, const std::string& line) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("KORVA_DIR", ".", 1);
    setenv("KORVA_CLOCK", "06-15-1992 14:30:00", 1);
    setenv("KORVA_PAUSE_MS", "0", 1);
    setenv("KORVA_CONSOLE", "plain", 1);
    setenv("KORVA_PRINT_FILE", "PRINTER.TXT", 1);
    setenv("KORVA_EXE", korva_exe().c_str(), 1);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit status, or 128 + the signal.
int finish(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int run_in(const fs::path& dir, const std::string& line) { return finish(start_in(dir, line)); }

// "exec korva ARGS" with the fault hook at rename `n` (0: none).
std::string korva(const std::string& args, int n = 0) {
  std::string line = "exec ";
  if (n > 0) line = "KORVA_TEST_EXIT_AT_RENAME=" + std::to_string(n) + " " + line;
  return line + "\"$KORVA_EXE\" " + args;
}

std::string road_case(const std::string& name) {
  return read_file(fs::path(KORVA_SOURCE_DIR) / "tests/runs/case_files/roads" / (name + ".json"));
}

// What a reader finds at each name of a case's set: the bytes, or "-" for
// no file.
const char* const kSetNames[] = {"KRV.DAT",    "CONCXY.DAT", "RESULTS.JSON", "HAZARD.GEOJSON",
                                 "HAZARD.KML", "PLOT.SVG",   "PRINTER.TXT"};
using State = std::map<std::string, std::string>;

State state_of(const fs::path& dir) {
  State s;
  for (const char* n : kSetNames) s[n] = fs::exists(dir / n) ? read_file(dir / n) : "-";
  return s;
}

std::set<std::string> dot_names(const fs::path& dir, const std::string& prefix) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0) names.insert(n);
  }
  return names;
}

// Every entry of a folder: its kind and a digest of its bytes (or a link's
// target).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> s;
  for (const auto& e : fs::directory_iterator(dir)) {
    const fs::file_status st = fs::symlink_status(e.path());
    std::string what = fs::is_symlink(st)     ? "link " + fs::read_symlink(e.path()).string()
                       : fs::is_directory(st) ? "folder"
                                              : "file of " + std::to_string(fs::file_size(e.path())) + " bytes, hash " +
                                                    std::to_string(std::hash<std::string>{}(read_file(e.path())));
    s[e.path().filename().string()] = what;
  }
  return s;
}

// A working folder with the data files and the two case files: A writes
// every file of a set, B no contour file and no plot.
struct CaseDir {
  Workspace w;
  fs::path out;
  CaseDir() : out(w.file("out")) {
    w.write("A.json", road_case("typical_liquid_spill"));
    w.write("B.json", road_case("point_and_maximum_finite_leak"));
  }
};

// The folder a --case --out run starts from.
struct StartState {
  const char* what;
  std::function<void(CaseDir&)> make;
};

const std::vector<StartState>& start_states() {
  static const std::vector<StartState> states = {
      {"no folder yet", [](CaseDir&) {}},
      {"the set of an earlier case",
       [](CaseDir& d) { ASSERT_EQ(run_in(d.w.path(), korva("--case A.json --out out >/dev/null 2>&1")), 0); }},
      {"plain files of an earlier case",
       [](CaseDir& d) {
         ASSERT_EQ(run_in(d.w.path(), korva("--case A.json --out earlier >/dev/null 2>&1")), 0);
         fs::create_directory(d.out);
         for (const char* n : kSetNames)
           if (fs::exists(d.w.file("earlier") / n)) write_bytes(d.out / n, read_file(d.w.file("earlier") / n));
         write_bytes(d.out / "PRINTER.TXT", "AN EARLIER PRINTED LINE\r\n");
       }},
  };
  return states;
}

// Killed before any rename of case B's run, the folder shows case A's set
// or case B's, whole; the next run clears what the killed one left.
TEST(OutputSets, ACaseKilledAtEveryRenameLeavesOneWholeSet) {
  for (const StartState& start : start_states()) {
    SCOPED_TRACE(start.what);
    CaseDir ref;
    start.make(ref);
    const State before = state_of(ref.out);
    ASSERT_EQ(run_in(ref.w.path(), korva("--case B.json --out out >/dev/null 2>&1")), 0);
    const State after = state_of(ref.out);
    ASSERT_NE(before, after);
    ASSERT_EQ(after.at("CONCXY.DAT"), "-");

    int kills = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE("killed before rename " + std::to_string(n));
      CaseDir d;
      start.make(d);
      const int status = run_in(d.w.path(), korva("--case B.json --out out >/dev/null 2>&1", n));
      if (status == 0) {
        EXPECT_EQ(state_of(d.out), after);
        break;
      }
      ASSERT_EQ(status, kExitAtRename);
      ++kills;
      const State now = state_of(d.out);
      EXPECT_TRUE(now == before || now == after) << "a mix of two cases";
      ASSERT_EQ(run_in(d.w.path(), korva("--case B.json --out out >/dev/null 2>&1")), 0);
      EXPECT_EQ(state_of(d.out), after);
      EXPECT_EQ(dot_names(d.out, ".korva-link-"), std::set<std::string>{});
      EXPECT_EQ(dot_names(d.out, ".korva-case-").size(), 1u);
    }
    EXPECT_GT(kills, 3);
  }
}

// A folder or a link where the case writes a file: refused before
// anything changes, and a link's target is neither read nor written.
TEST(OutputSets, AFolderOrALinkInAFilesPlaceChangesNothing) {
  struct Case {
    const char* what;
    const char* name;
    bool folder;  // a folder; otherwise a link to a file outside
  } cases[] = {
      {"a folder CONCXY.DAT", "CONCXY.DAT", true},
      {"a link PRINTER.TXT", "PRINTER.TXT", false},
      {"a link KRV.DAT", "KRV.DAT", false},
  };
  for (const StartState& start : start_states()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(start.what) + ", " + c.what);
      CaseDir d;
      start.make(d);
      fs::create_directories(d.out);
      fs::remove(d.out / c.name);
      d.w.write("victim", "NOT KORVA'S\r\n");
      if (c.folder) fs::create_directory(d.out / c.name);
      else fs::create_symlink(d.w.file("victim"), d.out / c.name);
      const auto before = snapshot(d.out);
      const int status = run_in(d.w.path(), korva("--case A.json --out out >stdout.txt 2>stderr.txt"));
      EXPECT_EQ(status, 4);
      EXPECT_NE(d.w.read("stderr.txt").find(c.name), std::string::npos) << d.w.read("stderr.txt");
      EXPECT_EQ(snapshot(d.out), before);
      EXPECT_EQ(d.w.read("victim"), "NOT KORVA'S\r\n");
      EXPECT_EQ(d.w.read("stdout.txt"), "");
    }
  }
}

// The same without --out, in the working folder: the files are moved in
// from the case's scratch folder only when every name can take its file.
TEST(OutputSets, ACaseIntoTheWorkingFolderMovesNothingWhenANameIsBlocked) {
  for (const char* name : {"CONCXY.DAT", "RESULTS.JSON"}) {
    SCOPED_TRACE(name);
    CaseDir d;
    d.w.write("KRV.DAT", "AN EARLIER REPORT\r\n");
    d.w.write("victim", "NOT KORVA'S\r\n");
    if (std::string(name) == "CONCXY.DAT") fs::create_directory(d.w.file(name));
    else fs::create_symlink("victim", d.w.file(name));
    const auto before = snapshot(d.w.path());
    EXPECT_EQ(run_in(d.w.path(), korva("--case A.json >/dev/null 2>&1")), 4);
    EXPECT_EQ(snapshot(d.w.path()), before);
  }
}

// A link planted in the working folder at a name KORVA writes or appends
// to: the run stops with a message naming it, and the file it points to is
// untouched.
TEST(OutputSets, AnInteractiveRunWritesThroughNoLink) {
  const Script* typical = nullptr;
  const Script* printer = nullptr;
  for (const Script& s : road_scripts()) {
    if (s.name == "typical_liquid_spill") typical = &s;
    if (s.name == "instantaneous_gas_english_sigma_printer") printer = &s;
  }
  ASSERT_TRUE(typical && printer);
  struct Case {
    const char* name;
    const Script* road;
  } cases[] = {{"KRV.DAT", typical},    {"CONCXY.DAT", typical}, {"RESULTS.JSON", typical},
               {"HAZARD.KML", typical}, {"PLOT.SVG", typical},   {"PRINTER.TXT", printer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    w.set_clock(c.road->clock);
    if (!c.road->device.empty()) w.write("DEVICE.DAT", c.road->device);
    w.write("victim", "NOT KORVA'S\r\n");
    fs::create_symlink("victim", w.file(c.name));
    const RunResult r = w.run(korva_exe(), c.road->answers);
    EXPECT_EQ(r.exit_status, 4) << r.describe();
    EXPECT_NE(r.output.find(c.name), std::string::npos) << r.describe();
    EXPECT_NE(r.output.find("symbolic link"), std::string::npos) << r.describe();
    EXPECT_EQ(w.read("victim"), "NOT KORVA'S\r\n");
    EXPECT_TRUE(fs::is_symlink(w.file(c.name)));
  }
  // STNEDIT's listing on the printer.
  {
    Workspace w;
    w.write("victim", "NOT KORVA'S\r\n");
    fs::create_symlink("victim", w.file("PRINTER.TXT"));
    const RunResult r = w.run(exe("stnedit"), {"1", "P"});
    EXPECT_EQ(r.exit_status, 4) << r.describe();
    EXPECT_NE(r.output.find("PRINTER.TXT"), std::string::npos) << r.describe();
    EXPECT_EQ(w.read("victim"), "NOT KORVA'S\r\n");
  }
  // A data file that is a link is read, but not replaced by the editor.
  Workspace w;
  fs::rename(w.file("SD.DAT"), w.file("stations"));
  const std::string stations = w.read("stations");
  fs::create_symlink("stations", w.file("SD.DAT"));
  const RunResult r =
      w.run(exe("stnedit"), {"4", "0", "NEW SITE", "1", "N", "40", "90", "10", "10", "6", "200", "", "N", "N"});
  EXPECT_EQ(r.exit_status, 4) << r.describe();
  EXPECT_NE(korva::testing::unwrapped(r.output).find("SD.DAT: it is a symbolic link"), std::string::npos)
      << r.describe();
  EXPECT_TRUE(fs::is_symlink(w.file("SD.DAT")));
  EXPECT_EQ(w.read("stations"), stations);
}

// --- batches ---------------------------------------------------------------

std::string batch_of(const std::vector<std::pair<std::string, std::string>>& cases) {
  std::string lines;
  for (const auto& [id, road] : cases) {
    json c = json::parse(road_case(road));
    c.erase("comment");
    c["id"] = id;
    lines += c.dump() + "\n";
  }
  return lines;
}

// Each case's folder: its file names and bytes.
std::map<std::string, std::string> folder_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = read_file(e.path());
  return files;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The case folders under DIR (names without a leading dot).
std::set<std::string> case_folders(const fs::path& dir) {
  std::set<std::string> ids;
  if (!fs::exists(dir)) return ids;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] != '.') ids.insert(e.path().filename().string());
  return ids;
}

struct BatchRef {
  Workspace w;
  std::vector<std::string> lines;
  explicit BatchRef(const std::string& input, const std::string& jobs = "1") {
    w.write("cases.jsonl", input);
    EXPECT_EQ(run_in(w.path(), korva("--batch cases.jsonl --jobs " + jobs + " --out out >results.jsonl")), 0);
    lines = lines_of(w.read("results.jsonl"));
  }
  fs::path folder(const std::string& id) const { return w.file("out") / id; }
};

// What a killed batch leaves: every case folder there whole (as a run to
// the end writes it), whole result lines in input order; and a rerun that
// appends to the same output completes what is missing, keeps the
// finished folders as they are and leaves none of its scratch behind.
void expect_killed_batch_completes(const Workspace& w, const BatchRef& ref, const std::string& jobs) {
  const std::string out_text = w.read("results.jsonl");
  EXPECT_TRUE(out_text.empty() || out_text.back() == '\n') << "a torn line";
  const std::vector<std::string> lines = lines_of(out_text);
  ASSERT_LE(lines.size(), ref.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], ref.lines[i]);
  std::map<std::string, ino_t> inodes;
  for (const std::string& id : case_folders(w.file("out"))) {
    EXPECT_EQ(folder_files(w.file("out") / id), folder_files(ref.folder(id))) << id;
    struct stat st {};
    ::lstat((w.file("out") / id).c_str(), &st);
    inodes[id] = st.st_ino;
  }
  ASSERT_EQ(run_in(w.path(), korva("--batch cases.jsonl --jobs " + jobs + " --out out >>results.jsonl")), 0);
  const std::vector<std::string> all = lines_of(w.read("results.jsonl"));
  ASSERT_EQ(all.size(), lines.size() + ref.lines.size());
  for (std::size_t i = 0; i < ref.lines.size(); ++i) EXPECT_EQ(all[lines.size() + i], ref.lines[i]);
  EXPECT_EQ(case_folders(w.file("out")), case_folders(ref.w.file("out")));
  for (const std::string& id : case_folders(ref.w.file("out"))) {
    EXPECT_EQ(folder_files(w.file("out") / id), folder_files(ref.folder(id))) << id;
    struct stat st {};
    ::lstat((w.file("out") / id).c_str(), &st);
    if (inodes.count(id)) {
      EXPECT_EQ(st.st_ino, inodes[id]) << id << " was made again";
    }
  }
  EXPECT_EQ(dot_names(w.file("out"), ".korva-batch-"), std::set<std::string>{});
}

TEST(OutputSets, ABatchKilledAtEveryRenameLeavesOnlyFinishedCases) {
  const std::string input = batch_of(
      {{"a", "typical_liquid_spill"}, {"b", "point_and_maximum_finite_leak"}, {"c", "inversion_gas_leak_metric"}});
  const BatchRef ref(input);
  ASSERT_EQ(ref.lines.size(), 3u);
  int kills = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed before rename " + std::to_string(n));
    Workspace w;
    w.write("cases.jsonl", input);
    const int status = run_in(w.path(), korva("--batch cases.jsonl --jobs 1 --out out >results.jsonl", n));
    if (status == 0) break;
    ASSERT_EQ(status, kExitAtRename);
    ++kills;
    expect_killed_batch_completes(w, ref, "2");
  }
  // One rename per case: its whole folder put under its id.
  EXPECT_EQ(kills, 3);
}

TEST(OutputSets, ABatchKilledAnyTimeLeavesOnlyFinishedCases) {
  std::vector<std::pair<std::string, std::string>> cases;
  const char* roads[] = {"typical_liquid_spill", "point_and_maximum_finite_leak", "inversion_gas_leak_metric"};
  for (int i = 0; i < 60; ++i) cases.emplace_back("case" + std::to_string(i), roads[i % 3]);
  const std::string input = batch_of(cases);
  const BatchRef ref(input);
  for (int delay_ms : {20, 60, 150}) {
    SCOPED_TRACE("killed after " + std::to_string(delay_ms) + " ms");
    Workspace w;
    w.write("cases.jsonl", input);
    const pid_t pid = start_in(w.path(), korva("--batch cases.jsonl --jobs 4 --out out >results.jsonl"));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(pid, SIGKILL);
    finish(pid);
    expect_killed_batch_completes(w, ref, "4");
  }
}

// A result file with half a line at its end (a batch killed in a write):
// a rerun appending to it cuts the half line first.
TEST(OutputSets, ARerunCutsTheTornLastLineOfItsResultFile) {
  const std::string input = batch_of({{"a", "typical_liquid_spill"}, {"b", "point_and_maximum_finite_leak"}});
  const BatchRef ref(input);
  Workspace w;
  w.write("cases.jsonl", input);
  w.write("results.jsonl", ref.lines[0] + "\n" + ref.lines[1].substr(0, 40));
  ASSERT_EQ(run_in(w.path(), korva("--batch cases.jsonl --out out >>results.jsonl")), 0);
  EXPECT_EQ(w.read("results.jsonl"), ref.lines[0] + "\n" + ref.lines[0] + "\n" + ref.lines[1] + "\n");
}

// Two batches into one folder with the same ids but other cases: each
// folder is one batch's case whole, and exactly one batch reports each id.
TEST(OutputSets, TwoBatchesWithTheSameIdsNeverShareAFolder) {
  constexpr int kIds = 200;
  std::vector<std::pair<std::string, std::string>> cases;
  for (int i = 0; i < kIds; ++i) cases.emplace_back("case" + std::to_string(i), "typical_liquid_spill");
  // The same case in a stronger wind: as long to run, other files.
  const std::string first = batch_of(cases);
  // In the same order, so that the two race for the same folders.
  std::string second;
  for (const std::string& l : lines_of(first)) {
    json c = json::parse(l);
    c["weather.wind_speed"] = 5;
    second += c.dump() + "\n";
  }
  const BatchRef ref1(first, "4"), ref2(second, "4");
  ASSERT_NE(folder_files(ref1.folder("case0")), folder_files(ref2.folder("case0")));
  Workspace w;
  w.write("first.jsonl", first);
  w.write("second.jsonl", second);
  const pid_t a = start_in(w.path(), korva("--batch first.jsonl --jobs 4 --out out >first.out"));
  const pid_t b = start_in(w.path(), korva("--batch second.jsonl --jobs 4 --out out >second.out"));
  finish(a);
  finish(b);
  std::map<std::string, json> out1, out2;
  for (const std::string& l : lines_of(w.read("first.out"))) out1[json::parse(l)["id"]] = json::parse(l);
  for (const std::string& l : lines_of(w.read("second.out"))) out2[json::parse(l)["id"]] = json::parse(l);
  ASSERT_EQ(out1.size(), static_cast<std::size_t>(kIds));
  ASSERT_EQ(out2.size(), static_cast<std::size_t>(kIds));
  int to_first = 0;
  for (int i = 0; i < kIds; ++i) {
    const std::string id = "case" + std::to_string(i);
    SCOPED_TRACE(id);
    const bool one = out1[id].contains("results");
    const bool two = out2[id].contains("results");
    EXPECT_NE(one, two) << "both or neither got the folder";
    const auto files = folder_files(w.file("out") / id);
    EXPECT_EQ(files, one ? folder_files(ref1.folder(id)) : folder_files(ref2.folder(id)));
    EXPECT_EQ((one ? out2 : out1)[id]["error"]["key"], "id");
    to_first += one ? 1 : 0;
  }
  EXPECT_EQ(dot_names(w.file("out"), ".korva-batch-"), std::set<std::string>{});
  std::cout << to_first << " of " << kIds << " folders went to the first batch\n";
}

// A case's folder that is a link to a folder elsewhere gets nothing.
TEST(OutputSets, ABatchWritesNoCaseThroughALinkedFolder) {
  Workspace w;
  w.write("cases.jsonl", batch_of({{"a", "typical_liquid_spill"}}));
  fs::create_directories(w.file("out"));
  fs::create_directory(w.file("elsewhere"));
  fs::create_directory_symlink("../elsewhere", w.file("out") / "a");
  EXPECT_EQ(run_in(w.path(), korva("--batch cases.jsonl --out out >results.jsonl")), 1);
  EXPECT_TRUE(fs::is_empty(w.file("elsewhere")));
  const json line = json::parse(w.read("results.jsonl"));
  EXPECT_EQ(line["error"]["key"], "id");
  EXPECT_NE(line["error"]["message"].get<std::string>().find("symbolic link"), std::string::npos) << line;
}

// --- leftovers -------------------------------------------------------------

std::vector<std::string> names_with(const fs::path& dir, const std::string& part) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(part) != std::string::npos) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A run killed while it replaces a file leaves its work file; the next run
// removes the work files of runs that are gone, and only those.
TEST(OutputSets, TheNextRunRemovesTheWorkFilesOfKilledRuns) {
  Workspace w;
  std::string answers;
  const Script* typical = nullptr;
  for (const Script& s : road_scripts())
    if (s.name == "typical_liquid_spill") typical = &s;
  ASSERT_TRUE(typical);
  for (const std::string& a : typical->answers) answers += a + "\n";
  w.write("answers.txt", answers);
  EXPECT_EQ(run_in(w.path(), korva("<answers.txt >/dev/null 2>&1", 1)), kExitAtRename);
  ASSERT_EQ(names_with(w.path(), ".copy-").size(), 1u);
  const std::string live = "HAZARD.KML.copy-" + std::to_string(::getpid()) + "-AbCdEf";
  w.write(live, "being written by a run that goes on");
  EXPECT_EQ(run_in(w.path(), korva("<answers.txt >/dev/null 2>&1")), 0);
  EXPECT_EQ(names_with(w.path(), ".copy-"), std::vector<std::string>{live});
}

// A batch without --out keeps its cases' files in memory: no folder is made
// in the temporary folder or the working folder.
TEST(OutputSets, ABatchWithoutOutMakesNoFolder) {
  Workspace w;
  fs::create_directory(w.file("tmp"));
  w.write("cases.jsonl", batch_of({{"a", "typical_liquid_spill"}, {"b", "point_and_maximum_finite_leak"}}));
  std::set<std::string> before;
  for (const auto& e : fs::directory_iterator(w.path())) before.insert(e.path().filename().string());
  EXPECT_EQ(run_in(w.path(), "TMPDIR=\"$PWD/tmp\" " + korva("--batch cases.jsonl --jobs 2 >results.jsonl")), 0);
  EXPECT_EQ(lines_of(w.read("results.jsonl")).size(), 2u);
  EXPECT_TRUE(fs::is_empty(w.file("tmp")));
  std::set<std::string> after;
  for (const auto& e : fs::directory_iterator(w.path())) after.insert(e.path().filename().string());
  before.insert("results.jsonl");
  EXPECT_EQ(after, before);
}

// An editor in a folder it cannot write, with no lock file: the message
// gives the real cause.
TEST(OutputSets, AnEditorInAReadOnlyFolderSaysWhyTheLockCannotBeMade) {
  if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv to drop root";
  Workspace w;
  const fs::path dir = w.file("readonly");
  fs::create_directory(dir);
  fs::copy_file(w.file("SD.DAT"), dir / "SD.DAT");
  w.write("answers.txt", "4\n0\n");
  fs::permissions(w.path(), fs::perms::all, fs::perm_options::add);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string line =
      "cd readonly && exec " + as + "\"" + exe("stnedit") + "\" <../answers.txt >../output.txt 2>&1";
  // The scratch folder's parents must let the other user in.
  for (fs::path p = w.path(); p != p.root_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  const int status = run_in(w.path(), line);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  const std::string out = korva::testing::unwrapped(w.read("output.txt"));
  EXPECT_EQ(status, 4) << out;
  EXPECT_NE(out.find("SD.DAT.lock cannot be made (Permission denied)"), std::string::npos) << out;
  EXPECT_EQ(out.find("No such file"), std::string::npos) << out;
}

// --- a new start -----------------------------------------------------------

const Script& typical_road() {
  for (const Script& s : road_scripts())
    if (s.name == "typical_liquid_spill") return s;
  throw std::runtime_error("no typical road");
}

const char* const kCaseNames[] = {"KRV.DAT", "CONCXY.DAT", "RESULTS.JSON", "HAZARD.GEOJSON", "HAZARD.KML", "PLOT.SVG"};

std::map<std::string, std::string> case_files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const char* n : kCaseNames)
    if (fs::exists(dir / n)) files[n] = read_file(dir / n);
  return files;
}

std::vector<fs::path> kept_cases(const fs::path& work) {
  std::vector<fs::path> kept;
  if (!fs::exists(work / "cases")) return kept;
  for (const auto& e : fs::directory_iterator(work / "cases")) kept.push_back(e.path());
  std::sort(kept.begin(), kept.end());
  return kept;
}

TEST(OutputSets, ANewStartKeepsTheLastCaseInAFolderOfItsOwn) {
  const Script& road = typical_road();
  Workspace w;
  w.set_clock(road.clock);
  ASSERT_EQ(w.run(korva_exe(), road.answers).exit_status, 0);
  const auto first = case_files_in(w.path());
  ASSERT_EQ(first.size(), 6u);
  w.write("PRINTER.TXT", "PRINTED BEFORE\r\n");
  w.write("PLOT1.SVG", "A PRINTOUT");
  // A new start that ends at the station list (as after Ctrl-C there).
  const std::vector<std::string> start(road.answers.begin(), road.answers.begin() + 3);
  EXPECT_EQ(w.run(korva_exe(), start).exit_status, 3);
  const std::vector<fs::path> kept = kept_cases(w.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(std::regex_match(kept[0].filename().string(), std::regex(R"(\d{4}-\d\d-\d\d-\d{6})"))) << kept[0];
  EXPECT_EQ(case_files_in(kept[0]), first);
  // The working folder holds the new run's files only; the printer's stay.
  EXPECT_EQ(file_lines(w.read("KRV.DAT")).size(), 6u) << w.read("KRV.DAT");
  EXPECT_FALSE(w.exists("CONCXY.DAT"));
  EXPECT_FALSE(w.exists("PLOT.SVG"));
  EXPECT_EQ(w.read("PRINTER.TXT"), "PRINTED BEFORE\r\n");
  EXPECT_EQ(w.read("PLOT1.SVG"), "A PRINTOUT");
  // Starts within one second get folders of their own.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(w.run(korva_exe(), road.answers).exit_status, 0);
  EXPECT_EQ(kept_cases(w.path()).size(), 3u);
  EXPECT_EQ(case_files_in(kept_cases(w.path())[0]), first);
}

// Killed while it moves the last case, the next start finishes the move:
// one folder with the whole last case.
TEST(OutputSets, AMoveOfTheLastCaseCutShortIsFinishedByTheNextStart) {
  const Script& road = typical_road();
  Workspace ref;
  ref.set_clock(road.clock);
  ASSERT_EQ(ref.run(korva_exe(), road.answers).exit_status, 0);
  const auto last = case_files_in(ref.path());
  std::string start;
  for (std::size_t i = 0; i < 3; ++i) start += road.answers[i] + "\n";
  int kills = 0;
  // Six files and the dated folder: seven renames.
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("killed before rename " + std::to_string(n));
    Workspace w;
    for (const auto& [name, bytes] : last) w.write(name, bytes);
    w.write("start.txt", start);
    if (run_in(w.path(), korva("<start.txt >/dev/null 2>&1", n)) == kExitAtRename) ++kills;
    run_in(w.path(), korva("<start.txt >/dev/null 2>&1"));
    const std::vector<fs::path> kept = kept_cases(w.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(case_files_in(kept[0]), last);
  }
  EXPECT_GE(kills, 7);
}

}  // namespace
}  // namespace korva::system_test
