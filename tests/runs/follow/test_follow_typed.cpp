// A case followed through a feed writes what the same case typed with the
// equivalent change-menu answers writes: the report, the contour file and
// the print file, byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include "runs/case_files/case_fixture.h"
#include "runs/follow/follower.h"
#include "runs/follow/observation_answers.h"

namespace korva::follow {
namespace {

using korva::testing::ScratchDir;
namespace fs = std::filesystem;

struct Weather {
  float temperature_c, wind_from_deg, wind_speed_m_s, cloud_cover;
  int cloud_type;
  float sd;  // 0: not in the feed
};

struct TypedCase {
  const char* name;
  const char* example;
  std::vector<std::string> drop_keys;  // the example's own change answers
  int units;
  const char* offset;      // the station's local standard time as an ISO offset
  const char* first_time;  // LST of the first observation, HH:MM on 06-15-1992
  bool elapsed;            // the hazard depends on the elapsed time
  bool asks_cloud_type;
  bool asks_sd;
  bool printer;
  int step_min;       // minutes between observations
  const char* extra;  // answers put over the example's (JSON)
};

const TypedCase kCases[] = {
    {"continuous liquid, metric",
     "continuous_liquid_spill.json",
     {},
     1,
     "+01:00",
     "14:40",
     false,
     true,
     false,
     false,
     5,
     "{}"},
    {"continuous gas, English, printer",
     "gas_leak.json",
     {"dispersion.change", "dispersion.change_code"},
     2,
     "-05:00",
     "09:20",
     false,
     true,
     false,
     true,
     5,
     R"({"start.printer": "Y", "start.screen_dump": 1})"},
    // Levels low enough to be reached by every computation: the question
    // after a level out of reach is another one.
    {"instantaneous, English",
     "instantaneous_release.json",
     {},
     2,
     "-07:00",
     "14:36",
     true,
     true,
     false,
     false,
     1,
     R"({"dispersion.level_1": 0.02, "dispersion.level_2": 0.01})"},
    {"stack at night across midnight, metric, with sd",
     "stack_plume.json",
     {},
     1,
     "-06:00",
     "23:35",
     false,
     false,
     true,
     false,
     5,
     R"({"dispersion.level_1": 0.001})"},
};

std::vector<Weather> front(int n) {
  std::vector<Weather> w;
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i);
    w.push_back({18.0f - 0.5f * f, std::fmod(200.0f + 9.0f * f, 360.0f), 5.5f - 0.4f * f, 3.0f + 0.5f * f,
                 i < 5 ? 2 : 3, 8.0f + f});
  }
  return w;
}

// "HH:MM" plus minutes, with the day: (MM-DD-YYYY, HHMM, ISO date part).
struct Clock {
  std::string date, hhmm, iso_date, iso_time;
};
Clock at(const char* first, int plus_min) {
  const int m = std::stoi(std::string(first).substr(0, 2)) * 60 + std::stoi(std::string(first).substr(3)) + plus_min;
  const int day = 15 + m / 1440, in_day = m % 1440;
  char hhmm[32], iso_time[32], date[32], iso_date[32];
  std::snprintf(hhmm, sizeof hhmm, "%02d%02d", in_day / 60, in_day % 60);
  std::snprintf(iso_time, sizeof iso_time, "%02d:%02d", in_day / 60, in_day % 60);
  std::snprintf(date, sizeof date, "06-%02d-1992", day);
  std::snprintf(iso_date, sizeof iso_date, "1992-06-%02d", day);
  return {date, hhmm, iso_date, iso_time};
}

nlohmann::json list_of(const nlohmann::json& first, const std::vector<std::string>& then) {
  nlohmann::json l = nlohmann::json::array({first});
  for (const std::string& t : then) l.push_back(t);
  return l;
}

class FollowedAsTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(FollowedAsTyped, SameFilesByteForByte) {
  const TypedCase& c = GetParam();
  ScratchDir dir;
  korva::testing::copy_data_files(dir);
  nlohmann::json doc = parse_case_text(
      korva::testing::read_file(korva::testing::source_path("data/examples/" + std::string(c.example))));
  for (const std::string& k : c.drop_keys) doc.erase(k);
  if (doc["weather.temperature"].is_array()) doc["weather.temperature"] = doc["weather.temperature"][0];
  doc.update(nlohmann::json::parse(c.extra));

  const std::vector<Weather> weather = front(10);
  std::ostringstream feed;
  std::vector<std::string> dates, times, temps, dirs, speeds, covers, types, sds, elapsed;
  const auto release_lst = release_lst_minutes(doc["release.date"], doc["release.time"]);
  for (int i = 0; i < 10; ++i) {
    const Weather& w = weather[i];
    // Minutes apart, and one observation 30 s after a whole minute: the
    // typed time is the minute.
    const Clock k = at(c.first_time, c.step_min * i);
    const std::string seconds = i == 3 ? ":30" : ":00";
    feed << "{\"time\":\"" << k.iso_date << "T" << k.iso_time << seconds << c.offset << "\""
         << ",\"temperature_c\":" << typed_number(w.temperature_c)
         << ",\"wind_from_deg\":" << typed_number(w.wind_from_deg)
         << ",\"wind_speed_m_s\":" << typed_number(w.wind_speed_m_s)
         << ",\"cloud_cover_eighths\":" << typed_number(w.cloud_cover) << ",\"cloud_type\":" << w.cloud_type
         << (c.asks_sd ? ",\"wind_sd_deg\":" + typed_number(w.sd) : "") << "}\n";
    dates.push_back(k.date);
    times.push_back(k.hhmm);
    const bool en = c.units == 2;
    temps.push_back(typed_number(en ? w.temperature_c * 1.8f + 32.0f : w.temperature_c));
    dirs.push_back(typed_number(w.wind_from_deg));
    speeds.push_back(typed_number(en ? w.wind_speed_m_s / 0.51479f : w.wind_speed_m_s));
    covers.push_back(typed_number(w.cloud_cover));
    types.push_back(std::to_string(w.cloud_type));
    sds.push_back(typed_number(w.sd));
    const auto obs = release_lst_minutes(k.date, k.hhmm);
    elapsed.push_back(std::to_string(*obs - *release_lst));
  }
  dir.write("feed.jsonl", feed.str());

  FollowOptions o;
  o.case_doc = doc;
  o.feed = dir.file("feed.jsonl").string();
  o.once = true;
  o.settings = dir.settings();
  o.out_dir = dir.file("followed");
  std::ostringstream summaries, errors;
  o.summaries = &summaries;
  o.errors = &errors;
  const FollowOutcome f = run_follow(o);
  ASSERT_EQ(f.status, 0) << f.message;
  EXPECT_EQ(f.observations_applied, 10);
  EXPECT_EQ(errors.str(), "");
  std::istringstream lines(summaries.str());
  int summary_lines = 0;
  for (std::string l; std::getline(lines, l);) ++summary_lines;
  EXPECT_EQ(summary_lines, 11);  // the case's own computation and one per observation

  // The same case typed: the change questions answered in turn.
  nlohmann::json typed = doc;
  const int changes = c.elapsed ? 20 : 10;
  typed["dispersion.change"] = nlohmann::json::array();
  for (int i = 0; i < changes; ++i) typed["dispersion.change"].push_back("Y");
  typed["dispersion.change"].push_back("N");
  typed["dispersion.change_code"] = nlohmann::json::array();
  for (int i = 0; i < 10; ++i) {
    typed["dispersion.change_code"].push_back(1);
    if (c.elapsed) typed["dispersion.change_code"].push_back(4);
  }
  typed["release.differs"] = "Y";
  typed["release.date"] = list_of(doc["release.date"], dates);
  typed["release.time"] = list_of(doc["release.time"], times);
  typed["weather.temperature"] = list_of(doc["weather.temperature"], temps);
  typed["weather.wind_direction"] = list_of(doc["weather.wind_direction"], dirs);
  typed["weather.wind_speed"] = list_of(doc["weather.wind_speed"], speeds);
  typed["weather.cloud_cover"] = list_of(doc["weather.cloud_cover"], covers);
  if (c.asks_cloud_type) typed["weather.cloud_type"] = list_of(doc["weather.cloud_type"], types);
  if (c.asks_sd) typed["weather.sd"] = list_of(doc["weather.sd"], sds);
  if (c.elapsed) typed["dispersion.elapsed_time"] = list_of(doc["dispersion.elapsed_time"], elapsed);
  CaseSettings cs = korva::testing::case_settings(dir);
  cs.out_dir = dir.file("typed");
  const CaseFileOutcome t = run_case(typed, cs);
  ASSERT_EQ(t.status, 0) << t.error_message;
  EXPECT_TRUE(t.unused_keys.empty());

  int compared = 0;
  for (const char* name : {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT", "HAZARD.KML"}) {
    const bool in_typed = fs::exists(dir.file("typed") / name);
    ASSERT_EQ(fs::exists(dir.file("followed") / name), in_typed) << name;
    if (!in_typed) continue;
    ++compared;
    // The map keeps each computation's own release time (and so its valid
    // time); the typed case's gives them all the last one.  Everything
    // else is the same.
    const auto comparable = [&](const fs::path& p) {
      std::string kept;
      std::istringstream in(korva::testing::read_file(p));
      for (std::string l; std::getline(in, l);)
        if (std::string_view(name) != "HAZARD.KML" ||
            (l.find("<when>") == std::string::npos && l.find("\"release_time") == std::string::npos &&
             l.find("\"release_date") == std::string::npos && l.find("\"valid_time") == std::string::npos))
          kept += l + "\n";
      return kept;
    };
    EXPECT_EQ(comparable(dir.file("followed") / name), comparable(dir.file("typed") / name)) << name;
  }
  EXPECT_EQ(compared, 3);  // the report (KRV.DAT or the print file), CONCXY.DAT and the map
  // The report holds each observation's time.
  const std::string report = korva::testing::read_file(dir.file("followed") / (c.printer ? "PRINTER.TXT" : "KRV.DAT"));
  EXPECT_NE(report.find("TIME: " + times.back() + " LST"), std::string::npos);
  EXPECT_EQ(report.find("IS TOO HIGH"), std::string::npos) << "a level out of reach: the typed answers differ";
  EXPECT_FALSE(fs::exists(dir.file("followed") / "feed.jsonl"));
  for (const auto& e : fs::directory_iterator(dir.file("followed")))
    EXPECT_EQ(e.path().filename().string().rfind(".korva-follow-", 0), std::string::npos) << "scratch left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowedAsTyped, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TypedCase>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

}  // namespace
}  // namespace korva::follow

namespace korva::follow {
namespace {

// A level that goes out of reach asks its own change question in the middle
// of the computation: the follower answers it and the published files hold
// that computation too.
TEST(FollowedLevelOutOfReach, IsFollowedAndPublished) {
  ScratchDir dir;
  korva::testing::copy_data_files(dir);
  const nlohmann::json doc = parse_case_text(
      korva::testing::read_file(korva::testing::source_path("data/examples/instantaneous_release.json")));
  // The cloud passes: an hour on, neither level is reached any more.
  dir.write("feed.jsonl",
            "{\"time\":\"1992-06-15T14:40:00-07:00\"}\n{\"time\":\"1992-06-15T15:30:00-07:00\"}\n"
            "{\"time\":\"1992-06-15T15:35:00-07:00\",\"wind_from_deg\":200}\n");
  FollowOptions o;
  o.case_doc = doc;
  o.feed = dir.file("feed.jsonl").string();
  o.once = true;
  o.settings = dir.settings();
  o.out_dir = dir.file("out");
  std::ostringstream summaries;
  o.summaries = &summaries;
  // What the output folder holds each time the files are published.
  std::vector<std::size_t> published;
  o.on_published = [&] {
    published.push_back(
        nlohmann::json::parse(korva::testing::read_file(dir.file("out") / "RESULTS.JSON"))["computations"].size());
  };
  const FollowOutcome f = run_follow(o);
  ASSERT_EQ(f.status, 0) << f.message;
  EXPECT_EQ(f.observations_applied, 3);
  EXPECT_EQ(published, (std::vector<std::size_t>{1, 3, 5, 7, 7}));
  const std::string report = korva::testing::read_file(dir.file("out") / "KRV.DAT");
  EXPECT_NE(report.find("IS TOO HIGH"), std::string::npos);
  std::string last;
  std::istringstream lines(summaries.str());
  for (std::string l; std::getline(lines, l);) last = l;
  const nlohmann::json r = nlohmann::json::parse(korva::testing::read_file(dir.file("out") / "RESULTS.JSON"));
  // Each observation: code 1, then code 4 with the elapsed time.
  EXPECT_EQ(r["computations"].size(), 7u);
  EXPECT_EQ(nlohmann::json::parse(last)["computation"], 7);
  EXPECT_EQ(r["computations"].back()["elapsed_time_min"], 65);
  EXPECT_EQ(r["computations"].back()["observation_time"], "1992-06-15T15:35:00-07:00");
  EXPECT_EQ(r["computations"].back()["wind_from_deg"], 200);
}

}  // namespace
}  // namespace korva::follow
