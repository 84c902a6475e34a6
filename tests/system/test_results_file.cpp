// RESULTS.JSON of every road: it validates against the schema shipped in
// output/results_json/ (by a JSON Schema validator, not by the writer), and its numbers
// are the numbers of the road's report lines at the precision the lines
// show them.
// GCC 12 with the sanitizers warns of an uninitialized member deep inside
// std::regex's own compiler; not of this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include "runs/batch/batch_run.h"
#include "runs/batch/keyed_case.h"
#include "model/files/data_set.h"
#include "support/test_support.h"
#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json read_json_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return json::parse(in);
}

class ResultsSchema {
 public:
  ResultsSchema() {
    const json doc = read_json_file(fs::path(KORVA_SOURCE_DIR) / "output" / "results_json" / "results.schema.json");
    valijson::SchemaParser parser;
    valijson::adapters::NlohmannJsonAdapter adapter(doc);
    parser.populateSchema(adapter, schema_);
  }
  // The validator's complaints; empty when the document is valid.
  std::string problems(const json& doc) const {
    valijson::Validator validator;
    valijson::ValidationResults results;
    valijson::adapters::NlohmannJsonAdapter adapter(doc);
    if (validator.validate(schema_, adapter, &results)) return {};
    std::string out;
    valijson::ValidationResults::Error error;
    while (results.popError(error)) {
      std::string where;
      for (const std::string& c : error.context) where += c;
      out += where + ": " + error.description + "\n";
    }
    return out;
  }

 private:
  valijson::Schema schema_;
};

const ResultsSchema& schema() {
  static const ResultsSchema s;
  return s;
}

struct RoadFiles {
  std::string report;  // KRV.DAT, or PRINTER.TXT for a printer road
  json results;
};

RoadFiles run_road(const Script& s) {
  Workspace w;
  w.set_clock(s.clock);
  if (!s.device.empty()) w.write("DEVICE.DAT", s.device);
  const RunResult r = w.run(s.program, s.answers, std::chrono::seconds(60));
  EXPECT_EQ(r.exit_status, 0) << r.describe();
  RoadFiles f;
  f.report = w.exists("KRV.DAT") ? w.read("KRV.DAT") : w.read("PRINTER.TXT");
  EXPECT_TRUE(w.exists("RESULTS.JSON"));
  EXPECT_FALSE(w.exists("RESULTS.JSON.TMP"));
  f.results = json::parse(w.read("RESULTS.JSON"));
  return f;
}

// Every match of the pattern in the report: the whole match, then its groups.
using Match = std::vector<std::string>;
std::vector<Match> report_matches(const std::string& report, const std::string& pattern) {
  std::vector<Match> out;
  const std::regex re(pattern);
  for (const std::string& line : file_lines(report)) {
    std::smatch m;
    if (!std::regex_search(line, m, re)) continue;
    Match groups;
    for (const auto& g : m) groups.push_back(g.str());
    out.push_back(groups);
  }
  return out;
}

float value(const Match& m, std::size_t group) { return std::stof(m[group]); }

// Metres of a distance as the report writes it, and the size of its last
// shown digit in metres.
struct Shown {
  float metres;
  float unit_m;
};
Shown shown_distance(float number, const std::string& unit, const std::string& text) {
  const auto dot = text.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
  const float digit = std::pow(10.0f, static_cast<float>(-decimals));
  // Factors of the report: metres per mile of the hazard table, metres per foot.
  if (unit == "KM") return {number * 1000, digit * 1000};
  if (unit == "MI") return {number * 1609, digit * 1609};
  if (unit == "FT") return {number * 0.3048f, digit * 0.3048f};
  return {number, digit};
}

class ResultsOfRoads : public ::testing::TestWithParam<std::string> {};

TEST_P(ResultsOfRoads, ValidateAndCarryTheReportNumbers) {
  const Script* script = nullptr;
  for (const auto& r : road_scripts()) {
    if (r.name == GetParam()) script = &r;
  }
  ASSERT_NE(script, nullptr);
  const RoadFiles f = run_road(*script);
  const json& j = f.results;
  EXPECT_EQ(schema().problems(j), "");

  // Station, release and the case-input figures (the last shown of each).
  const auto sun = report_matches(f.report, R"(^SUN ELEVATION ANGLE IS (-?[0-9.]+) DEGREES)");
  if (!sun.empty()) {
    EXPECT_EQ(std::trunc(j["stages"]["case_input"]["sun_elevation_deg"].get<float>()), value(sun.back(), 1));
  }
  const auto stability = report_matches(f.report, R"(^(ATMOSPHERIC|HORIZONTAL) STABILITY PARAMETER IS ([0-9.]+))");
  ASSERT_FALSE(stability.empty());
  EXPECT_NEAR(j["stages"]["case_input"]["horizontal_stability"].get<float>(), value(stability.back(), 2), 0.01f);

  // Every reached level of every computation, in order, against the
  // sentences "THE MAXIMUM DISTANCE FOR <level> <unit> IS <distance>".
  const auto distances =
      report_matches(f.report, R"(THE MAXIMUM DISTANCE FOR +([0-9.E+-]+) *(PPM|MG/M3) IS +([0-9.]+) *(KM|MI|FT|M) *$)");
  std::vector<json> reached;
  std::vector<json> corridors;
  for (const json& c : j["computations"]) {
    for (const json& level : c["contours"]) {
      if (level["reached"].get<bool>()) reached.push_back(level);
    }
    if (!c["corridor"].is_null()) corridors.push_back(c["corridor"]);
  }
  ASSERT_EQ(reached.size(), distances.size());
  for (std::size_t k = 0; k < reached.size(); ++k) {
    const Match& m = distances[k];
    const float level = value(m, 1);
    const json& shown_level = m[2] == "PPM" ? reached[k]["level_ppm"] : reached[k]["level_mg_m3"];
    EXPECT_NEAR(shown_level.get<float>(), level, 1e-6f * level) << m[0];
    const Shown d = shown_distance(value(m, 3), m[4], m[3]);
    const float metres = reached[k]["max_distance_m"].get<float>();
    // The report cuts: the true value lies within one shown digit above.
    EXPECT_GE(metres, d.metres - 0.01f * d.unit_m) << m[0];
    EXPECT_LT(metres, d.metres + 1.01f * d.unit_m) << m[0];
  }

  const auto lengths = report_matches(f.report, R"(^MAXIMUM TOXIC CORRIDOR LENGTH = ([0-9.]+) (KM|MI|FT|M))");
  const auto directions = report_matches(f.report, R"(DIRECTION & WIDTH +([0-9]+) \+/- ([0-9]+) DEG)");
  ASSERT_EQ(lengths.size(), corridors.size());
  ASSERT_EQ(directions.size(), corridors.size());
  for (std::size_t k = 0; k < corridors.size(); ++k) {
    const Shown d = shown_distance(value(lengths[k], 1), lengths[k][2], lengths[k][1]);
    EXPECT_NEAR(corridors[k]["length_m"].get<float>(), d.metres + 0.5f * d.unit_m, 0.51f * d.unit_m + 1e-4f * d.metres)
        << lengths[k][0];
    EXPECT_EQ(corridors[k]["bearing_deg"].get<float>(), value(directions[k], 1));
    EXPECT_EQ(corridors[k]["half_width_deg"].get<float>(), value(directions[k], 2));
  }

  // Options 2 and 3, in order.
  const auto concentrations =
      report_matches(f.report, R"(THE (MAXIMUM )?CONCENTRATION IS ([0-9.E+-]+) PPM ?\( ?([0-9.E+-]+) MG M-3\))");
  std::vector<json> points;
  for (const json& c : j["computations"]) {
    if (!c["location"].is_null()) points.push_back(c["location"]);
    if (!c["maximum"].is_null() && c["maximum"]["outcome"] != "negligible") points.push_back(c["maximum"]);
  }
  ASSERT_EQ(points.size(), concentrations.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Match& m = concentrations[k];
    EXPECT_NEAR(points[k]["concentration_ppm"].get<float>(), value(m, 2), 1e-6f * value(m, 2)) << m[0];
    EXPECT_NEAR(points[k]["concentration_mg_m3"].get<float>(), value(m, 3), 1e-6f * value(m, 3)) << m[0];
  }
  const auto where = report_matches(f.report, R"(IT OCCURS AT X = ([0-9]+) M)");
  std::size_t normal = 0;
  for (const json& c : j["computations"]) {
    if (c["maximum"].is_null() || c["maximum"]["outcome"] != "normal") continue;
    ASSERT_LT(normal, where.size());
    EXPECT_EQ(c["maximum"]["distance_m"].get<float>(), value(where[normal++], 1));
  }
  EXPECT_EQ(normal, where.size());

  // The source strength handed on: the last rate line of the source stage.
  const auto rates =
      report_matches(f.report, R"(^(EMISSION|EVAPORATION) RATE(\(KG/MIN\) =| IS) ([0-9.]+) ?(KG/MIN|LB/MIN|LBS/MIN)?)");
  const json& stages = j["stages"];
  const json& source = stages["source"].is_null() ? stages["stack"] : stages["source"];
  ASSERT_FALSE(source.is_null());
  // Grams per pound of the report lines (0.453597 kg), grams per kilogram.
  const auto grams = [](float shown, const std::string& unit) {
    return shown * (unit == "KG" || unit == "KG/MIN" ? 1000.0f : 453.597f);
  };
  if (!rates.empty()) {
    const Match& rate = rates.back();
    const float g = grams(value(rate, 3), rate[4].empty() ? "KG/MIN" : rate[4]);
    EXPECT_NEAR(source["emission_rate_g_min"].get<float>(), g, 0.01f * g) << rate[0];
  } else {
    // A puff: the amount released, in whole kilograms or pounds.
    const auto amount = report_matches(f.report, R"(^TOTAL AMOUNT RELEASED IS ([0-9.]+) (KG|LBS))");
    ASSERT_FALSE(amount.empty());
    const float g = grams(value(amount.back(), 1), amount.back()[2]);
    EXPECT_NEAR(source["total_release_mass_g"].get<float>(), g + grams(0.5f, amount.back()[2]),
                grams(0.5f, amount.back()[2]) + 1e-4f * g);
  }

  const auto rise = report_matches(f.report, R"(EFFECTIVE PLUME HEIGHT\(M\) = ([0-9]+) AT DISTANCE\(M\) = ([0-9]+))");
  if (!rise.empty()) {
    EXPECT_EQ(std::trunc(stages["stack"]["effective_height_m"].get<float>()), value(rise.back(), 1));
    EXPECT_EQ(std::trunc(stages["stack"]["rise_distance_m"].get<float>()), value(rise.back(), 2));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ResultsOfRoads, ::testing::ValuesIn([] {
                           std::vector<std::string> names;
                           for (const auto& r : road_scripts()) names.push_back(r.name);
                           return names;
                         }()));

// The schema is a real constraint: a file missing a figure, or holding one
// of the wrong kind, is refused.
TEST(ResultsSchema, RefusesAFileMissingOrMistypingAFigure) {
  const auto& roads = road_scripts();
  const RoadFiles f = run_road(roads.front());
  json missing = f.results;
  missing["computations"][0].erase("wind_from_deg");
  EXPECT_NE(schema().problems(missing), "");
  json mistyped = f.results;
  mistyped["stages"]["case_input"]["sun_elevation_deg"] = "50";
  EXPECT_NE(schema().problems(mistyped), "");
  json extra = f.results;
  extra["station"]["latitude"] = 1;
  EXPECT_NE(schema().problems(extra), "");
}

// Another case starts the results again: once its case input is done the
// file holds the new station and chemical and none of the first case's
// computations, though the input ends before the new case computes.
TEST(ResultsFile, ANewCaseStartsItAgain) {
  Workspace w;
  w.write("DEVICE.DAT", " 1            1 \r\n");
  std::vector<std::string> answers = road_scripts().front().answers;
  answers.back() = "Y";                          // run another case
  for (const char* a : {"",   "",    "",  "",    // keep the output, title, instructions, printer
                        "2",  "",    "1", "15",  // LAKESIDE TERMINAL, continuous CHLORINE
                        "20", "180", "6", "",   "8", "3", "", "", "", "", "", "", "3"})
    answers.emplace_back(a);
  const RunResult r = w.run("korva", answers);
  ASSERT_EQ(r.exit_status, 3) << r.describe();
  const json j = json::parse(w.read("RESULTS.JSON"));
  EXPECT_EQ(schema().problems(j), "");
  EXPECT_EQ(j["station"]["name"], "LAKESIDE TERMINAL");
  EXPECT_EQ(j["chemical"]["name"], "CHLORINE");
  EXPECT_TRUE(j["computations"].empty());
}

// A results file that cannot be replaced stops the run with status 4 and a
// message naming it; the report written before it is kept.
TEST(ResultsFile, OneThatCannotBeWrittenStopsTheRunNamingIt) {
  Workspace w;
  const Script& s = road_scripts().front();
  w.set_clock(s.clock);
  w.write("DEVICE.DAT", s.device);
  // A folder in the place of the file: the rename over it fails.
  fs::create_directory(w.file("RESULTS.JSON"));
  const RunResult r = w.run(s.program, s.answers);
  EXPECT_EQ(r.exit_status, 4) << r.describe();
  EXPECT_NE(r.output.find("THE RESULTS FILE RESULTS.JSON CANNOT BE WRITTEN"), std::string::npos) << r.output;
  EXPECT_NE(w.read("KRV.DAT").find("BRENIC"), std::string::npos);
}

// ogrinfo's answer to a query in its SQLite dialect: the first value.
std::string sql_value(const fs::path& file, const std::string& sql) {
  std::string out;
  const std::string command = "ogrinfo -ro -q -dialect SQLite -sql \"" + sql + "\" '" + file.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "(no ogrinfo)";
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ::pclose(pipe);
  const auto at = out.find(" = ");
  if (at == std::string::npos) return "(none: " + out + ")";
  return out.substr(at + 3, out.find('\n', at) - at - 3);
}

std::string point_at(double lat, double lon, double azimuth, double distance) {
  double plat = 0, plon = 0;
  GeographicLib::Geodesic::WGS84().Direct(lat, lon, azimuth, distance, plat, plon);
  char buf[96];
  std::snprintf(buf, sizeof buf, "MakePoint(%.10f, %.10f)", plon, plat);
  return buf;
}

// The shipped example with nothing known of the source: its worst-case
// corridor ("CORRIDOR LENGTH (m) = 10650", "90 +/- 43") is a computation of
// its own kind in RESULTS.JSON and the batch line (the same JSON), valid by
// the schema, and the sector on both maps.
TEST(ResultsFile, TheWorstCaseCorridorReachesTheBatchLineResultsAndBothMaps) {
  testing::ScratchDir data_dir;
  testing::ScratchDir out;
  for (const char* f : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"}) data_dir.copy_shipped(f);
  BatchOptions options;
  options.settings = data_dir.settings();
  options.settings.fixed_clock = "06-15-1992 14:30:00";
  options.out_dir = out.path();
  json example = read_json_file(fs::path(KORVA_SOURCE_DIR) / "data" / "examples" / "unknown_source.json");
  example["id"] = "unknown";
  std::istringstream in(example.dump() + "\n");
  std::ostringstream lines;
  ASSERT_EQ(run_batch(in, lines, load_data_set(data_dir.path()), options, run_keyed_case), 0u) << lines.str();
  const json line = json::parse(lines.str());
  const json& results = line["results"];
  EXPECT_EQ(schema().problems(results), "");
  EXPECT_EQ(results, read_json_file(out.path() / "unknown" / "RESULTS.JSON"));
  ASSERT_EQ(results["computations"].size(), 1u) << results.dump(1);
  const json& c = results["computations"][0];
  EXPECT_EQ(c["kind"], "worst_case_corridor");
  // The typed release time at the station's offset (SD.DAT: GMT-LST -1).
  EXPECT_EQ(results["release"]["time"], "1992-06-15T14:30:00+01:00");
  EXPECT_TRUE(c["valid_time"].is_null());
  EXPECT_TRUE(c["option"].is_null());
  const json& w = c["worst_case_corridor"];
  // The figures of the report's lines.
  const std::string report = testing::read_file(out.path() / "unknown" / "KRV.DAT");
  const auto length = report_matches(report, R"(CORRIDOR LENGTH \(m\) +=\s*([0-9]+))");
  const auto direction = report_matches(report, R"(DIRECTION AND WIDTH \(deg\) =\s*([0-9]+)\s*\+/-\s*([0-9]+))");
  ASSERT_EQ(length.size(), 1u) << report;
  ASSERT_EQ(direction.size(), 1u) << report;
  EXPECT_EQ(w["shown_length"].get<float>(), value(length[0], 1));
  EXPECT_EQ(w["shown_length_unit"], "m");
  EXPECT_EQ(w["bearing_deg"].get<float>(), value(direction[0], 1));
  EXPECT_EQ(w["half_width_deg"].get<float>(), value(direction[0], 2));
  EXPECT_FALSE(w["circle"].get<bool>());
  // The length is the hour's travel, cut to tens of metres in the report.
  EXPECT_GE(w["length_m"].get<float>(), value(length[0], 1));
  EXPECT_LT(w["length_m"].get<float>(), value(length[0], 1) + 10);

  const double lat = results["station"]["latitude_deg"];
  const double lon = results["station"]["longitude_deg"];
  const double bearing = w["bearing_deg"];
  const double half = w["width_deg"].get<double>() / 2;
  const double reach = w["length_m"];
  struct Probe {
    double azimuth;
    double distance;
    const char* inside;
  };
  const Probe probes[] = {{bearing, 0.95 * reach, "1"},         {bearing, 1.02 * reach, "0"},
                          {bearing + half - 1, reach / 2, "1"}, {bearing - half + 1, reach / 2, "1"},
                          {bearing + half + 1, reach / 2, "0"}, {bearing + 180, 20, "0"}};
  for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
    const fs::path path = out.path() / "unknown" / file;
    for (const Probe& p : probes) {
      SCOPED_TRACE(std::string(file) + " azimuth " + std::to_string(p.azimuth) + " at " + std::to_string(p.distance));
      EXPECT_EQ(sql_value(path, "SELECT ST_Contains(geometry, " + point_at(lat, lon, p.azimuth, p.distance) +
                                    ") AS v FROM HAZARD WHERE kind = 'worst_case_corridor'"),
                p.inside);
    }
    EXPECT_EQ(sql_value(path, "SELECT ST_IsValid(geometry) AS v FROM HAZARD WHERE kind = 'worst_case_corridor'"), "1");
  }
}

}  // namespace
}  // namespace korva::system_test
