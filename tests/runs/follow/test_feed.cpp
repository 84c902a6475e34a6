// The feed's lines and the answers an observation gives.
#include <gtest/gtest.h>

#include "runs/follow/feed.h"
#include "runs/follow/observation_answers.h"

namespace korva::follow {
namespace {

TEST(IsoTime, OffsetsAndFaults) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> seconds;
  };
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"1970-01-01T01:00:00+01:00", 0},
      {"1970-01-01T00:00:00-0130", 5400},
      {"1969-12-31T23:00-01", 0},
      {"2024-02-29T12:00:00.75Z", 1709208000},
      {"2027-01-03 14:30:00z", 1798986600},
      {"2023-02-29T12:00:00Z", std::nullopt},  // not a leap year
      {"2027-01-03T14:30:00", std::nullopt},   // no offset
      {"2027-01-03T24:00:00Z", std::nullopt},
      {"2027-01-03T14:30:00Z junk", std::nullopt},
      {"2027-1-03T14:30:00Z", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_iso_time(c.text), c.seconds) << c.text;
}

TEST(FeedLines, JsonFieldsMissingValuesAndFaults) {
  const ParsedLine ok = parse_json_observation(
      R"({"time":"2027-01-03T14:30:00Z","wind_speed_m_s":3.5,"wind_from_deg":280,"temperature_c":-2,)"
      R"("cloud_type":3,"inversion_base_m":null,"wind_sd_deg":null})");
  const auto& o = std::get<Observation>(ok);
  EXPECT_EQ(o.wind_speed_m_s, 3.5f);
  EXPECT_EQ(o.wind_from_deg, 280.0f);
  EXPECT_EQ(o.temperature_c, -2.0f);
  EXPECT_EQ(o.cloud_type, 3);
  EXPECT_FALSE(o.cloud_cover_eighths);
  EXPECT_FALSE(o.wind_sd_deg);     // null: missing
  EXPECT_TRUE(o.inversion_given);  // null: no inversion
  EXPECT_FALSE(o.inversion_base_m);

  struct Bad {
    const char* line;
    const char* field;
  };
  const Bad bad[] = {
      {"{\"time\":\"2027-01-03T14:30:00Z\"", "line"},
      {"[1,2]", "line"},
      {R"({"wind_speed_m_s":3})", "time"},
      {R"({"time":"yesterday"})", "time"},
      {R"({"time":"2027-01-03T14:30:00Z","wind_speed":3})", "wind_speed"},
      {R"({"time":"2027-01-03T14:30:00Z","temperature_c":"warm"})", "temperature_c"},
      {R"({"time":"2027-01-03T14:30:00Z","cloud_type":4})", "cloud_type"},
  };
  for (const Bad& b : bad) {
    const ParsedLine p = parse_json_observation(b.line);
    ASSERT_TRUE(std::holds_alternative<FeedFault>(p)) << b.line;
    EXPECT_EQ(std::get<FeedFault>(p).field, b.field) << b.line;
  }
}

TEST(FeedLines, CsvUnderItsHeader) {
  FeedParser parser;
  EXPECT_FALSE(parser.parse_line("time, wind_speed_m_s ,wind_from_deg,inversion_base_m").observation);
  auto r = parser.parse_line("2027-01-03T14:30:00+02:00,4.5,,none\r");
  ASSERT_TRUE(r.observation);
  EXPECT_EQ(r.observation->time_utc_s, 1798979400);
  EXPECT_EQ(r.observation->wind_speed_m_s, 4.5f);
  EXPECT_FALSE(r.observation->wind_from_deg);  // an empty cell is missing
  EXPECT_TRUE(r.observation->inversion_given);
  EXPECT_FALSE(r.observation->inversion_base_m);
  r = parser.parse_line("2027-01-03T14:35:00Z,4.5,270,120");
  ASSERT_TRUE(r.observation);
  EXPECT_EQ(r.observation->inversion_base_m, 120.0f);
  r = parser.parse_line("2027-01-03T14:40:00Z,4.5,270");
  ASSERT_TRUE(r.fault);
  EXPECT_EQ(r.fault->field, "line");
  r = parser.parse_line("2027-01-03T14:40:00Z,fast,270,0");
  ASSERT_TRUE(r.fault);
  EXPECT_EQ(r.fault->field, "wind_speed_m_s");

  for (const char* header : {"wind_speed_m_s,wind_from_deg", "time,gust_m_s", "time,time"}) {
    FeedParser p;
    EXPECT_TRUE(p.parse_line(header).fault) << header;
  }
}

constexpr std::int64_t kT0 = 708618600;  // 1992-06-15T14:30:00Z

Observation observed(std::int64_t t) {
  Observation o;
  o.time_utc_s = t;
  o.time_text = "t" + std::to_string(t);
  return o;
}

TEST(ObservationAnswers, MetricStationTypesTheValuesAndItsLocalTime) {
  WeatherTexts w = {{"weather.temperature", "20"}, {"weather.cloud_cover", "8"}, {"weather.cloud_type", "3"}};
  Observation o = observed(kT0 + 600);
  o.temperature_c = 21.5f;
  o.wind_from_deg = 280;
  o.wind_speed_m_s = 3.25f;
  o.inversion_given = true;
  o.inversion_base_m = 150;
  const auto r = apply_observation(o, {1, -1.0f}, w, std::nullopt, std::nullopt);
  const auto& a = std::get<AppliedObservation>(r);
  EXPECT_EQ(a.date_lst, "06-15-1992");
  EXPECT_EQ(a.time_lst, "1540");  // one hour east of Greenwich
  EXPECT_EQ(a.answers.at("release.differs"), "Y");
  EXPECT_EQ(a.answers.at("release.time"), "1540");
  EXPECT_EQ(a.answers.at("weather.temperature"), "21.5");
  EXPECT_EQ(a.answers.at("weather.wind_speed"), "3.25");
  EXPECT_EQ(a.answers.at("weather.cloud_cover"), "8");  // kept
  EXPECT_EQ(a.answers.at("weather.inversion"), "Y");
  EXPECT_EQ(a.answers.at("weather.inversion_height"), "150");
  EXPECT_EQ(a.kept_fields, (std::vector<std::string>{"wind_sd_deg", "cloud_cover_eighths", "cloud_type"}));
  EXPECT_FALSE(a.elapsed_min);
  EXPECT_EQ(w.at("weather.temperature"), "21.5");
}

TEST(ObservationAnswers, EnglishStationTypesFahrenheitKnotsAndFeet) {
  WeatherTexts w;
  Observation o = observed(kT0);
  o.temperature_c = 10;
  o.wind_speed_m_s = 5.1479f;
  o.inversion_given = true;
  o.inversion_base_m = 30.48f;
  const auto r = apply_observation(o, {2, 5.0f}, w, std::nullopt, std::nullopt);
  const auto& a = std::get<AppliedObservation>(r);
  EXPECT_EQ(a.answers.at("weather.temperature"), "50");
  EXPECT_EQ(a.answers.at("weather.wind_speed"), "10");
  EXPECT_EQ(a.answers.at("weather.inversion_height"), "100");
  EXPECT_EQ(a.time_lst, "0930");
}

TEST(ObservationAnswers, ElapsedTimeSinceTheReleaseInWholeMinutes) {
  const auto start = release_lst_minutes("06-15-1992", "1430");
  ASSERT_TRUE(start);
  WeatherTexts w;
  const auto r = apply_observation(observed(kT0 + 25 * 60 + 59), {1, 0}, w, start, std::nullopt);
  EXPECT_EQ(std::get<AppliedObservation>(r).elapsed_min, 25);
  // Across midnight and a month end.
  EXPECT_EQ(lst_date(*start + 9 * 60 + 30 + 15 * 24 * 60), "07-01-1992");
  EXPECT_EQ(lst_time(*start + 9 * 60 + 30), "0000");
}

TEST(ObservationAnswers, RefusedValuesLeaveTheWeatherAsItWas) {
  struct Case {
    const char* field;
    void (*set)(Observation&);
    int units;
  };
  const Case cases[] = {
      {"temperature_c", [](Observation& o) { o.temperature_c = 50; }, 1},
      {"temperature_c", [](Observation& o) { o.temperature_c = -40.2f; }, 2},
      {"wind_from_deg", [](Observation& o) { o.wind_from_deg = 361; }, 1},
      {"wind_sd_deg", [](Observation& o) { o.wind_sd_deg = 0; }, 1},
      {"cloud_cover_eighths", [](Observation& o) { o.cloud_cover_eighths = 9; }, 1},
      {"cloud_type", [](Observation& o) { o.cloud_cover_eighths = 2; }, 1},  // cloud and no type known
      {"time", [](Observation& o) { o.time_utc_s = kT0; }, 1},               // not after the one before
      {"time", [](Observation& o) { o.time_utc_s = kT0 - 3600; }, 1},
  };
  for (const Case& c : cases) {
    WeatherTexts w = {{"weather.temperature", "20"}};
    Observation o = observed(kT0 + 60);
    o.temperature_c = 25;  // a good value beside the bad one
    c.set(o);
    const auto r = apply_observation(o, {c.units, 0}, w, std::nullopt, kT0);
    ASSERT_TRUE(std::holds_alternative<FeedFault>(r)) << c.field;
    EXPECT_EQ(std::get<FeedFault>(r).field, c.field);
    EXPECT_EQ(w.at("weather.temperature"), "20") << c.field;
  }
  // Accepted edges: 0 and 360 degrees, 8.9 eighths, a wind below the minimum.
  WeatherTexts w = {{"weather.cloud_type", "1"}};
  Observation o = observed(kT0 + 60);
  o.wind_from_deg = 360;
  o.cloud_cover_eighths = 8.9f;
  o.wind_speed_m_s = 0;
  EXPECT_TRUE(std::holds_alternative<AppliedObservation>(apply_observation(o, {1, 0}, w, std::nullopt, kT0)));
  // By night the cloud category is not asked, so none is needed.
  WeatherTexts night;
  Observation dark = observed(kT0 - 12 * 3600);
  dark.cloud_cover_eighths = 2;
  EXPECT_TRUE(
      std::holds_alternative<AppliedObservation>(apply_observation(dark, {1, 0}, night, std::nullopt, std::nullopt)));
  // No elapsed time at or before the release's start.
  const auto start = release_lst_minutes("06-15-1992", "1430");
  const auto r = apply_observation(observed(kT0), {1, 0}, w, start, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<FeedFault>(r));
  EXPECT_EQ(std::get<FeedFault>(r).field, "time");
}

TEST(ObservationAnswers, CaseFileWeatherIsWhereTheFollowingStarts) {
  const WeatherTexts w = weather_texts_of_case(nlohmann::json::parse(
      R"({"weather.temperature":[50,40],"weather.wind_speed":2.5,"weather.inversion":true,"weather.sd":null})"));
  EXPECT_EQ(w.at("weather.temperature"), "40");
  EXPECT_EQ(w.at("weather.wind_speed"), "2.5");
  EXPECT_EQ(w.at("weather.inversion"), "Y");
  EXPECT_FALSE(w.count("weather.sd"));
}

}  // namespace
}  // namespace korva::follow
