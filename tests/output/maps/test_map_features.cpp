// The map features of a case: placement on the ellipsoid (checked with
// GeographicLib's inverse problem from the station, not with the code's own
// direct placement), ring orientation, the antimeridian cut, the corridor
// sector and circle, colours, and names with bytes that need escaping.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "output/maps/map_files.h"

namespace korva::maps {
namespace {

using nlohmann::json;
using results::CaseResults;

// A contour of the shape the search traces: a tip on the axis, edge points
// widening then narrowing, a closing point on the axis at max_km.
std::vector<results::TracedPoint> traced(float max_km, int n) {
  std::vector<results::TracedPoint> pts{{0.01f, 0}};
  for (int i = 1; i < n; ++i) {
    const float x = 0.01f + (max_km - 0.01f) * static_cast<float>(i) / static_cast<float>(n);
    pts.push_back({x, 40.0f * std::sin(3.14159f * static_cast<float>(i) / static_cast<float>(n))});
  }
  pts.push_back({max_km, 0});
  return pts;
}

CaseResults one_contour_case(float lat, float lon_east, float wind_from, float max_km = 2.0f) {
  CaseResults r;
  r.started = true;
  r.station.name = "SITE";
  r.station.latitude_deg = lat;
  r.station.longitude_deg_west = -lon_east;
  r.chemical_name = "CHLORINE";
  r.release_type = 1;
  results::Computation& c = r.computations.emplace_back();
  c.number = 1;
  c.wind_from_deg = wind_from;
  c.elapsed_time_min = kSteadyState;
  results::ContourLevel& l = c.contours.emplace_back();
  l.level_mg_m3 = 10;
  l.searched = l.reached = true;
  l.max_distance_m = max_km * 1000;
  l.points = traced(max_km, 40);
  return r;
}

json geojson_of(const CaseResults& r) { return json::parse(geojson_text(map_features(r))); }

// Every exterior ring of a Polygon or MultiPolygon geometry.
std::vector<json> rings_of(const json& geometry) {
  std::vector<json> out;
  if (geometry["type"] == "Polygon") out.push_back(geometry["coordinates"][0]);
  if (geometry["type"] == "MultiPolygon") {
    for (const json& p : geometry["coordinates"]) out.push_back(p[0]);
  }
  return out;
}

const json& feature_of_kind(const json& collection, const std::string& kind) {
  for (const json& f : collection["features"]) {
    if (f["properties"]["kind"] == kind) return f;
  }
  throw std::runtime_error("no feature of kind " + kind);
}

struct Inverse {
  double distance_m;
  double azimuth_deg;
};
Inverse inverse(double lat1, double lon1, double lat2, double lon2) {
  double s12 = 0, azi1 = 0, azi2 = 0;
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
  return {s12, azi1};
}

// Twice the signed area (lon, lat), with longitudes unwrapped along the ring.
double signed_area(const json& ring) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const double x1 = ring[i][0], y1 = ring[i][1], y2 = ring[i + 1][1];
    const double x2 = x1 + std::remainder(ring[i + 1][0].get<double>() - x1, 360.0);
    a += x1 * y2 - x2 * y1;
  }
  return a;
}

struct PlacementCase {
  const char* what;
  double lat;  // the station as SD.DAT gives it in decimals
  double lon_east;
  float wind_from;
  double expected_azimuth;  // of the farthest vertex: where the plume points
};

TEST(MapPlacement, TheFarthestVertexLiesDownwindAtTheMaximumDistance) {
  const PlacementCase cases[] = {
      {"45 N, wind from 270", 45.0, 10.0, 270.0f, 90.0},
      {"45 N, wind from 0", 45.0, 10.0, 0.0f, 180.0},
      {"45 N, wind from 360", 45.0, 10.0, 360.0f, 180.0},
      {"60 S, wind from 270", -60.0, -70.0, 270.0f, 90.0},
      {"60 S, wind from 0", -60.0, -70.0, 0.0f, 180.0},
      {"179.9 E, wind from 270 (across the antimeridian)", 10.0, 179.9, 270.0f, 90.0},
      {"179.9 E, wind from 0", 10.0, 179.9, 0.0f, 180.0},
      {"179.9 W, wind from 90 (across the antimeridian)", 10.0, -179.9, 90.0f, -90.0},
  };
  for (const PlacementCase& pc : cases) {
    SCOPED_TRACE(pc.what);
    const CaseResults r =
        one_contour_case(static_cast<float>(pc.lat), static_cast<float>(pc.lon_east), pc.wind_from, 20.0f);
    const json contour = feature_of_kind(geojson_of(r), "contour");
    double far = -1, azimuth = 0;
    for (const json& ring : rings_of(contour["geometry"])) {
      EXPECT_GT(signed_area(ring), 0) << "exterior rings counter-clockwise";
      EXPECT_EQ(ring.front(), ring.back()) << "closed";
      for (const json& p : ring) {
        EXPECT_LE(std::fabs(p[0].get<double>()), 180.0);
        const Inverse inv = inverse(pc.lat, pc.lon_east, p[1], p[0]);
        if (inv.distance_m > far) {
          far = inv.distance_m;
          azimuth = inv.azimuth_deg;
        }
      }
    }
    EXPECT_NEAR(far, contour["properties"]["max_distance_m"].get<double>(), 0.5);
    EXPECT_NEAR(std::remainder(azimuth - pc.expected_azimuth, 360.0), 0.0, 0.01);
  }
}

TEST(MapPlacement, AContourAcrossTheAntimeridianIsCutIntoTwoPolygonsThatMeetOnIt) {
  const CaseResults r = one_contour_case(10.0f, 179.9f, 270.0f, 20.0f);
  const json g = feature_of_kind(geojson_of(r), "contour")["geometry"];
  ASSERT_EQ(g["type"], "MultiPolygon");
  ASSERT_EQ(g["coordinates"].size(), 2u);
  double west_max = -180, east_min = 180;
  for (const json& p : g["coordinates"][0][0]) west_max = std::max(west_max, p[0].get<double>());
  for (const json& p : g["coordinates"][1][0]) east_min = std::min(east_min, p[0].get<double>());
  EXPECT_EQ(west_max, 180.0);
  EXPECT_EQ(east_min, -180.0);
  // Away from the meridian a contour is one polygon.
  EXPECT_EQ(feature_of_kind(geojson_of(one_contour_case(10.0f, 170.0f, 270.0f, 20.0f)), "contour")["geometry"]["type"],
            "Polygon");
}

TEST(MapPlacement, TheCorridorIsASectorSampledEveryDegreeOrACircle) {
  for (const float half : {31.0f, 0.3f, 180.0f}) {
    SCOPED_TRACE(half);
    CaseResults r = one_contour_case(51.05f, 13.7f, 270.0f);
    r.computations[0].corridor =
        results::CorridorFigures{1961.3f, 90.0f, half, std::nullopt, half * 3.141593f / 90, 2 * half, 0, 0};
    const json g = feature_of_kind(geojson_of(r), "corridor")["geometry"];
    ASSERT_EQ(g["type"], "Polygon");
    const json ring = g["coordinates"][0];
    EXPECT_GT(signed_area(ring), 0);
    std::vector<Inverse> arc;
    for (const json& p : ring) {
      const Inverse inv = inverse(51.05, 13.7, p[1], p[0]);
      if (inv.distance_m > 1) arc.push_back(inv);
    }
    for (const Inverse& a : arc) {
      EXPECT_NEAR(a.distance_m, 1961.3, 0.5);
      EXPECT_LE(std::fabs(std::remainder(a.azimuth_deg - 90.0, 360.0)), half + 0.01);
    }
    for (std::size_t i = 0; i + 1 < arc.size(); ++i)
      EXPECT_LE(std::fabs(std::remainder(arc[i + 1].azimuth_deg - arc[i].azimuth_deg, 360.0)), 1.0 + 1e-3)
          << "coordinates on a 1E-7 degree grid";
    if (half >= 180) {
      EXPECT_EQ(arc.size(), ring.size()) << "a circle has no vertex at the source";
    } else {
      EXPECT_EQ(arc.size(), ring.size() - 2) << "a sector starts and ends at the source";
      EXPECT_NEAR(std::remainder(arc.front().azimuth_deg - arc.back().azimuth_deg, 360.0), 2 * half, 0.01);
    }
  }
}

// The cut is a storage rule: the polygons are filled without an outline,
// and an outline feature draws every edge of the area but none along the
// meridian.
TEST(MapPlacement, AContourCutAtTheAntimeridianHasAnOutlineWithoutTheSeam) {
  const json j = geojson_of(one_contour_case(10.0f, 179.9f, 270.0f, 20.0f));
  const json& contour = feature_of_kind(j, "contour");
  const json& outline = feature_of_kind(j, "outline");
  EXPECT_EQ(outline["properties"]["outline_of"], contour["id"]);
  EXPECT_EQ(outline["id"], contour["id"].get<std::string>() + "-outline");
  EXPECT_EQ(outline["geometry"]["type"], "MultiLineString");
  EXPECT_EQ(contour["properties"]["stroke-opacity"], 0);
  EXPECT_EQ(outline["properties"]["stroke-opacity"], 1);
  using Segment = std::pair<std::vector<double>, std::vector<double>>;
  const auto on_meridian = [](const json& p) { return std::fabs(p[0].get<double>()) == 180.0; };
  std::set<Segment> edges;
  for (const json& ring : rings_of(contour["geometry"])) {
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      if (on_meridian(ring[i]) && on_meridian(ring[i + 1])) continue;  // the seam
      edges.insert({ring[i].get<std::vector<double>>(), ring[i + 1].get<std::vector<double>>()});
    }
  }
  std::set<Segment> lines;
  for (const json& line : outline["geometry"]["coordinates"]) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      EXPECT_FALSE(on_meridian(line[i]) && on_meridian(line[i + 1])) << "a segment along the meridian";
      lines.insert({line[i].get<std::vector<double>>(), line[i + 1].get<std::vector<double>>()});
    }
  }
  EXPECT_GT(edges.size(), 50u);
  EXPECT_EQ(lines, edges);
  // Away from the meridian: no outline feature, the polygon's own outline.
  const json away = geojson_of(one_contour_case(10.0f, 170.0f, 270.0f, 20.0f));
  for (const json& f : away["features"]) EXPECT_NE(f["properties"]["kind"], "outline");
  EXPECT_EQ(feature_of_kind(away, "contour")["properties"]["stroke-opacity"], 1);
}

TEST(MapStyle, TheHighestLevelIsRedTheNextOrangeTheLowestYellow) {
  CaseResults r = one_contour_case(45, 10, 270);
  auto& levels = r.computations[0].contours;
  levels.push_back(levels[0]);
  levels.push_back(levels[0]);
  levels[0].level_mg_m3 = 5;   // lowest
  levels[1].level_mg_m3 = 50;  // highest
  levels[2].level_mg_m3 = 20;
  levels[2].reached = false;  // not reached: no polygon, a property
  const json j = geojson_of(r);
  std::map<double, std::string> fills;
  for (const json& f : j["features"]) {
    if (f["properties"]["kind"] == "contour") fills[f["properties"]["level_mg_m3"]] = f["properties"]["fill"];
    EXPECT_EQ(f["properties"]["unreached_levels_mg_m3"], json::array({20.0}));
    EXPECT_EQ(f["properties"]["computation"], 1);
  }
  EXPECT_EQ(fills, (std::map<double, std::string>{{5.0, "#ffff00"}, {50.0, "#ff0000"}}));
  // The same colours in the KML styles, aabbggrr.
  pugi::xml_document kml;
  ASSERT_TRUE(kml.load_string(kml_text(map_features(r)).c_str()));
  EXPECT_STREQ(kml.select_node("//Style[@id='level-red']/LineStyle/color").node().text().get(), "ff0000ff");
  EXPECT_STREQ(kml.select_node("//Style[@id='level-yellow']/LineStyle/color").node().text().get(), "ff00ffff");
  EXPECT_EQ(kml.select_nodes("//Placemark[styleUrl='#level-red']").size(), 1u);
}

TEST(MapNames, BytesThatNeedEscapingSurviveBothFiles) {
  CaseResults r = one_contour_case(45, 10, 270);
  r.station.name = "PLANT \"A\" <B> & C\xE9\x01";
  const std::string expected = "PLANT \"A\" <B> & C\xC3\xA9";
  const std::string text = geojson_text(map_features(r));
  const json j = json::parse(text);
  EXPECT_EQ(j["features"][0]["properties"]["station"].get<std::string>().substr(0, expected.size()), expected);
  pugi::xml_document kml;
  ASSERT_TRUE(kml.load_string(kml_text(map_features(r)).c_str()));
  const std::string kml_station =
      kml.select_node("//Placemark/ExtendedData/SchemaData/SimpleData[@name='station']").node().text().get();
  EXPECT_EQ(kml_station.substr(0, expected.size()), expected);
  // A control character: escaped in JSON, replaced in XML, which cannot
  // hold it even as a character reference.
  EXPECT_EQ(j["features"][0]["properties"]["station"], expected + "\x01");
  EXPECT_EQ(kml_station, expected + "\xEF\xBF\xBD");
  EXPECT_EQ(kml_text(map_features(r)).find("&#"), std::string::npos);
}

// Every coordinate of a file in document order: GeoJSON positions, KML
// "lon,lat" tuples.
std::vector<double> geojson_numbers(const json& j) {
  std::vector<double> out;
  const auto walk = [&out](const auto& self, const json& v) -> void {
    if (v.is_number()) out.push_back(v.get<double>());
    if (v.is_array())
      for (const json& e : v) self(self, e);
  };
  for (const json& f : j["features"]) walk(walk, f["geometry"]["coordinates"]);
  return out;
}

std::vector<std::string> kml_numbers(const std::string& text) {
  pugi::xml_document kml;
  if (!kml.load_string(text.c_str())) return {};
  std::vector<std::string> out;
  for (const auto& n : kml.select_nodes("//coordinates")) {
    std::string s = n.node().text().get();
    for (char& ch : s)
      if (ch == ',') ch = ' ';
    std::istringstream in(s);
    for (std::string token; in >> token;) out.push_back(token);
  }
  return out;
}

// Both files give every vertex the same number, plainly written in KML
// (no exponent, which the shortest form of 0.00001 would take), also west
// and south of 0 and right at the station on the 0 meridian.
TEST(MapFiles, BothFilesCarryTheSameCoordinates) {
  // The station's longitude as SD.DAT's decimals give it.
  for (const auto& [lat, lon, max_km] :
       {std::tuple{0.00001, -0.00002, 0.02f}, std::tuple{-33.9, -151.2, 2.0f}, std::tuple{51.05, 0.0, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << lat << " " << lon);
    CaseResults r = one_contour_case(static_cast<float>(lat), static_cast<float>(lon), 250, max_km);
    r.computations[0].corridor =
        results::CorridorFigures{max_km * 900, 70, 20, std::nullopt, 40 * 3.141593f / 180, 40, 0, 0};
    const auto features = map_features(r);
    const std::vector<double> from_json = geojson_numbers(json::parse(geojson_text(features)));
    const std::vector<std::string> from_kml = kml_numbers(kml_text(features));
    ASSERT_EQ(from_kml.size(), from_json.size());
    ASSERT_GT(from_json.size(), 100u);
    bool tiny = false;
    for (std::size_t i = 0; i < from_json.size(); ++i) {
      EXPECT_EQ(std::strtod(from_kml[i].c_str(), nullptr), from_json[i]) << from_kml[i];
      EXPECT_EQ(from_kml[i].find_first_of("eE"), std::string::npos) << from_kml[i];
      // No more decimals than the places carry: a centimetre's worth.
      const auto point = from_kml[i].find('.');
      if (point != std::string::npos) {
        EXPECT_LE(from_kml[i].size() - point - 1, 7u) << from_kml[i];
      }
      tiny = tiny || (from_json[i] != 0 && std::fabs(from_json[i]) < 1e-4);
    }
    if (std::fabs(lat) < 0.001) {
      EXPECT_TRUE(tiny);
    }
    EXPECT_EQ(from_json[0], lon);
  }
}

TEST(MapFeatures, PointResultsLieAtTheReceptorAndOnTheAxis) {
  CaseResults r = one_contour_case(45, 10, 270);
  r.computations[0].contours.clear();
  r.computations[0].location = results::LocationFigures{1000, 20, 2, false, 0.3f, 0.44f};
  results::Computation& m = r.computations.emplace_back(r.computations[0]);
  m.number = 2;
  m.location.reset();
  m.maximum = results::MaximumFigures{2, results::MaximumKind::Normal, 4241, 0.02f, 0.028f};
  const json j = geojson_of(r);
  const json& point = feature_of_kind(j, "point");
  const json& maximum = feature_of_kind(j, "maximum");
  const Inverse p = inverse(45, 10, point["geometry"]["coordinates"][1], point["geometry"]["coordinates"][0]);
  // 20 m to the left of a plume pointing east: a little north of east
  // (coordinates on a 1E-7 degree grid, about a centimetre).
  EXPECT_NEAR(p.distance_m, std::hypot(1000.0, 20.0), 0.02);
  EXPECT_NEAR(p.azimuth_deg, 90.0 - std::atan2(20.0, 1000.0) * 180.0 / 3.141592653589793, 1e-3);
  const Inverse x = inverse(45, 10, maximum["geometry"]["coordinates"][1], maximum["geometry"]["coordinates"][0]);
  EXPECT_NEAR(x.distance_m, 4241.0, 0.02);
  EXPECT_NEAR(x.azimuth_deg, 90.0, 1e-3);
  EXPECT_EQ(maximum["properties"]["concentration_ppm"], 0.028);
}

// Point in a closed ring (local metres), by the crossing count.
bool inside(const std::vector<LocalPoint>& ring, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const LocalPoint& a = ring[i];
    const LocalPoint& b = ring[j];
    if ((a.y_m > y) != (b.y_m > y) && x < (b.x_m - a.x_m) * (y - a.y_m) / (b.y_m - a.y_m) + a.x_m) in = !in;
  }
  return in;
}

bool inside_any(const std::vector<std::vector<LocalPoint>>& rings, double x, double y) {
  return std::any_of(rings.begin(), rings.end(), [&](const auto& r) { return inside(r, x, y); });
}

// The area of a contour as the plot draws it: from the ends of the source
// when drawing starts at point 1, so the source and the near field are
// inside; from the tip on the axis when it starts later.
TEST(ContourRings, HoldTheSourceWhenTheDrawingStartsThereAndNotOtherwise) {
  results::ContourLevel level;
  level.points = {{0.1f, 30}, {0.2f, 45}, {0.4f, 40}, {0.6f, 0}};  // no tip: traced from 100 m
  auto rings = contour_rings(level, 4);
  ASSERT_EQ(rings.size(), 1u);
  for (const double x : {0.0, 1.0, 10.0, 50.0, 99.0, 300.0, 590.0}) EXPECT_TRUE(inside_any(rings, x, 0)) << x;
  EXPECT_TRUE(inside_any(rings, 20, 5)) << "the near field beside the axis";
  EXPECT_FALSE(inside_any(rings, 610, 0));
  EXPECT_FALSE(inside_any(rings, 100, 31));
  EXPECT_FALSE(inside_any(rings, -3, 0)) << "upwind of the source's disc";

  // The cloud reached on the axis at 0.3 km first: a tip, and the drawing
  // starting at point 2 begins on the axis at the tip.
  level.points = {{0.3f, 0}, {0.4f, 20}, {0.5f, 25}, {0.7f, 0}};
  level.first_drawn_index = 2;
  rings = contour_rings(level, 4);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_FALSE(inside_any(rings, 0, 0));
  EXPECT_FALSE(inside_any(rings, 200, 0));
  EXPECT_TRUE(inside_any(rings, 450, 0));

  // The tip drawn as point 1 from the ends of the source: the drawing passes
  // the tip twice, so two simple rings that touch there.
  level.first_drawn_index = 1;
  rings = contour_rings(level, 4);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_TRUE(inside_any(rings, 0, 0));
  EXPECT_TRUE(inside_any(rings, 150, 0));
  EXPECT_TRUE(inside_any(rings, 450, 0));
  for (const auto& r : rings) EXPECT_GT(r.size(), 3u);
}

TEST(MapFeatures, TheMaximumWithin30mIsTheDiscAroundTheSourceNamedForWhatItIs) {
  CaseResults r = one_contour_case(45, 10, 270);
  r.computations[0].contours.clear();
  r.computations[0].maximum = results::MaximumFigures{1.8288f, results::MaximumKind::Within30m, 30, 4.5f, 3.2f};
  const json maximum = feature_of_kind(geojson_of(r), "maximum");
  ASSERT_EQ(maximum["geometry"]["type"], "Polygon");
  for (const json& p : maximum["geometry"]["coordinates"][0])
    EXPECT_NEAR(inverse(45, 10, p[1], p[0]).distance_m, 30.0, 0.05);
  const std::string name = maximum["properties"]["name"];
  EXPECT_EQ(name.find("1.8288"), std::string::npos) << name;
  EXPECT_NE(name.find("within 30 m of the source"), std::string::npos) << name;
  EXPECT_EQ(maximum["properties"]["radius_m"], 30.0);
  EXPECT_TRUE(maximum["properties"]["x_m"].is_null());
}

// What a number that is no float becomes: null in GeoJSON, left out of KML,
// never the text inf or nan; a place that is none gives no geometry.
TEST(MapFiles, NoValueIsWrittenAsInfOrNan) {
  const float inf = std::numeric_limits<float>::infinity();
  CaseResults r = one_contour_case(45, 10, 270);
  r.computations[0].limit_units = 2;
  results::ContourLevel& unreached = r.computations[0].contours.emplace_back();
  unreached.level = 2;
  unreached.level_mg_m3 = inf;  // a ppm level over a molecular weight of 3.4E+38
  unreached.level_ppm = 35;
  unreached.searched = true;
  r.computations[0].contours.front().level_ppm = std::numeric_limits<float>::quiet_NaN();
  results::Computation& p = r.computations.emplace_back(r.computations[0]);
  p.number = 2;
  p.option = 2;
  p.contours.clear();
  p.location = results::LocationFigures{3.4e38f, 3.4e38f, 2, false, inf, inf};
  results::Computation& m = r.computations.emplace_back(p);
  m.number = 3;
  m.option = 3;
  m.location.reset();
  m.maximum = results::MaximumFigures{2, results::MaximumKind::Normal, inf, inf, std::nullopt};
  const auto features = map_features(r);
  const std::string geojson = geojson_text(features);
  const std::string kml = kml_text(features);
  for (const std::string* text : {&geojson, &kml}) {
    std::string lower = *text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* word : {"inf", "nan"}) {
      for (auto at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        // Only as part of a word ("information" would be fine).
        const bool alone = (at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]))) &&
                           !std::isalpha(static_cast<unsigned char>(lower[at + 3]));
        EXPECT_FALSE(alone) << word << " at " << at << ": " << text->substr(at > 40 ? at - 40 : 0, 80);
      }
    }
  }
  const json j = json::parse(geojson);
  for (const json& f : j["features"]) {
    if (f["properties"]["computation"] == 1) {
      EXPECT_EQ(f["properties"]["unreached_levels_mg_m3"], json::parse("[null]"));
      EXPECT_EQ(f["properties"]["unreached_levels_ppm"], json::parse("[35.0]"));
    }
    if (f["properties"]["kind"] == "point" || f["properties"]["kind"] == "maximum") {
      EXPECT_TRUE(f["geometry"].is_null()) << f.dump();
    }
  }
  EXPECT_EQ(feature_of_kind(j, "point")["properties"]["concentration_mg_m3"], nullptr);
}

TEST(MapTimes, ReleaseTimesCarryTheStationsOffsetFromUtc) {
  struct Case {
    const char* date;
    const char* time;
    float gmt_minus_lst;
    double later_min;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"06-15-1992", "1430", 7, 0, "1992-06-15T14:30:00-07:00"},
      {"06-15-1992", "1430", -10, 0, "1992-06-15T14:30:00+10:00"},
      {"06-15-1992", "1430", -5.5f, 0, "1992-06-15T14:30:00+05:30"},
      {"06-15-1992", "1430", 0, 0, "1992-06-15T14:30:00+00:00"},
      {"12-31-1992", "2350", 5, 20.5, "1993-01-01T00:10:30-05:00"},  // a puff 20.5 min on, into the new year
      {"02-29-1992", "0000", 0, 0, "1992-02-29T00:00:00+00:00"},
      {"02-30-1992", "1430", 0, 0, std::nullopt},
      {"06-15-1992", "2460", 0, 0, std::nullopt},
      {"6-15-1992", "1430", 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    EXPECT_EQ(iso_time(c.date, c.time, c.gmt_minus_lst, c.later_min), c.expected);
  }
}

// Every feature carries an id of its computation and kind, unique in the
// file and the same in both files; times go to KML TimeStamps.
TEST(MapFeatures, EveryFeatureHasAStableIdAndTheMomentItStandsFor) {
  CaseResults r = one_contour_case(45, 10, 270);
  r.release_date = "06-15-1992";
  r.release_time_lst = "1430";
  r.station.gmt_minus_lst_h = 7;
  r.computations[0].contours.push_back(r.computations[0].contours[0]);
  r.computations[0].contours[1].level = 2;
  r.computations[0].contours[1].level_mg_m3 = 40;
  r.computations[0].elapsed_time_min = 10;
  r.computations[0].release_duration_min = kInstantaneous;
  const json j = geojson_of(r);
  std::vector<std::string> ids;
  for (const json& f : j["features"]) ids.push_back(f["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"c1-source", "c1-contour-1", "c1-contour-2"}));
  const json& contour = feature_of_kind(j, "contour");
  EXPECT_EQ(contour["properties"]["release_time"], "1992-06-15T14:30:00-07:00");
  EXPECT_EQ(contour["properties"]["valid_time"], "1992-06-15T14:40:00-07:00");
  EXPECT_NE(contour["properties"]["name"].get<std::string>().find("at 10 min"), std::string::npos);
  pugi::xml_document kml;
  ASSERT_TRUE(kml.load_string(kml_text(map_features(r)).c_str()));
  EXPECT_STREQ(kml.select_node("//Placemark[@id='c1-contour-2']/TimeStamp/when").node().text().get(),
               "1992-06-15T14:40:00-07:00");
  EXPECT_EQ(kml.select_nodes("//Placemark[@id]").size(), 3u);
}

// The corridor of a finite release says when its farthest extent occurs,
// rounded as the report's " AT ... MIN"; a contour cut at 100 km says so.
TEST(MapNames, TheCorridorCarriesItsTimeAndACutContourSaysItIsCut) {
  CaseResults r = one_contour_case(45, 10, 270);
  r.computations[0].contours[0].beyond_100km = true;
  r.computations[0].corridor = results::CorridorFigures{2150.8657f, 90, 45, 22.6f, 90 * 3.141593f / 180, 90, 0, 0};
  const json j = geojson_of(r);
  const json& corridor = feature_of_kind(j, "corridor");
  EXPECT_EQ(corridor["properties"]["name"], "Toxic corridor 2.15 km at 23 min, computation 1");
  EXPECT_EQ(corridor["properties"]["corridor_time_min"], 23.0);
  EXPECT_EQ(corridor["properties"]["corridor_width_deg"], 90.0);
  const json& contour = feature_of_kind(j, "contour");
  EXPECT_EQ(contour["properties"]["beyond_100km"], true);
  EXPECT_NE(contour["properties"]["name"].get<std::string>().find("beyond 100 km"), std::string::npos);
}

// The worst-case corridor of a calm wind is a circle around the source, and
// a sector otherwise, named with the report's figures.
TEST(MapFeatures, TheWorstCaseCorridorIsItsSectorOrCircle) {
  for (const float width : {86.4f, 360.0f}) {
    SCOPED_TRACE(width);
    CaseResults r = one_contour_case(45, 10, 270);
    results::Computation& c = r.computations[0];
    c.option = results::kWorstCaseComputation;
    c.contours.clear();
    c.worst_case = results::WorstCaseFigures{10659, 10650, 90, width, width >= 360 ? 180.0f : 43.0f};
    const json j = geojson_of(r);
    const json& w = feature_of_kind(j, "worst_case_corridor");
    EXPECT_EQ(w["properties"]["computation_kind"], "worst_case_corridor");
    EXPECT_EQ(w["properties"]["name"], width >= 360 ? "Worst-case corridor 10650 m, a circle, computation 1"
                                                    : "Worst-case corridor 10650 m, 90 +/- 43 deg, computation 1");
    double far = 0;
    double min_az = 360, max_az = -360;
    for (const json& p : w["geometry"]["coordinates"][0]) {
      const Inverse inv = inverse(45, 10, p[1], p[0]);
      far = std::max(far, inv.distance_m);
      if (inv.distance_m > 1) {
        min_az = std::min(min_az, std::remainder(inv.azimuth_deg - 90, 360.0));
        max_az = std::max(max_az, std::remainder(inv.azimuth_deg - 90, 360.0));
      }
    }
    EXPECT_NEAR(far, 10659, 0.5);
    EXPECT_NEAR(max_az, width >= 360 ? 180 : 43.2, 1.01);
    EXPECT_NEAR(min_az, width >= 360 ? -179 : -43.2, 1.01);
  }
}

TEST(MapNames, LevelsAreNamedAsTheReportShowsThemWithWhatTheyAre) {
  struct Case {
    float mg;
    std::optional<float> ppm;
    int units;
    results::LevelKind kind;
    const char* expected;
  };
  const Case cases[] = {
      {25.515186f, 35.0f, 2, results::LevelKind::Stel, "35 ppm (STEL)"},
      {0.01f, 0.008047938f, 1, results::LevelKind::Operator, "0.01 mg/m3"},
      {3.4567891f, 2.1f, 1, results::LevelKind::Twa, "3.456789 mg/m3 (TWA)"},
  };
  for (const Case& c : cases) {
    CaseResults r = one_contour_case(45, 10, 270);
    results::ContourLevel& l = r.computations[0].contours[0];
    l.level_mg_m3 = c.mg;
    l.level_ppm = c.ppm;
    l.kind = c.kind;
    r.computations[0].limit_units = c.units;
    const json contour = feature_of_kind(geojson_of(r), "contour");
    EXPECT_EQ(contour["properties"]["name"], std::string(c.expected) + ", computation 1");
    EXPECT_EQ(contour["properties"]["level_kind"], results::level_kind_name(c.kind));
  }
}

}  // namespace
}  // namespace korva::maps
