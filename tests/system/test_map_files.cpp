// HAZARD.GEOJSON and HAZARD.KML of whole cases, read back by GDAL's ogrinfo
// (a reader that is not the writer), and the placement of the traced
// contour checked with GeographicLib's inverse problem from the station.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Standard output of a command (its standard error dropped).
std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  ::pclose(pipe);
  return out;
}

std::string ogrinfo(const fs::path& file, const std::string& args) {
  return command_output("ogrinfo -ro " + args + " '" + file.string() + "'");
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

const Script& road(const std::string& name) {
  for (const auto& r : road_scripts()) {
    if (r.name == name) return r;
  }
  throw std::runtime_error("no road " + name);
}

RunResult run_in(Workspace& w, const Script& s, std::vector<std::string> answers = {}) {
  w.set_clock(s.clock);
  if (!s.device.empty()) w.write("DEVICE.DAT", s.device);
  return w.run(s.program, answers.empty() ? s.answers : answers, std::chrono::seconds(60));
}

// Station 5 of the shipped SD.DAT (the typical road's) renamed and moved.
void edit_station_5(Workspace& w, const std::string& name, const std::string& lat, const std::string& lon_west) {
  std::vector<std::string> lines = file_lines(w.read("SD.DAT"));
  for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
    const auto at = lines[i].find("VALLEY FERTILIZER PLANT");
    if (at == std::string::npos) continue;
    lines[i] = lines[i].substr(0, at) + name;
    lines[i + 2] = " " + lat + " ";
    lines[i + 3] = " " + lon_west + " ";
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    w.write("SD.DAT", bytes);
    return;
  }
  FAIL() << "station 5 not found in SD.DAT";
}

bool spatial_sql_available() {
  static const bool yes = [] {
    Workspace w;
    w.write("P.GEOJSON", R"({"type":"FeatureCollection","features":[]})");
    return ogrinfo(w.file("P.GEOJSON"), "-q -dialect SQLite -sql \"SELECT ST_IsValid(ST_GeomFromText('POINT(0 0)')) AS v\"")
               .find("v (Integer) = 1") != std::string::npos;
  }();
  return yes;
}

// Layer, feature count and geometry types as ogrinfo reports them, against
// what the results hold: per computation a source point, a polygon per
// reached contour and per corridor, a point per option-2 result and per
// maximum found.
TEST(MapFiles, OgrinfoReadsTheLayerFeaturesAndGeometriesOfBothFiles) {
  for (const char* name : {"typical_liquid_spill", "instantaneous_gas_english_sigma_printer",
                           "gas_leak_english_weather_change", "point_and_maximum_finite_leak"}) {
    SCOPED_TRACE(name);
    Workspace w;
    const RunResult r = run_in(w, road(name));
    ASSERT_EQ(r.exit_status, 0) << r.describe();
    const json results = json::parse(w.read("RESULTS.JSON"));
    std::size_t points = 0, polygons = 0;
    for (const json& c : results["computations"]) {
      ++points;
      for (const json& l : c["contours"]) polygons += l["reached"].get<bool>() ? 1 : 0;
      polygons += c["corridor"].is_null() ? 0 : 1;
      points += c["location"].is_null() ? 0 : 1;
      points += (!c["maximum"].is_null() && c["maximum"]["outcome"] != "negligible") ? 1 : 0;
    }
    ASSERT_GT(points, 0u);
    for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
      SCOPED_TRACE(file);
      const std::string info = ogrinfo(w.file(file), "-al -geom=SUMMARY");
      EXPECT_NE(info.find("Layer name: HAZARD"), std::string::npos) << info.substr(0, 500);
      EXPECT_NE(info.find("Feature Count: " + std::to_string(points + polygons) + "\n"), std::string::npos)
          << info.substr(0, 800);
      EXPECT_EQ(count_of(info, "\n  POINT : "), points);
      EXPECT_EQ(count_of(info, "\n  POLYGON : "), polygons);
      if (!spatial_sql_available()) {
        std::printf("ogrinfo's SQLite dialect has no spatial functions here: polygon validity not checked\n");
        continue;
      }
      const std::string valid = ogrinfo(
          w.file(file), "-q -dialect SQLite -sql \"SELECT SUM(ST_IsValid(geometry)) AS valid, COUNT(*) AS n FROM HAZARD "
                        "WHERE ST_GeometryType(geometry) LIKE '%POLYGON%'\"");
      EXPECT_NE(valid.find("n (Integer) = " + std::to_string(polygons) + "\n"), std::string::npos) << valid;
      if (polygons > 0) {
        EXPECT_NE(valid.find("valid (Integer) = " + std::to_string(polygons) + "\n"), std::string::npos) << valid;
      }
    }
  }
}

struct Placement {
  const char* what;
  const char* lat;
  const char* lon_west;  // as SD.DAT keeps it
  const char* wind_from;
  double azimuth;        // where the plume points
};

// The typical road at stations around the globe: the farthest vertex of
// the traced contour lies where the plume points, at the maximum distance
// of the table row.
TEST(MapFiles, TheTracedContourLiesDownwindAtItsTableDistance) {
  const Placement cases[] = {
      {"45 N, wind from 270", "45", "-10", "270", 90.0},
      {"45 N, wind from 0", "45", "-10", "0", 180.0},
      {"near 60 S, wind from 270", "-59.9", "70", "270", 90.0},
      {"179.9 E, wind from 270", "10", "-179.9", "270", 90.0},
      {"179.995 E, wind from 270 (across the antimeridian)", "10", "-179.995", "270", 90.0},
  };
  const Script& s = road("typical_liquid_spill");
  for (const Placement& pc : cases) {
    SCOPED_TRACE(pc.what);
    Workspace w;
    edit_station_5(w, "VALLEY FERTILIZER PLANT", pc.lat, pc.lon_west);
    std::vector<std::string> answers = s.answers;
    const auto wind = std::find(answers.begin(), answers.end(), "270");
    ASSERT_NE(wind, answers.end());
    *wind = pc.wind_from;
    const RunResult r = run_in(w, s, answers);
    ASSERT_EQ(r.exit_status, 0) << r.describe();
    const double lat = std::stod(pc.lat);
    const double lon = -std::stod(pc.lon_west);
    const json map = json::parse(w.read("HAZARD.GEOJSON"));
    const json* contour = nullptr;
    for (const json& f : map["features"]) {
      if (f["properties"]["kind"] == "contour") contour = &f;
    }
    ASSERT_NE(contour, nullptr);
    double far = -1, azimuth = 0;
    const json& g = (*contour)["geometry"];
    const json polygons = g["type"] == "Polygon" ? json::array({g["coordinates"]}) : g["coordinates"];
    for (const json& polygon : polygons) {
      for (const json& p : polygon[0]) {
        double s12 = 0, azi1 = 0, azi2 = 0;
        GeographicLib::Geodesic::WGS84().Inverse(lat, lon, p[1].get<double>(), p[0].get<double>(), s12, azi1, azi2);
        if (s12 > far) {
          far = s12;
          azimuth = azi1;
        }
      }
    }
    EXPECT_NEAR(std::remainder(azimuth - pc.azimuth, 360.0), 0.0, 0.01);
    const json results = json::parse(w.read("RESULTS.JSON"));
    EXPECT_NEAR(far, results["computations"][0]["contours"][0]["max_distance_m"].get<double>(), 0.5);
    // The report's row, cut to whole metres below 1 km or to 10 m above.
    const std::string report = w.read("KRV.DAT");
    const auto sentence = report.find("THE MAXIMUM DISTANCE FOR ");
    ASSERT_NE(sentence, std::string::npos);
    const auto is = report.find(" IS ", sentence);
    const std::vector<std::string> items = items_of(report.substr(is + 4, report.find('\r', is) - is - 4));
    ASSERT_FALSE(items.empty());
    // "933 M" or "2.15 KM": the number, then its unit, with or without a blank.
    std::string number = items[0];
    std::string unit = items.size() > 1 ? items[1] : "";
    while (!number.empty() && std::isalpha(static_cast<unsigned char>(number.back()))) {
      unit.insert(unit.begin(), number.back());
      number.pop_back();
    }
    ASSERT_TRUE(unit == "M" || unit == "KM") << unit;
    const double shown = std::stod(number) * (unit == "KM" ? 1000 : 1);
    const double digit = unit == "KM" ? 10 : 1;
    EXPECT_GE(far, shown - 0.5);
    EXPECT_LT(far, shown + digit + 0.5);
    if (pc.lon_west == std::string("-179.995")) {
      EXPECT_EQ(g["type"], "MultiPolygon");
      if (spatial_sql_available()) {
        const std::string valid = ogrinfo(w.file("HAZARD.GEOJSON"),
                                          "-q -dialect SQLite -sql \"SELECT MIN(ST_IsValid(geometry)) AS valid FROM "
                                          "HAZARD WHERE ST_GeometryType(geometry) LIKE '%POLYGON%'\"");
        EXPECT_NE(valid.find("valid (Integer) = 1"), std::string::npos) << valid;
      }
    }
  }
}

// A station name with a quote, markup characters and a byte above 127
// (Latin-1 e acute) comes back out of ogrinfo from both files, as UTF-8.
TEST(MapFiles, AStationNameThatNeedsEscapingSurvivesBothFiles) {
  Workspace w;
  edit_station_5(w, "PLANT \"A\" <B> & C\xE9", "51.05", "-13.7");
  const RunResult r = run_in(w, road("typical_liquid_spill"));
  ASSERT_EQ(r.exit_status, 0) << r.describe();
  for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
    const std::string info = ogrinfo(w.file(file), "-al");
    EXPECT_NE(info.find("station (String) = PLANT \"A\" <B> & C\xC3\xA9\n"), std::string::npos)
        << file << "\n" << info.substr(0, 1500);
  }
}

// KORVA_MAP=0: the same report and contour file, RESULTS.JSON, no map file.
TEST(MapFiles, AreLeftOutWithKorvaMapZeroAndChangeNoOtherFile) {
  const Script& s = road("typical_liquid_spill");
  Workspace with_maps;
  Workspace without;
  without.set_env("KORVA_MAP", "0");
  ASSERT_EQ(run_in(with_maps, s).exit_status, 0);
  ASSERT_EQ(run_in(without, s).exit_status, 0);
  EXPECT_TRUE(with_maps.exists("HAZARD.GEOJSON"));
  EXPECT_TRUE(with_maps.exists("HAZARD.KML"));
  EXPECT_FALSE(without.exists("HAZARD.GEOJSON"));
  EXPECT_FALSE(without.exists("HAZARD.KML"));
  EXPECT_TRUE(without.exists("RESULTS.JSON"));
  for (const char* file : {"KRV.DAT", "CONCXY.DAT", "RESULTS.JSON"}) EXPECT_EQ(with_maps.read(file), without.read(file)) << file;
}

// A map file that cannot be replaced stops the run with status 4 naming it.
TEST(MapFiles, OneThatCannotBeWrittenStopsTheRunNamingIt) {
  Workspace w;
  fs::create_directory(w.file("HAZARD.KML"));
  const RunResult r = run_in(w, road("typical_liquid_spill"));
  EXPECT_EQ(r.exit_status, 4) << r.describe();
  EXPECT_NE(r.output.find("THE MAP FILE HAZARD.KML CANNOT BE WRITTEN"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace korva::system_test
