// The JSON writer of the case results: its numbers, names and codes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "output/results_json/results_json.h"

namespace korva::results {
namespace {

TEST(ResultsJson, FloatsAreWrittenAsTheirShortestDecimal) {
  // 0.1f widened to double is 0.10000000149011612; the file says 0.1.
  EXPECT_EQ(number(0.1f).dump(), "0.1");
  EXPECT_EQ(number(933.9562f).dump(), "933.9562");
  EXPECT_EQ(number(-106.5f).dump(), "-106.5");
  EXPECT_EQ(static_cast<float>(number(1.2345678e-20f).get<double>()), 1.2345678e-20f);
  EXPECT_TRUE(number(std::numeric_limits<float>::quiet_NaN()).is_null());
  EXPECT_TRUE(number(std::numeric_limits<float>::infinity()).is_null());
}

TEST(ResultsJson, NameBytesAboveAsciiBecomeTheirLatin1Characters) {
  EXPECT_EQ(latin1_to_utf8("PLANT \"A\" <&>"), "PLANT \"A\" <&>");
  EXPECT_EQ(latin1_to_utf8("K\xC4LLE \xFF"), "K\xC3\x84LLE \xC3\xBF");  // Ä and ÿ
  // The escaping is the library's: quotes and control characters.
  const nlohmann::json j = latin1_to_utf8("A\"\x01\xE9");
  EXPECT_EQ(j.dump(), "\"A\\\"\\u0001\xC3\xA9\"");
}

// Typed text is bytes as the data files' names are: a Latin-1 byte typed in
// the date, the time or a chemical's name stopped the run with a type
// error when the file was written.
TEST(ResultsJson, TypedTextBecomesUtf8AsTheNamesDo) {
  CaseResults r;
  r.started = true;
  r.release_date = "06-15-1992\xE9";
  r.release_time_lst = "14\xFF";
  r.chemical_name = "MYST\xC9RY";
  const nlohmann::json j = results_to_json(r);
  const std::string text = j.dump(1);
  const nlohmann::json back = nlohmann::json::parse(text);
  EXPECT_EQ(back["release"]["date"], "06-15-1992\xC3\xA9");
  EXPECT_EQ(back["release"]["time_lst"], "14\xC3\xBF");
  EXPECT_EQ(back["chemical"]["name"], "MYST\xC3\x89RY");
}

TEST(ResultsJson, CodesBecomeNamesAndTheRecordsSpecialValuesNull) {
  CaseResults r;
  EXPECT_TRUE(results_to_json(r)["station"].is_null());
  r.started = true;
  r.station.units = 2;
  r.station.longitude_deg_west = 106.5f;  // west positive in SD.DAT
  r.release_type = 2;
  r.source = SourceFigures{};
  r.source->release_duration_min = kStillLeaking;
  Computation& c = r.computations.emplace_back();
  c.elapsed_time_min = kSteadyState;
  c.contours.push_back({1, 5.0f, std::nullopt, true, false, false, 0, {}});
  const nlohmann::json j = results_to_json(r);
  EXPECT_EQ(j["station"]["units"], "english");
  EXPECT_EQ(j["station"]["longitude_deg"], -106.5);
  EXPECT_EQ(j["release"]["type"], "instantaneous");
  EXPECT_TRUE(j["stages"]["source"]["release_duration_min"].is_null());
  EXPECT_TRUE(j["stages"]["source"]["still_leaking"].get<bool>());
  EXPECT_TRUE(j["computations"][0]["steady_state"].get<bool>());
  EXPECT_TRUE(j["computations"][0]["elapsed_time_min"].is_null());
  EXPECT_TRUE(j["computations"][0]["contours"][0]["max_distance_m"].is_null());
  EXPECT_TRUE(j["computations"][0]["contours"][0]["level_ppm"].is_null());
}

// A level is the chemical's STEL or TWA when it is that limit's value as
// the dialogue offers it (in ppm through the ppm factor, or in mg/m3),
// else the operator's own; a stack's levels are always the operator's.
TEST(ResultsJson, ALevelSaysWhetherItIsTheStelTheTwaOrTheOperators) {
  CaseRecord r;
  r.chemical_number = 15;
  r.release_type = 1;
  r.ppm_per_mg_m3 = 0.3447f;
  r.stel_ppm = 1;
  r.twa_mg_m3 = 1.5f;
  struct Case {
    float mg;
    float release_type;
    LevelKind expected;
  };
  for (const Case& c : {Case{1 / 0.3447f, 1, LevelKind::Stel}, Case{1.5f, 2, LevelKind::Twa},
                        Case{2.9f, 1, LevelKind::Operator}, Case{1.5f, 3, LevelKind::Operator}}) {
    r.contour_mg_m3[2] = c.mg;
    r.release_type = c.release_type;
    EXPECT_EQ(level_kind(r, 2), c.expected) << c.mg;
  }
  Computation comp;
  comp.contours.push_back({1, 5.0f, std::nullopt, true, true, false, 10, {}, 1, LevelKind::Twa});
  CaseResults results;
  results.computations.push_back(comp);
  EXPECT_EQ(results_to_json(results)["computations"][0]["contours"][0]["level_kind"], "TWA");
  EXPECT_EQ(results_to_json(results)["computations"][0]["kind"], "hazard");
  // Times in ISO 8601 at the station's offset: the release, and the moment
  // a computation stands for; none at steady state.
  results.started = true;
  results.release_date = "06-15-1992";
  results.release_time_lst = "1430";
  results.station.gmt_minus_lst_h = 7;
  results.computations[0].elapsed_time_min = 45;
  results.computations.push_back(results.computations[0]);
  results.computations[1].elapsed_time_min = kSteadyState;
  const nlohmann::json j = results_to_json(results);
  EXPECT_EQ(j["release"]["time"], "1992-06-15T14:30:00-07:00");
  EXPECT_EQ(j["computations"][0]["valid_time"], "1992-06-15T15:15:00-07:00");
  EXPECT_TRUE(j["computations"][1]["valid_time"].is_null());
}

}  // namespace
}  // namespace korva::results

namespace korva::results {
namespace {

// The result line is written without the tree: the same bytes as the
// tree's compact dump, for every part the model can hold (the roads and
// examples are compared in the batch tests).
TEST(ResultsLine, HasTheBytesOfTheTreesCompactDump) {
  const auto tree_line = [](const CaseResults& r) {
    return results_to_json(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::pair<std::string, CaseResults>> rows;
  rows.emplace_back("nothing started", CaseResults{});

  CaseResults full;
  full.started = true;
  full.station = {"PLANT \"A\"\\ \x01\tK\xC4LLE", 40.5f, 106.25f, 2, -0.0f, 7};
  full.chemical_name = "CHLORINE";
  full.chemical_number = 15;
  full.molecular_weight_g_mol = 70.9f;
  full.release_date = "06-15-1992";
  full.release_time_lst = "1430";
  full.release_type = 2;
  full.case_input = CaseInputFigures{true, 61.2f, 3.5f, 3.5f, 1e-7f, kNoInversion, std::nullopt};
  full.source = SourceFigures{1234.5f, kInstantaneous, 1e20f, 0, 98.7f};
  full.stack = StackFigures{0.5f, kStillLeaking, 20, 12.25f, 32.25f, 150};
  Computation& hazard = full.computations.emplace_back();
  hazard.option = 1;
  hazard.elapsed_time_min = 12;
  hazard.wind_speed_m_s = nan;
  hazard.contours.push_back({1, 5.0f, 1.72f, true, true, false, 933.9562f, {{0.1f, 0}, {1.5f, -2.25f}}});
  hazard.contours.push_back({2, 0.5f, std::nullopt, true, false, true, 0, {}});
  hazard.contours.push_back({3, 0.05f, std::nullopt, false, false, false, 0, {}});
  hazard.corridor = CorridorFigures{10650, 90, 43, 15.5f};
  Computation& point = full.computations.emplace_back();
  point.number = 2;
  point.option = 2;
  point.elapsed_time_min = kSteadyState;
  point.release_duration_min = kStillLeaking;
  point.location = LocationFigures{100, -5, 1.5f, true, 3.25e-5f, std::nullopt};
  point.maximum = MaximumFigures{2, MaximumKind::Normal, 850, 0.125f, 0.0431f};
  Computation& negligible = full.computations.emplace_back();
  negligible.number = 3;
  negligible.option = 3;
  negligible.maximum = MaximumFigures{2, MaximumKind::Negligible, 0, 0, std::nullopt};
  Computation& worst = full.computations.emplace_back();
  worst.number = 4;
  worst.worst_case = WorstCaseFigures{10650, 34940, 270, 360, 180};
  rows.emplace_back("every part", full);

  CaseResults metric = full;
  metric.station.units = 1;
  metric.station.name = "PLAIN NAME";
  metric.case_input->inversion_height_m = 350;
  metric.case_input->ppm_per_mg_m3 = 0.345f;
  metric.source->release_duration_min = 30;
  metric.source->evaporation_rate_g_min = 12.5f;
  rows.emplace_back("metric", metric);

  for (const auto& [name, r] : rows) EXPECT_EQ(results_line(r), tree_line(r)) << name;
}

}  // namespace
}  // namespace korva::results
