// korva --batch: cases in, one result line per case in input order, the same
// bytes for any number of jobs; bad lines give error lines and never stop
// the others; --out keeps each case's files in a folder named by its id.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "runs/batch/batch_run.h"
#include "runs/batch/case_id.h"
#include "runs/batch/keyed_case.h"
#include "runs/case_files/case_runner.h"
#include "support/batch_cases.h"
#include "support/test_support.h"

namespace korva {
namespace {

using nlohmann::json;

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() {
    for (const char* f : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"}) data_dir.copy_shipped(f);
    data = load_data_set(data_dir.path());
    options.settings = data_dir.settings();
    options.settings.fixed_clock = "06-15-1992 14:30:00";
  }

  std::string run(const std::string& input, int jobs, std::size_t* failed = nullptr) {
    options.jobs = jobs;
    std::istringstream in(input);
    std::ostringstream out;
    const std::size_t n = run_batch(in, out, data, options, run_keyed_case);
    if (failed) *failed = n;
    return out.str();
  }

  static std::vector<json> lines_of(const std::string& out) {
    std::vector<json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) v.push_back(json::parse(line));
    return v;
  }

  testing::ScratchDir data_dir;
  std::shared_ptr<const DataSet> data;
  BatchOptions options;
};

// The line of the case's run on its own with its files on disk (in
// `folder`, as korva --case writes them) and its screen drawn: its results,
// as RESULTS.JSON holds them, and its notes, written by the JSON library;
// or its fault.
std::string line_of_case_run(const testing::ScratchDir& data_dir, const std::filesystem::path& folder, json case_file) {
  const json id = case_file["id"];
  case_file.erase("id");
  CaseSettings cs;
  cs.settings = data_dir.settings();
  cs.settings.fixed_clock = "06-15-1992 14:30:00";
  // The files a batch without --out would write.
  cs.settings.plot_images = cs.settings.map_files = cs.settings.results_file = false;
  cs.out_dir = folder;
  cs.in_place = true;
  // The screen drawn (a transcript), where the batch draws none.
  std::ostringstream transcript;
  cs.transcript = &transcript;
  for (const char* f : {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT"}) std::filesystem::remove(folder / f);
  const CaseFileOutcome o = run_case(case_file, cs);
  if (o.status != 0) return error_line(id, o.error_key.empty() ? json() : json(o.error_key), o.error_message);
  EXPECT_NE(std::find(o.files.begin(), o.files.end(), "KRV.DAT"), o.files.end());
  const auto dumped = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
  return "{\"id\":" + dumped(id) + ",\"results\":" + dumped(o.results) +
         (o.notes.empty() ? "" : ",\"notes\":" + dumped(json(o.notes))) + "}";
}

TEST_F(BatchTest, ThousandCasesGiveTheBytesOfTheirCaseRunsOnOneAndOnEightJobs) {
  constexpr int kCases = 1000;
  const std::string input = testing::generated_cases(0, kCases);
  std::size_t failed = 1;
  const std::string one = run(input, 1, &failed);
  EXPECT_EQ(failed, 0u);
  // Nothing of the cases reaches the disk: the working folder holds its
  // data files only.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(data_dir.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"CH.DAT", "DEVICE.DAT", "EVAP.DAT", "SD.DAT"}));
  const std::string eight = run(input, 8);
  EXPECT_EQ(one, eight);
  testing::ScratchDir alone;
  std::istringstream lines(one);
  std::set<double> distances;
  int i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    ASSERT_LT(i, kCases);
    ASSERT_EQ(line, line_of_case_run(data_dir, alone.path(), testing::generated_case(i))) << "case " << i;
    const json parsed = json::parse(line);
    const json& contour = parsed["results"]["computations"][0]["contours"][0];
    if (contour["reached"] == true) distances.insert(contour["max_distance_m"].get<double>());
  }
  EXPECT_EQ(i, kCases);
  // The cases differ, so the order of the lines is really tested.
  EXPECT_GT(distances.size(), 50u);
}

// Every golden road and every shipped example as a batch line: the bytes of
// its run on its own (the line written from the results model, the run's
// results through the JSON tree).
TEST_F(BatchTest, EveryRoadAndExampleGivesTheLineOfItsCaseRun) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"tests/runs/case_files/roads", "data/examples"})
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KORVA_SOURCE_DIR) / folder))
      if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 12u);
  std::string input;
  std::vector<json> cases;
  for (const auto& f : files) {
    json c = parse_case_text(testing::read_file(f));
    c["id"] = f.stem().string();
    cases.push_back(c);
    input += c.dump() + "\n";
  }
  std::size_t failed = 0;
  const std::string out = run(input, 1, &failed);
  // The roads that print to a device other than the shipped DEVICE.DAT's
  // stop at its question in both runs.
  EXPECT_LE(failed, 2u) << out.substr(0, 600);
  EXPECT_EQ(run(input, 4), out);
  testing::ScratchDir alone;
  std::istringstream lines(out);
  std::size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    ASSERT_LT(i, cases.size());
    EXPECT_EQ(line, line_of_case_run(data_dir, alone.path(), cases[i])) << files[i];
  }
  EXPECT_EQ(i, cases.size());
}

// A batch case draws no screen, yet a refusal says what the screen showed,
// word for word as in a run that draws it.
TEST_F(BatchTest, RefusalsNameWhatTheDialogueShowedThoughNoScreenIsDrawn) {
  struct Change {
    int generated;
    const char* key;
    json value;
  };
  const Change changes[] = {
      {0, "weather.wind_speed", 200}, {1, "station", 9},
      {2, "release.type", 7},         {0, "chemical", 999},
      {3, "source.rate_units", 9},    {1, "dispersion.contours", 5},
      {1, "dispersion.level_1", -3},  {0, "weather.cloud_cover", 12},
      {2, "stack.mw_known", "maybe"}, {3, "release.time", "2599"},
      {0, "dispersion.option", 9},    {1, "source.amount", "lots"},
  };
  std::string input;
  std::vector<json> cases;
  for (const Change& c : changes) {
    json k = testing::generated_case(c.generated);
    k[c.key] = c.value;
    k["id"] = "refused" + std::to_string(cases.size());
    cases.push_back(k);
    input += k.dump() + "\n";
  }
  std::size_t failed = 0;
  const std::string out = run(input, 1, &failed);
  EXPECT_EQ(failed, cases.size());
  testing::ScratchDir alone;
  std::istringstream lines(out);
  std::size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    ASSERT_LT(i, cases.size());
    EXPECT_EQ(line, line_of_case_run(data_dir, alone.path(), cases[i]));
  }
  EXPECT_EQ(i, cases.size());
}

TEST_F(BatchTest, BadLinesGiveErrorLinesAndTheOthersRun) {
  const std::string good = testing::generated_case(0).dump();
  json windy = testing::generated_case(0);
  windy["id"] = "windy";
  windy["weather.wind_speed"] = 200;
  const std::string refused_wind = windy.dump();
  struct Row {
    std::string line;
    json id;
    json key;
    std::string message_part;
  };
  const std::vector<Row> rows = {
      // The 13th character is the first that cannot be JSON here.
      {"{\"id\": \"x\", oops}", nullptr, nullptr, "input line 2, column 13"},
      {"{\"id\": \"x\", \"answers\": [", nullptr, nullptr, "input line 4, column"},
      {"[1, 2]", nullptr, nullptr, "not a JSON object"},
      {"{\"answers\": []}", nullptr, "id", "has no id"},
      {"{\"id\": \"a/b\"}", "a/b", "id", "cannot name a folder"},
      {"{\"id\": \"..\"}", "..", "id", "no folder"},
      {"{\"id\": \"\"}", "", "id", "empty"},
      {"{\"id\": \"a\\u0001b\"}", "a\u0001b", "id", "cannot name a folder"},
      {"{\"id\": 2.5}", 2.5, "id", "string or a whole number"},
      {"{\"id\": \"typo\", \"station\": 5, \"wether.wind_speed\": 3}", "typo", "wether.wind_speed",
       "wether.wind_speed"},
      {refused_wind, "windy", "weather.wind_speed", "200"},
      // The reader of korva --case, with its refusals.
      {"{\"id\": \"big\", \"station\": 1e400}", nullptr, "station", "a number beyond the range"},
      {"{\"id\": " + std::string(400, '9') + "}", nullptr, "id", "a number beyond the range"},
      {"{\"id\": \"twice\", \"station\": 5, \"station\": 4}", nullptr, "station", "given twice"},
      {"{\"id\": \"nul\", \"station\": \"5\\u0000\"}", "nul", "station", "NUL"},
      {"{\"id\": \"" + std::string(2'000'000, 'k') + "\"}", std::string(200, 'k') + "... (2000000 bytes)", "id",
       "longer than 100"},
  };
  std::string input = good + "\n";
  for (const Row& r : rows) input += r.line + "\n\n";  // blank lines are no cases
  input += good + "\n";
  std::size_t failed = 0;
  const std::string out = run(input, 3, &failed);
  EXPECT_EQ(run(input, 1), out);  // one job runs in the reading thread
  const std::vector<json> lines = lines_of(out);
  ASSERT_EQ(lines.size(), rows.size() + 2);
  EXPECT_EQ(failed, rows.size());
  EXPECT_TRUE(lines.front().contains("results"));
  EXPECT_TRUE(lines.back().contains("results"));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const json& l = lines[i + 1];
    ASSERT_TRUE(l.contains("error")) << l.dump();
    EXPECT_EQ(l["id"], rows[i].id) << rows[i].line;
    EXPECT_EQ(l["error"]["key"], rows[i].key) << rows[i].line;
    const std::string message = l["error"]["message"];
    EXPECT_NE(message.find(rows[i].message_part), std::string::npos) << message;
  }
}

// One reader and one outcome: a faulty case names the same key with the same
// message in a batch line as korva --case gives for the same text as a file
// (the batch names its input line where the file names its line).
TEST_F(BatchTest, AFaultyCaseReadsAsKorvaCaseReadsIt) {
  json typical = testing::generated_case(0);
  typical.erase("id");
  // The answers of a case that runs, with one changed or left out.
  const auto answers = [&typical](const char* key, const json& value) {
    json changed = typical;
    if (value.is_null()) {
      changed.erase(key);
    } else {
      changed[key] = value;
    }
    return changed.dump().substr(1, changed.dump().size() - 2);
  };
  const std::vector<std::string> bodies = {
      "\"station\": 5, \"station\": 4",
      "\"station\": 1e400",
      "\"station\": 5, \"wether.wind_speed\": 3",
      "\"station\": \"5\\u0000\"",
      "\"station\": [5], oops",
      "\"station\": {\"number\": 5}",
      answers("weather.wind_speed", 200),
      answers("weather.cloud_cover", nullptr),
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.substr(0, 80));
    testing::ScratchDir dir;
    const std::filesystem::path file = dir.path() / "CASE.JSON";
    const std::string text = "{\"id\": \"x\", " + body + "}";
    std::ofstream(file, std::ios::binary) << text;
    CaseSettings cs;
    cs.settings = options.settings;
    cs.settings.work_dir = data_dir.path();
    cs.out_dir = dir.path() / "out";
    const CaseFileOutcome alone = run_case_file(file, cs);
    ASSERT_EQ(alone.status, 2);
    const std::vector<json> lines = lines_of(run(text + "\n", 1));
    ASSERT_EQ(lines.size(), 1u);
    const json& error = lines[0]["error"];
    EXPECT_EQ(error["key"], alone.error_key.empty() ? json() : json(alone.error_key));
    std::string message = error["message"];
    if (const std::size_t at = message.find("input line 1, column "); at != std::string::npos) message.erase(at, 6);
    EXPECT_EQ(message, alone.error_message);
  }
}

// What a case gave and did not use is in its result line, as korva --case
// says it on standard error.
TEST_F(BatchTest, AResultLineNotesWhatWasGivenButNeverAsked) {
  json c = testing::generated_case(0);
  // The generated case gives keys its road does not ask; without them the
  // line has no notes.
  const json first = lines_of(run(c.dump() + "\n", 1)).front();
  for (const json& note : first.value("notes", json::array())) {
    const std::string text = note;
    c.erase(text.substr(0, text.find(':')));
  }
  const std::string plain = run(c.dump() + "\n", 1);
  EXPECT_FALSE(lines_of(plain).front().contains("notes")) << plain.substr(0, 200);
  c["stack.height"] = 30;
  c["case.another"] = {"N", "N"};
  const std::vector<json> lines = lines_of(run(c.dump() + "\n", 1));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].contains("results")) << lines[0].dump().substr(0, 300);
  EXPECT_EQ(lines[0]["notes"], json({"case.another: 1 answer of the list (from answer 2 of 2) given but never asked",
                                     "stack.height: given but never asked"}));
}

TEST(CaseId, SafeFolderNames) {
  const std::vector<std::string> ok = {"a", "case-1_2.3", "x+y@z=1,2", "..a", std::string(100, 'k')};
  for (const std::string& id : ok) EXPECT_FALSE(id_refusal(id)) << id;
  const std::vector<std::string> bad = {"",    ".",     "..",   "a/b",     "/abs",     "a\\b",
                                        "a b", "tab\t", "nl\n", "del\x7f", "\xc3\xa9", std::string(101, 'k')};
  for (const std::string& id : bad) EXPECT_TRUE(id_refusal(id)) << id;
}

// The case run on its own as korva --case runs it, reading the data files
// of its working folder; its files go to `out`.
void run_alone(const testing::ScratchDir& data_dir, const std::filesystem::path& out, json case_file) {
  case_file.erase("id");
  CaseSettings cs;
  cs.settings = data_dir.settings();
  cs.settings.fixed_clock = "06-15-1992 14:30:00";
  cs.out_dir = out;
  EXPECT_EQ(run_case(case_file, cs).status, 0);
}

TEST_F(BatchTest, OutKeepsEachCasesFilesAsARunOnItsOwnWritesThem) {
  testing::ScratchDir out;
  options.out_dir = out.path();
  const json c = testing::generated_case(3);
  const json other = testing::generated_case(5);
  json windy = other;
  windy["id"] = "windy";
  windy["weather.wind_speed"] = 200;
  std::filesystem::create_directory(out.file("taken"));
  out.write("taken/KRV.DAT", "an earlier run");
  json taken = c;
  taken["id"] = "taken";
  const std::string input =
      c.dump() + "\n" + other.dump() + "\n" + c.dump() + "\n" + taken.dump() + "\n" + windy.dump() + "\n";
  const std::vector<json> lines = lines_of(run(input, 2));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].contains("results"));
  EXPECT_TRUE(lines[1].contains("results"));
  // The same id again would share the folder: refused, the first kept.
  EXPECT_EQ(lines[2]["error"]["key"], "id");
  EXPECT_NE(lines[2]["error"]["message"].get<std::string>().find("earlier case"), std::string::npos);
  // A folder from an earlier run is not written into.
  EXPECT_EQ(lines[3]["error"]["key"], "id");
  EXPECT_EQ(out.read("taken/KRV.DAT"), "an earlier run");
  // A case that fails leaves no folder behind.
  EXPECT_EQ(lines[4]["error"]["key"], "weather.wind_speed");
  EXPECT_FALSE(out.exists("windy"));
  // The same on one job, which runs in the reading thread.
  testing::ScratchDir out_one;
  options.out_dir = out_one.path();
  std::filesystem::create_directory(out_one.file("taken"));
  out_one.write("taken/KRV.DAT", "an earlier run");
  const std::vector<json> one = lines_of(run(input, 1));
  ASSERT_EQ(one.size(), lines.size());
  for (std::size_t i : {0, 1, 2, 4}) EXPECT_EQ(one[i], lines[i]);
  EXPECT_EQ(one[3]["error"]["key"], "id");
  EXPECT_EQ(out_one.read("case3/KRV.DAT"), out.read("case3/KRV.DAT"));

  // The files of the run on the shared data are those of a run on its own
  // that reads the data files.
  for (const json& k : {c, other}) {
    testing::ScratchDir alone;
    run_alone(data_dir, alone.path(), k);
    const std::filesystem::path kept = out.path() / k["id"].get<std::string>();
    for (const char* f :
         {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT", "RESULTS.JSON", "HAZARD.GEOJSON", "HAZARD.KML", "PLOT.SVG"})
      EXPECT_EQ(testing::read_file(kept / f), alone.read(f)) << k["id"] << " " << f;
  }
}

TEST_F(BatchTest, AMissingDataFileFailsEachCaseWithItsMessage) {
  std::filesystem::remove(data_dir.file("CH.DAT"));
  data = load_data_set(data_dir.path());
  std::size_t failed = 0;
  // A liquid spill and an instantaneous release pick their chemical from
  // CH.DAT (the stack case asks for no chemical).
  const std::string input = testing::generated_case(0).dump() + "\n" + testing::generated_case(1).dump() + "\n";
  const std::vector<json> lines = lines_of(run(input, 2, &failed));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(failed, 2u);
  for (const json& l : lines)
    EXPECT_NE(l["error"]["message"].get<std::string>().find("CH.DAT: the file is missing"), std::string::npos)
        << l.dump();
}

}  // namespace
}  // namespace korva
