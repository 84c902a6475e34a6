// The follower's files made from each computation's kept text equal the
// files made whole from the same results, observation after observation:
// earlier computations whose valid time moves with the release, the
// weather's age and staleness on every feature, a KML style first used late,
// the units changing, and a new case numbering from 1 again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "runs/follow/follow_texts.h"
#include "output/maps/map_features.h"

namespace korva::follow {
namespace {

using results::CaseResults;
using results::Computation;

CaseResults station(float lat, float lon_east, int units) {
  CaseResults r;
  r.started = true;
  r.station.name = "SITE \"A\"\xC9";
  r.station.latitude_deg = lat;
  r.station.longitude_deg_west = -lon_east;
  r.station.units = units;
  r.station.gmt_minus_lst_h = 5;
  r.chemical_name = "CHLORINE";
  r.release_type = 1;
  r.release_date = "06-15-1992";
  r.release_time_lst = "1330";
  r.case_input = results::CaseInputFigures{};
  return r;
}

Computation hazard(float wind_from, float max_km, float elapsed_min) {
  Computation c;
  c.option = 1;
  c.wind_from_deg = wind_from;
  c.wind_speed_m_s = 2.5f + max_km / 10;
  c.elapsed_time_min = elapsed_min;
  for (int level = 1; level <= 2; ++level) {
    results::ContourLevel& l = c.contours.emplace_back();
    l.level = level;
    l.level_mg_m3 = 10.0f * static_cast<float>(level);
    l.searched = l.reached = true;
    const float km = max_km / static_cast<float>(level);
    l.max_distance_m = km * 1000;
    l.points.push_back({0.01f, 0});
    for (int i = 1; i < 30; ++i)
      l.points.push_back({km * static_cast<float>(i) / 30, 40.0f * std::sin(3.14159f * static_cast<float>(i) / 30)});
    l.points.push_back({km, 0});
  }
  c.corridor = results::CorridorFigures{max_km * 1000, wind_from + 180, 20, std::nullopt, 0.7f, 40, 100, 30};
  return c;
}

Computation worst_case(float bearing) {
  Computation c;
  c.option = results::kWorstCaseComputation;
  c.worst_case = results::WorstCaseFigures{10659, 10650, bearing, 86.4f, 43};
  return c;
}

Computation location(float elapsed_min) {
  Computation c;
  c.option = 2;
  c.elapsed_time_min = elapsed_min;
  c.location = results::LocationFigures{1000, 20, 2, false, 0.3f, 0.44f};
  return c;
}

// One observation: what it does to the case, then the weather it leaves.
struct Step {
  std::function<void(CaseResults&)> change;
  Tag tag;
  WeatherState weather;
};

struct Case {
  const char* name;
  CaseResults start;
  std::vector<Step> steps;
};

// Where two file texts first differ, with a little of each from there
// (whole files would bury the difference); empty when they are equal.
std::string difference(const std::string& joined, const std::string& whole) {
  if (joined == whole) return {};
  std::size_t i = 0;
  while (i < joined.size() && i < whole.size() && joined[i] == whole[i]) ++i;
  return "at byte " + std::to_string(i) + ": joined \"" + joined.substr(i, 60) + "\", whole \"" + whole.substr(i, 60) +
         "\"";
}

void add(CaseResults& r, Computation c) {
  c.number = static_cast<int>(r.computations.size()) + 1;
  r.computations.push_back(std::move(c));
}

// The release moved to the observation's time (change code 1 does so).
std::function<void(CaseResults&)> at(const char* time, Computation c) {
  return [time, c](CaseResults& r) {
    r.release_time_lst = time;
    add(r, c);
  };
}

TEST(FollowTexts, TheJoinedFilesEqualTheFilesMadeWhole) {
  const std::vector<Case> cases = {
      {"steady state, metric",
       station(45, 10, 1),
       {{at("1330", hazard(270, 2, kSteadyState)), {"", {}}, {0, false, ""}},
        {at("1331", hazard(280, 3, kSteadyState)),
         {"1992-06-15T18:31:00Z", {"temperature_c"}},
         {0.1, false, "1992-06-15T18:31:00Z"}},
        {at("1332", hazard(290, 1.5f, kSteadyState)),
         {"1992-06-15T18:32:00Z", {}},
         {12.5, true, "1992-06-15T18:32:00Z"}}}},
      {"elapsed times move with the release",
       station(45, 10, 1),
       {{at("1330", hazard(270, 2, 30)), {"1992-06-15T18:30:00Z", {}}, {0, false, "1992-06-15T18:30:00Z"}},
        {at("1345", location(45)), {"1992-06-15T18:45:00Z", {"wind_speed_m_s", "cloud"}}, {0.3, false, "x"}},
        {at("1400", hazard(250, 4, 60)), {"1992-06-15T19:00:00Z", {}}, {31.0, true, "y"}}}},
      {"english units, a worst case, a contour cut at the antimeridian",
       station(10, 179.9f, 2),
       {{at("1330", worst_case(90)), {"", {}}, {0, false, ""}},
        {at("1331", hazard(270, 20, kSteadyState)), {"t1", {}}, {1.5, false, "t1"}},
        {[](CaseResults& r) {
           r.station.units = 1;
           add(r, location(kSteadyState));
         },
         {"t2", {}},
         {2, false, "t2"}}}},
      {"a new case numbers from 1 again",
       station(45, 10, 1),
       {{at("1330", hazard(270, 2, 15)), {"a", {}}, {0, false, "a"}},
        {at("1331", hazard(260, 2.5f, 15)), {"b", {}}, {0, false, "b"}},
        {[](CaseResults& r) {
           r.computations.clear();
           r.release_date = "06-16-1992";
           add(r, hazard(200, 1, 15));
         },
         {"c", {}},
         {0.2, false, "c"}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaseResults r = k.start;
    Tags tags;
    ResultsTexts results_texts;
    MapTexts map_texts;
    std::string previous_results;
    for (std::size_t s = 0; s < k.steps.size(); ++s) {
      SCOPED_TRACE(s);
      const std::size_t before = r.computations.size();
      k.steps[s].change(r);
      if (r.computations.size() <= before) {  // a new case: the follower's map starts again too
        tags.clear();
        map_texts = MapTexts{};
      }
      for (const Computation& c : r.computations)
        if (!tags.count(c.number)) tags[c.number] = k.steps[s].tag;
      // Each computation's features placed once, for the release it was made for.
      for (const Computation& c : r.computations) {
        if (map_texts.has(c.number)) continue;
        CaseResults one = r;
        one.computations = {c};
        map_texts.add(c.number, maps::map_features(one), tags);
      }
      const WeatherState& w = k.steps[s].weather;
      const std::string whole = results_text(r, tags, w);
      EXPECT_EQ(difference(results_texts.text(r, tags, w), whole), "");
      EXPECT_EQ(difference(map_texts.geojson(w), hazard_geojson(map_texts.features(), tags, w)), "");
      EXPECT_EQ(difference(map_texts.kml(), hazard_kml(map_texts.features())), "");
      EXPECT_NE(whole, previous_results);
      previous_results = whole;
    }
  }
}

TEST(FollowTexts, AnEarlierComputationsValidTimeFollowsTheRelease) {
  // What the cache must not freeze: the first computation's valid time is
  // the case's release time plus its elapsed time, and code 1 moves the
  // release with every observation.
  CaseResults r = station(45, 10, 1);
  add(r, hazard(270, 2, 30));
  ResultsTexts texts;
  const Tags tags;
  const std::string first = texts.text(r, tags, {});
  r.release_time_lst = "1400";
  add(r, hazard(280, 2, kSteadyState));
  const std::string second = texts.text(r, tags, {});
  const auto valid_time = [](const std::string& text) {
    return nlohmann::json::parse(text)["computations"][0]["valid_time"].get<std::string>();
  };
  EXPECT_NE(valid_time(first), valid_time(second));
  EXPECT_EQ(difference(second, results_text(r, tags, {})), "");
}

}  // namespace
}  // namespace korva::follow
