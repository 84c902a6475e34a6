// Case files that cannot be run: status 2, one message naming the key (or
// the line and column of invalid JSON), and the output folder as it was.
#include <gtest/gtest.h>

#include <map>

#include "runs/case_files/case_answers.h"
#include "runs/case_files/case_fixture.h"

namespace korva::testing {
namespace {

struct Fault {
  const char* name;
  nlohmann::json changes;         // merged into the typical case; a null value removes the key
  std::string key;                // the key the message must name
  std::vector<std::string> said;  // parts of the message
};

std::map<std::string, std::string> folder_contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    files[e.path().lexically_relative(dir).string()] = e.is_regular_file() ? read_file(e.path()) : "";
  return files;
}

TEST(CaseFileFaults, EndTheRunWithOneMessageAndWriteNothing) {
  const std::vector<Fault> faults = {
      {"misspelled key",
       {{"weather.wind_sped", 3}, {"weather.wind_speed", nullptr}},
       "weather.wind_sped",
       {"no question has this key", "did you mean weather.wind_speed?"}},
      {"refused wind speed",
       {{"weather.wind_speed", 200}},
       "weather.wind_speed",
       {"the answer 200 was refused", "WIND SPEED(M/S)?", "the question takes A NUMBER OF AT MOST 100 (M/S)"}},
      {"refused menu code",
       {{"release.type", 4}},
       "release.type",
       {"the answer 4 was refused",
        "takes 1 (CONTINUOUS RELEASE), 2 (INSTANTANEOUS RELEASE) OR 3 (CONTINUOUS BUOYANT PLUME(STACK))"}},
      {"refused date",
       {{"release.differs", "Y"}, {"release.date", "06-45-1992"}, {"release.time", "1200"}},
       "release.date",
       {"the answer 06-45-1992 was refused", "TRY AGAIN-INVALID DAY OF MONTH",
        "takes A DATE MM-DD-YYYY: A WHOLE DAY BELOW 32 AND A WHOLE MONTH BELOW 13"}},
      {"missing wind speed",
       {{"weather.wind_speed", nullptr}},
       "weather.wind_speed",
       {"has no default; the case file needs this key", "takes A NUMBER OF AT MOST 100 (M/S)"}},
      {"missing temperature",
       {{"weather.temperature", nullptr}},
       "weather.temperature",
       {"has no default", "takes A NUMBER ABOVE -40.16 AND BELOW 49.84 (C)"}},
      {"missing wind direction",
       {{"weather.wind_direction", nullptr}},
       "weather.wind_direction",
       {"has no default", "takes A NUMBER FROM 0 TO 360"}},
      // Not the branch of a chemical not on the list.
      {"missing chemical", {{"chemical", nullptr}}, "chemical", {"has no default", "R (THE LIST AGAIN)"}},
      {"date asked for and missing",
       {{"release.differs", true}},
       "release.date",
       {"ENTER DATE (MM-DD-YYYY)", "has no default", "takes A DATE MM-DD-YYYY"}},
      {"list of dates that runs out",
       {{"release.differs", "Y"},
        {"release.date", {"06-15-1992"}},
        {"release.time", "1200"},
        {"release.confirm", {"N"}}},
       "release.date",
       {"the list of answers ran out and the question has no default"}},
      // The dialogue asks "CHANGE ANYTHING" before asking this again.
      {"yes/no answer refused before another question",
       {{"case.another", "maybe"}},
       "case.another",
       {"the answer maybe was refused", "takes Y OR N (OR y, n); ENTER: N; 999 BACKS UP"}},
      {"NUL inside a string", {{"station", std::string("5\0", 2)}}, "station", {"NUL"}},
      {"station no record carries",
       {{"station", 99}},
       "station",
       {"the answer 99 was refused", "STATION NUMBER IS INCORRECT--TRY AGAIN"}},
      {"missing required key",
       {{"station", nullptr}},
       "station",
       {"has no default; the case file needs this key", "takes A WHOLE NUMBER FROM 1 TO 5 (A STATION LISTED)"}},
      {"list that runs out", {{"station", nlohmann::json::array()}}, "station", {"the list of answers ran out"}},
      {"refused contour level",
       {{"dispersion.plot_limit", "N"},
        {"dispersion.units", 1},
        {"dispersion.contours", 1},
        {"dispersion.level_1", -4}},
       "dispersion.level_1",
       {"the answer -4 was refused", "CONC. CAN NOT BE NEGATIVE--TRY AGAIN"}},
      {"refused yes/no answer",
       {{"release.differs", "maybe"}},
       "release.differs",
       {"the answer maybe was refused", "takes Y OR N"}},
      {"value of another type", {{"station", {{"number", 5}}}}, "station", {"an answer is a string"}},
      {"list of lists", {{"station", {{1}, {2}}}}, "station", {"a list holds"}},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    ScratchDir dir;
    copy_data_files(dir);
    const std::filesystem::path out = dir.path() / "out";
    std::filesystem::create_directory(out);
    write_bytes(out / "KRV.DAT", "AN EARLIER REPORT\r\n");
    const auto before = folder_contents(out);
    nlohmann::json doc = typical_case();
    for (const auto& [k, v] : f.changes.items()) {
      if (v.is_null()) {
        doc.erase(k);
      } else {
        doc[k] = v;
      }
    }
    CaseSettings cs = case_settings(dir);
    cs.out_dir = out;
    const CaseFileOutcome o = run_case(doc, cs);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.error_key, f.key);
    for (const std::string& part : f.said) EXPECT_NE(o.error_message.find(part), std::string::npos) << o.error_message;
    EXPECT_NE(o.error_message.rfind(f.key, 0), std::string::npos) << o.error_message;
    EXPECT_EQ(o.error_message.find('\n'), std::string::npos);
    EXPECT_EQ(folder_contents(out), before);
  }
}

// A refusal is what the dialogue says, not a question asked twice in a row:
// "T" (a new time) for a leak that goes on has no time to ask, and the menu
// comes again at once; a choice the menu refuses is named with the menu the
// screen shows again.
TEST(CaseFileFaults, AMenuAskedAgainAfterATakenAnswerIsNoRefusal) {
  struct Run {
    const char* name;
    nlohmann::json choices;
    int status;
    std::vector<std::string> said;
  };
  const Run runs[] = {
      {"a new time, then quit", {"T", "t", "Q"}, 0, {}},
      {"a choice refused",
       {"T", "X"},
       2,
       {"point.choice (\"ENTER CHOICE\"): the answer X was refused: \"WOULD YOU LIKE TO / CHANGE TIME?",
        "the question takes CHANGE TIME? (T)"}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    ScratchDir dir;
    copy_data_files(dir);
    nlohmann::json doc = typical_case();
    doc["dispersion.option"] = 2;
    doc["point.height"] = 2;
    doc["point.downwind"] = 500;
    doc["point.crosswind"] = 0;
    doc["point.choice"] = run.choices;
    const CaseFileOutcome o = run_case(doc, case_settings(dir));
    EXPECT_EQ(o.status, run.status) << o.error_message;
    EXPECT_TRUE(o.notes.empty()) << o.notes.front();
    if (run.status == 0) continue;
    EXPECT_EQ(o.error_key, "point.choice");
    for (const std::string& part : run.said)
      EXPECT_NE(o.error_message.find(part), std::string::npos) << o.error_message;
  }
}

TEST(CaseFileFaults, InvalidJsonNamesLineAndColumn) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"{\"station\": 5,\n  \"release.type\": 1\n  \"chemical\": 10}\n", "line 3, column"},
      {"{\"station\": 5,\n\n\n    }", "line 4, column 5"},
      {"", "line 1, column 1"},
  };
  for (const auto& [text, where] : texts) {
    SCOPED_TRACE(text);
    try {
      (void)parse_case_text(text);
      ADD_FAILURE() << "parsed";
    } catch (const CaseFileError& e) {
      EXPECT_EQ(e.key(), "");
      EXPECT_NE(std::string(e.what()).find("invalid JSON at " + where), std::string::npos) << e.what();
      // The parser's words whole, without its own tag and place.
      EXPECT_NE(std::string(e.what()).find(": syntax error while parsing "), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
    }
  }
}

// A number no double holds is the case file's fault, named by its key: not
// an exception that ends korva.
TEST(CaseFileFaults, ANumberBeyondDoubleRangeIsRefusedNamingItsKey) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"{\"station\": 1e400}", "station"},
      {"{\"station\": 5, \"weather.wind_speed\": -1E309}", "weather.wind_speed"},
      {"{\"source.rate\": [1, " + std::string(400, '9') + "]}", "source.rate"},
  };
  for (const auto& [text, key] : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    try {
      (void)parse_case_text(text);
      ADD_FAILURE() << "parsed";
    } catch (const CaseFileError& e) {
      EXPECT_EQ(e.key(), key);
      EXPECT_EQ(std::string(e.what()).rfind(key + ": a number beyond the range a case file holds (number overflow", 0),
                0u)
          << e.what();
    }
  }
}

// Names the file gives are shown as the screen shows them, and cut.
TEST(CaseFileFaults, AnUnknownKeyIsShownSafely) {
  const std::string name = "\x1b]2;x\x07" + std::string(1'000'000, 'k');
  try {
    CaseAnswers a(nlohmann::json{{name, 1}});
    ADD_FAILURE() << "taken";
  } catch (const CaseFileError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.find('\x1b'), std::string::npos);
    EXPECT_EQ(m.find('\x07'), std::string::npos);
    EXPECT_NE(m.find("no question has this key"), std::string::npos);
    EXPECT_LT(m.size(), 1000u);
  }
}

TEST(CaseFileFaults, AKeyGivenTwiceIsRefused) {
  try {
    (void)parse_case_text("{\"station\": 5, \"chemical\": 10, \"station\": 4}");
    ADD_FAILURE() << "parsed";
  } catch (const CaseFileError& e) {
    EXPECT_EQ(e.key(), "station");
    EXPECT_NE(std::string(e.what()).find("given twice"), std::string::npos) << e.what();
  }
  // The same name inside a nested value is no question key.
  EXPECT_NO_THROW((void)parse_case_text("{\"comment\": {\"a\": 1}, \"a\": 2}"));
}

TEST(CaseFileFaults, ACaseFileIsAnObject) {
  ScratchDir dir;
  copy_data_files(dir);
  const CaseFileOutcome o = run_case(nlohmann::json::array({1, 2}), case_settings(dir));
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.error_message.find("JSON object"), std::string::npos);
}

// A data file fault is the run's, not the case file's: status 2 without a
// key, and still nothing written.
TEST(CaseFileFaults, MissingDataFileNamesTheFile) {
  ScratchDir dir;
  copy_data_files(dir);
  std::filesystem::remove(dir.file("SD.DAT"));
  const CaseFileOutcome o = run_case(typical_case(), case_settings(dir));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.error_key, "");
  EXPECT_NE(o.error_message.find("SD.DAT"), std::string::npos) << o.error_message;
  EXPECT_FALSE(dir.exists("KRV.DAT"));
}

// Keys that are known but that this case never asks are reported, and the
// case still runs.
TEST(CaseFileFaults, KeysNeverAskedAreReported) {
  ScratchDir dir;
  copy_data_files(dir);
  nlohmann::json doc = typical_case();
  doc["stack.height"] = 30;
  doc["dispersion.contours"] = 2;
  doc["case.another"] = {"N", "Y", "Y"};
  const CaseFileOutcome o = run_case(doc, case_settings(dir));
  ASSERT_EQ(o.status, 0) << o.error_message;
  EXPECT_EQ(o.unused_keys, (std::vector<std::string>{"dispersion.contours", "stack.height"}));
  EXPECT_EQ(o.notes, (std::vector<std::string>{
                         "case.another: 2 answers of the list (from answer 2 of 3) given but never asked",
                         "dispersion.contours: given but never asked",
                         "stack.height: given but never asked",
                     }));
}

}  // namespace
}  // namespace korva::testing
