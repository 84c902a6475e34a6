// korva --record: a case typed once and replayed.  Every golden road typed
// through --record (piped) and replayed with --case gives the typed run's
// KRV.DAT, CONCXY.DAT and PRINTER.TXT byte for byte; refused answers and
// back-ups leave the road the case finally took.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "runs/case_files/case_fixture.h"
#include "runs/case_files/case_recorder.h"
#include "system/road_scripts.h"

namespace korva::testing {
namespace {

const char* const kCompared[] = {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT"};

struct Typed {
  int status = -1;
  std::string err;
};

// korva with the answers piped in, as a user pipes a typed case.
Typed type_answers(const ScratchDir& dir, const std::vector<std::string>& answers, const std::string& clock,
                   const std::string& args) {
  std::string input;
  for (const std::string& a : answers) input += a + "\n";
  write_bytes(dir.file("answers.txt"), input);
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && KORVA_DIR=. KORVA_CONSOLE=plain KORVA_PAUSE_MS=0 KORVA_PRINT_FILE=PRINTER.TXT "
                          "KORVA_CLOCK='" +
                          clock + "' '" + KORVA_BINARY_DIR + "/korva' " + args +
                          " <answers.txt >screen.txt 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stderr.txt")};
}

// Records the answers in a folder of their own, replays the recorded case in
// another and expects the same files from both; returns the case file.
nlohmann::json record_and_replay(const system_test::Script& road, const std::vector<std::string>& answers) {
  ScratchDir typed;
  copy_data_files(typed);
  if (!road.device.empty()) typed.write("DEVICE.DAT", road.device);
  const Typed t = type_answers(typed, answers, road.clock, "--record case.json");
  EXPECT_EQ(t.status, 0) << t.err;
  if (t.status != 0) return nullptr;
  const nlohmann::json doc = parse_case_text(typed.read("case.json"));

  ScratchDir replay;
  copy_data_files(replay);
  if (!road.device.empty()) replay.write("DEVICE.DAT", road.device);
  CaseSettings cs = case_settings(replay);
  cs.settings.fixed_clock = road.clock;
  const CaseFileOutcome o = run_case(doc, cs);
  EXPECT_EQ(o.status, 0) << o.error_message << "\n" << doc.dump(1);
  EXPECT_TRUE(o.unused_keys.empty()) << o.unused_keys.front();
  for (const char* name : kCompared) {
    EXPECT_EQ(typed.exists(name), replay.exists(name)) << name;
    EXPECT_EQ(replay.read(name), typed.read(name)) << name;
  }
  return doc;
}

const system_test::Script& road_named(const std::string& name) {
  for (const auto& r : system_test::road_scripts())
    if (r.name == name) return r;
  throw std::runtime_error("no road " + name);
}

TEST(RecordedCase, EveryGoldenRoadReplaysToTheSameFiles) {
  for (const auto& road : system_test::road_scripts()) {
    SCOPED_TRACE(road.name);
    const nlohmann::json doc = record_and_replay(road, road.answers);
    ASSERT_TRUE(doc.is_object());
    // The typed run itself is the golden road.
    ScratchDir dir;
    copy_data_files(dir);
    if (!road.device.empty()) dir.write("DEVICE.DAT", road.device);
    CaseSettings cs = case_settings(dir);
    cs.settings.fixed_clock = road.clock;
    ASSERT_EQ(run_case(doc, cs).status, 0);
    for (const char* name : kCompared) {
      const auto golden = source_path("tests/system/golden/" + road.name + "." + name);
      if (std::filesystem::exists(golden)) {
        EXPECT_EQ(dir.read(name), read_file(golden)) << name;
      }
    }
  }
}

// The typical road typed with a refused text, a refused wind speed and a
// back-up from the weather confirmation to the wind speed: the case file is
// the one of the road typed without them.
TEST(RecordedCase, RefusedAnswersAndBackUpsLeaveTheRoadTaken) {
  const auto& road = road_named("typical_liquid_spill");
  std::vector<std::string> answers = road.answers;
  // "20", "270", "3", "" are temperature, direction, wind speed, confirmation.
  const auto at = std::find(answers.begin(), answers.end(), "270");
  ASSERT_NE(at, answers.end());
  const std::size_t speed = static_cast<std::size_t>(at - answers.begin()) + 1;
  ASSERT_EQ(answers[speed], "3");
  answers.insert(answers.begin() + static_cast<long>(speed), {"abc", "200"});
  answers.insert(answers.begin() + static_cast<long>(speed) + 3, {"999", "3"});
  const nlohmann::json varied = record_and_replay(road, answers);
  const nlohmann::json plain = record_and_replay(road, road.answers);
  EXPECT_EQ(varied, plain);
  EXPECT_EQ(varied.value("weather.wind_speed", nlohmann::json()), 3);
}

// A back-up over questions whose answers were already reported (999 at the
// spill-site roughness goes back to the inversion question; the summary and
// the stability are reported again) cannot be dropped without changing the
// report: the answers stay as typed and the replay writes what was typed.
TEST(RecordedCase, BackUpOverReportedLinesReplaysAsTyped) {
  const auto& road = road_named("typical_liquid_spill");
  std::vector<std::string> answers = road.answers;
  // "8", "3" are cloud cover and type; then dry, no inversion, confirmed,
  // and the spill-site roughness "3".
  const auto cloud = std::find(answers.begin(), answers.end(), "8");
  ASSERT_NE(cloud, answers.end());
  const auto at = cloud + 5;
  ASSERT_EQ(*at, "3");
  answers.insert(at, {"999", "", ""});  // back to the inversion question, no inversion, confirmed
  const nlohmann::json doc = record_and_replay(road, answers);
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc.value("weather.spill_roughness", nlohmann::json()), nlohmann::json::array({999, 3}));
  EXPECT_EQ(doc.value("weather.inversion", nlohmann::json()), nlohmann::json::array({"", ""}));
}

TEST(RecordedCase, AnswersKeptByKey) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> asked;  // key, typed line
    const char* expected;
  };
  const Case cases[] = {
      {"numbers that read back as typed are numbers, other answers strings",
       {{"station", "5"},
        {"release.time", "0117"},
        {"source.rate", "1.5"},
        {"release.differs", "y"},
        {"source.amount", "2D2"},
        {"weather.temperature", "-0"}},
       R"({"station":5,"release.time":"0117","source.rate":1.5,"release.differs":"y","source.amount":"2D2",)"
       R"("weather.temperature":"-0"})"},
      {"ENTER however typed is the empty answer; a line is kept as typed",
       {{"weather.confirm", "   "}, {"weather.wet", " ,N"}, {"chemical.name", "ACID, X\r"}},
       R"({"weather.confirm":"","weather.wet":"","chemical.name":"ACID, X"})"},
      {"the same question at once: the answer before was refused",
       {{"weather.wind_speed", "abc"},
        {"weather.wind_speed", "200"},
        {"weather.wind_speed", "3"},
        {"weather.confirm", ""}},
       R"({"weather.wind_speed":3,"weather.confirm":""})"},
      {"a paging prompt answered with ENTER goes on to its next page",
       {{"chemical.more", ""}, {"chemical.more", "x"}, {"chemical.more", "15"}},
       R"({"chemical.more":["",15]})"},
      {"a back-up drops the answers from the question it returns to",
       {{"weather.wind_speed", "3"}, {"weather.confirm", "999"}, {"weather.wind_speed", "4"}, {"weather.confirm", ""}},
       R"({"weather.wind_speed":4,"weather.confirm":""})"},
      {"a 999 followed by a question not asked before is kept",
       {{"dispersion.level_1", "999"}, {"dispersion.level_2", "1"}},
       R"({"dispersion.level_1":999,"dispersion.level_2":1})"},
      {"a back-up does not reach into the case before",
       {{"weather.wind_speed", "3"},
        {"case.another", "Y"},
        {"station", "2"},
        {"release.differs", "999"},
        {"weather.wind_speed", "5"}},
       R"({"weather.wind_speed":[3,5],"case.another":"Y","station":2,"release.differs":999})"},
      {"a question asked again later takes a list",
       {{"dispersion.option", "2"}, {"point.choice", "O"}, {"dispersion.option", "3"}, {"point.choice", "Q"}},
       R"({"dispersion.option":[2,3],"point.choice":["O","Q"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseRecorder r;
    for (const auto& [key, typed] : c.asked) r.answered(key, typed);
    EXPECT_EQ(r.case_file().dump(), c.expected);
  }
}

TEST(RecordedCase, NothingWrittenWhenTheCaseDoesNotEnd) {
  const auto& road = road_named("typical_liquid_spill");
  ScratchDir dir;
  copy_data_files(dir);
  dir.write("DEVICE.DAT", road.device);
  write_bytes(dir.file("case.json"), "{\"station\": 1}\n");
  const std::vector<std::string> half(road.answers.begin(), road.answers.begin() + 6);
  const Typed t = type_answers(dir, half, road.clock, "--record case.json");
  EXPECT_EQ(t.status, 3);
  EXPECT_NE(t.err.find("case.json was not written"), std::string::npos) << t.err;
  EXPECT_EQ(dir.read("case.json"), "{\"station\": 1}\n");

  ScratchDir other;
  copy_data_files(other);
  const Typed nowhere = type_answers(other, road.answers, road.clock, "--record no/such/folder/case.json");
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_NE(nowhere.err.find("no case file can be written there"), std::string::npos) << nowhere.err;
  EXPECT_FALSE(other.exists("KRV.DAT"));  // refused before the dialogue
}

}  // namespace
}  // namespace korva::testing
