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

#include "output/maps/map_files.h"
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
    return ogrinfo(w.file("P.GEOJSON"),
                   "-q -dialect SQLite -sql \"SELECT ST_IsValid(ST_GeomFromText('POINT(0 0)')) AS v\"")
               .find("v (Integer) = 1") != std::string::npos;
  }();
  return yes;
}

// Layer, feature count and geometry types as ogrinfo reports them, against
// what the results hold: per computation a source point, a polygon per
// reached contour and per corridor, a point per option-2 result and per
// maximum found at a distance, a disc per maximum within 30 m.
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
      if (!c["maximum"].is_null()) {
        points += c["maximum"]["outcome"] == "normal" ? 1 : 0;
        polygons += c["maximum"]["outcome"] == "within_30m" ? 1 : 0;
      }
    }
    ASSERT_GT(points, 0u);
    for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
      SCOPED_TRACE(file);
      const std::string info = ogrinfo(w.file(file), "-al -geom=SUMMARY");
      EXPECT_NE(info.find("Layer name: HAZARD"), std::string::npos) << info.substr(0, 500);
      EXPECT_NE(info.find("Feature Count: " + std::to_string(points + polygons) + "\n"), std::string::npos)
          << info.substr(0, 800);
      EXPECT_EQ(count_of(info, "\n  POINT : "), points);
      // A contour whose drawing passes a point twice is two polygons that
      // touch there.
      EXPECT_EQ(count_of(info, "\n  POLYGON : ") + count_of(info, "\n  MULTIPOLYGON : "), polygons);
      if (!spatial_sql_available()) {
        std::printf("ogrinfo's SQLite dialect has no spatial functions here: polygon validity not checked\n");
        continue;
      }
      const std::string valid =
          ogrinfo(w.file(file),
                  "-q -dialect SQLite -sql \"SELECT SUM(ST_IsValid(geometry)) AS valid, COUNT(*) AS n FROM HAZARD "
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
  double azimuth;  // where the plume points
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
    EXPECT_NE(info.find("station (String) = PLANT \"A\" <B> & C\xC3\xA9\n"), std::string::npos) << file << "\n"
                                                                                                << info.substr(0, 1500);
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
  for (const char* file : {"KRV.DAT", "CONCXY.DAT", "RESULTS.JSON"})
    EXPECT_EQ(with_maps.read(file), without.read(file)) << file;
}

// A map file that cannot be replaced stops the run with status 4 naming it.
TEST(MapFiles, OneThatCannotBeWrittenStopsTheRunNamingIt) {
  Workspace w;
  fs::create_directory(w.file("HAZARD.KML"));
  const RunResult r = run_in(w, road("typical_liquid_spill"));
  EXPECT_EQ(r.exit_status, 4) << r.describe();
  EXPECT_NE(r.output.find("THE MAP FILE HAZARD.KML CANNOT BE WRITTEN"), std::string::npos) << r.output;
}

// The value of the first row of an SQL query in ogrinfo's SQLite dialect.
std::string sql_value(const fs::path& file, const std::string& sql) {
  const std::string out = ogrinfo(file, "-q -dialect SQLite -sql \"" + sql + "\"");
  const auto at = out.find(" = ");
  if (at == std::string::npos) return "(none: " + out + ")";
  return out.substr(at + 3, out.find('\n', at) - at - 3);
}

// The place x m downwind and y m to the left of the axis, for the plume
// pointing to azimuth, from the station: "MakePoint(lon, lat)".
std::string make_point(double lat, double lon, double azimuth, double x, double y) {
  double plat = 0, plon = 0;
  GeographicLib::Geodesic::WGS84().Direct(lat, lon, azimuth - std::atan2(y, x) * 180.0 / 3.141592653589793,
                                          std::hypot(x, y), plat, plon);
  char buf[96];
  std::snprintf(buf, sizeof buf, "MakePoint(%.10f, %.10f)", plon, plat);
  return buf;
}

// Read back by GDAL's spatial SQL: the source, and the axis at 0, 10 and
// 50 m, lie inside every contour the plot draws from the source (a trace
// that starts at its first point, with no tip upwind); the point the plot's
// corridor edges bend through (three times the first contour's widest
// half-width, as far out as it lies) lies inside the map's corridor.
TEST(MapFiles, TheSourceAndTheNearFieldLieInsideEveryContourDrawnFromTheSource) {
  if (!spatial_sql_available()) GTEST_SKIP() << "ogrinfo's SQLite dialect has no spatial functions here";
  int from_source = 0, bends = 0;
  for (const char* name : {"typical_liquid_spill", "gas_leak_english_weather_change",
                           "instantaneous_gas_english_sigma_printer", "point_and_maximum_finite_leak"}) {
    SCOPED_TRACE(name);
    Workspace w;
    const RunResult r = run_in(w, road(name));
    ASSERT_EQ(r.exit_status, 0) << r.describe();
    const json results = json::parse(w.read("RESULTS.JSON"));
    const double lat = results["station"]["latitude_deg"];
    const double lon = results["station"]["longitude_deg"];
    for (const json& c : results["computations"]) {
      if (c["kind"] != "hazard") continue;
      const int n = c["number"];
      const double azimuth = std::fmod(c["wind_from_deg"].get<double>() + 180.0, 360.0);
      for (const json& l : c["contours"]) {
        const json& pts = l["points"];
        if (!l["reached"].get<bool>() || pts.empty() || pts[0]["y_m"].get<double>() <= 0) continue;
        ++from_source;
        const std::string where = "kind = 'contour' AND computation = " + std::to_string(n) +
                                  " AND level = " + std::to_string(l["level"].get<int>());
        for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
          for (const double x : {0.0, 10.0, 50.0}) {
            SCOPED_TRACE(std::string(file) + " computation " + std::to_string(n) + " at " + std::to_string(x) + " m");
            EXPECT_EQ(sql_value(w.file(file), "SELECT MAX(ST_Contains(geometry, " +
                                                  make_point(lat, lon, azimuth, x, 0) + ")) AS v FROM HAZARD WHERE " +
                                                  where),
                      "1");
          }
        }
      }
      // The plot's width reference point of the first contour: 3 y at the x
      // of each point whose y reaches the last reference (the trace starts
      // at its first point, so every point is drawn).
      const json& first = c["contours"][0];
      if (c["corridor"].is_null() || first["points"].empty() || first["points"][0]["y_m"].get<double>() <= 0) continue;
      double wx = 0, wy = 0;
      for (const json& p : first["points"]) {
        const double y = p["y_m"];
        if (y >= wy) {
          wy = 3 * y;
          wx = 1000 * p["x_km"].get<double>();
        }
      }
      if (c["corridor"]["half_width_deg"].get<double>() > 45 || !(wy > 0.4 * wx)) continue;
      ++bends;
      for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
        for (const double side : {1.0, -1.0}) {
          SCOPED_TRACE(std::string(file) + " bend at " + std::to_string(wx) + ", " + std::to_string(side * wy));
          // Just inside the vertex, which is on the edge.
          EXPECT_EQ(sql_value(w.file(file),
                              "SELECT ST_Contains(geometry, " + make_point(lat, lon, azimuth, wx, side * wy * 0.97) +
                                  ") AS v FROM HAZARD WHERE kind = 'corridor' AND computation = " + std::to_string(n)),
                    "1");
        }
      }
    }
  }
  EXPECT_GT(from_source, 0);
  EXPECT_GT(bends, 0);
}

// GDAL reads the numbers of both files as numbers, the flags as flags and
// the unreached levels as a list of numbers (GeoJSON; KML has no list type
// and holds the same list as text).
TEST(MapFiles, OgrinfoReadsTheTypesOfThePropertiesInBothFiles) {
  Workspace w;
  const Script& s = road("instantaneous_gas_english_sigma_printer");
  ASSERT_EQ(run_in(w, s).exit_status, 0);
  for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
    SCOPED_TRACE(file);
    const std::string info = ogrinfo(w.file(file), "-al -so");
    for (const char* field : {"computation: Integer", "level: Integer", "level_mg_m3: Real", "max_distance_m: Real",
                              "corridor_length_m: Real", "wind_from_deg: Real", "elapsed_time_min: Real",
                              "level_kind: String", "beyond_100km: Integer"})
      EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
    EXPECT_EQ(info.find("parsed incompletely"), std::string::npos) << info;
  }
  // The times: GeoJSON's ISO 8601 strings read as times, KML's as the
  // placemarks' TimeStamps.
  const std::string geojson = ogrinfo(w.file("HAZARD.GEOJSON"), "-al -so");
  EXPECT_NE(geojson.find("beyond_100km: Integer(Boolean)"), std::string::npos) << geojson;
  EXPECT_NE(geojson.find("release_time: DateTime"), std::string::npos) << geojson;
  EXPECT_NE(geojson.find("valid_time: DateTime"), std::string::npos) << geojson;
  const std::string kml = ogrinfo(w.file("HAZARD.KML"), "-al");
  EXPECT_NE(kml.find("timestamp (DateTime) = 1992/06/15 14:40:00-07"), std::string::npos) << kml.substr(0, 3000);
}

// Near a pole: every ring written is valid (ogrinfo's ST_IsValid), and an
// area that would reach the pole has no geometry and says why.
TEST(MapFiles, NearAPoleRingsAreValidOrTheAreaSaysItIsNotMapped) {
  if (!spatial_sql_available()) GTEST_SKIP() << "ogrinfo's SQLite dialect has no spatial functions here";
  struct Case {
    const char* lat;
    int unmapped;  // of the contour and the corridor (933 m and 2150 m from the source)
  };
  for (const Case& c : {Case{"-89.98", 0}, Case{"-89.995", 2}, Case{"89.99", 1}}) {
    SCOPED_TRACE(c.lat);
    Workspace w;
    edit_station_5(w, "VALLEY FERTILIZER PLANT", c.lat, "-13.7");
    ASSERT_EQ(run_in(w, road("typical_liquid_spill")).exit_status, 0);
    for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
      SCOPED_TRACE(file);
      const fs::path path = w.file(file);
      EXPECT_EQ(sql_value(path,
                          "SELECT COUNT(*) AS v FROM HAZARD WHERE ST_GeometryType(geometry) LIKE '%POLYGON%' "
                          "AND NOT ST_IsValid(geometry)"),
                "0");
      EXPECT_EQ(sql_value(path,
                          "SELECT COUNT(*) AS v FROM HAZARD WHERE geometry IS NULL AND "
                          "not_mapped = 'the area reaches the pole'"),
                std::to_string(c.unmapped));
      EXPECT_EQ(sql_value(path, "SELECT COUNT(*) AS v FROM HAZARD WHERE ST_GeometryType(geometry) LIKE '%POLYGON%'"),
                std::to_string(2 - c.unmapped));
    }
  }
}

// The levels a computation did not reach, as GDAL reads them: a list of
// numbers in GeoJSON, the same list as text in KML.
TEST(MapFiles, OgrinfoReadsTheUnreachedLevelsAsAList) {
  results::CaseResults r;
  r.started = true;
  r.station.name = "SITE";
  r.station.latitude_deg = 45;
  results::Computation& c = r.computations.emplace_back();
  c.elapsed_time_min = kSteadyState;
  for (const float level : {5.0f, 20.5f}) {
    results::ContourLevel& l = c.contours.emplace_back();
    l.level_mg_m3 = level;
    l.searched = true;
  }
  Workspace w;
  w.write("H.GEOJSON", maps::geojson_text(maps::map_features(r)));
  w.write("H.KML", maps::kml_text(maps::map_features(r)));
  const std::string geojson = ogrinfo(w.file("H.GEOJSON"), "-al");
  EXPECT_NE(geojson.find("unreached_levels_mg_m3 (RealList) = (2:5,20.5)"), std::string::npos) << geojson;
  const std::string kml = ogrinfo(w.file("H.KML"), "-al");
  EXPECT_NE(kml.find("unreached_levels_mg_m3 (String) = [5.0,20.5]"), std::string::npos) << kml;
}

}  // namespace
}  // namespace korva::system_test
