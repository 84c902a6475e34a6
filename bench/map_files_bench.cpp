// Building both map files of a case: three contours of 500 traced points
// each, their corridor and source, placed on the ellipsoid and written as
// GeoJSON and KML text.  The disk write (a flush to disk per file) is not
// timed: it depends on the disk, not on this code.
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <numbers>

#include "output/maps/map_files.h"

namespace {

korva::results::CaseResults three_contours(int points) {
  korva::results::CaseResults r;
  r.started = true;
  r.station = {"VALLEY FERTILIZER PLANT", 51.05f, -13.7f, 1, 120};
  r.chemical_name = "AMMONIA";
  r.release_type = 1;
  korva::results::Computation& c = r.computations.emplace_back();
  c.wind_from_deg = 270;
  c.elapsed_time_min = korva::kSteadyState;
  for (int level = 1; level <= 3; ++level) {
    korva::results::ContourLevel& l = c.contours.emplace_back();
    l.level = level;
    l.level_mg_m3 = 10.0f * static_cast<float>(level);
    l.level_ppm = 14.0f * static_cast<float>(level);
    l.searched = l.reached = true;
    const float max_km = 5.0f / static_cast<float>(level);
    l.max_distance_m = max_km * 1000;
    for (int i = 0; i < points; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(points - 1);
      l.points.push_back({0.01f + t * max_km, 300.0f * std::sin(3.14159f * t) / static_cast<float>(level)});
    }
  }
  c.source_diameter_m = 10;
  c.corridor = korva::results::CorridorFigures{10500, 90, 31, std::nullopt, 62 * 3.141593f / 180, 62, 0, 0};
  return r;
}

// Both files from the results: placement of every ring vertex by the direct
// geodesic problem, then the GeoJSON and KML texts.  The argument is the
// number of traced points of each contour; its ring has twice as many
// vertices (the traced edge and its mirror image).
void BM_BothMapFiles(benchmark::State& state) {
  const korva::results::CaseResults r = three_contours(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto features = korva::maps::map_features(r);
    const std::string geojson = korva::maps::geojson_text(features);
    const std::string kml = korva::maps::kml_text(features);
    bytes = geojson.size() + kml.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BothMapFiles)->Arg(500)->Arg(250)->Arg(10)->Unit(benchmark::kMicrosecond);

// The two parts on their own: the placement, and the texts of placed features.
void BM_MapPlacement(benchmark::State& state) {
  const korva::results::CaseResults r = three_contours(500);
  for (auto _ : state) benchmark::DoNotOptimize(korva::maps::map_features(r));
}
BENCHMARK(BM_MapPlacement)->Unit(benchmark::kMicrosecond);

void BM_MapTexts(benchmark::State& state) {
  const auto features = korva::maps::map_features(three_contours(500));
  for (auto _ : state) {
    benchmark::DoNotOptimize(korva::maps::geojson_text(features));
    benchmark::DoNotOptimize(korva::maps::kml_text(features));
  }
}
BENCHMARK(BM_MapTexts)->Unit(benchmark::kMicrosecond);

void BM_GeoJsonText(benchmark::State& state) {
  const auto features = korva::maps::map_features(three_contours(500));
  for (auto _ : state) benchmark::DoNotOptimize(korva::maps::geojson_text(features));
}
BENCHMARK(BM_GeoJsonText)->Unit(benchmark::kMicrosecond);

void BM_KmlText(benchmark::State& state) {
  const auto features = korva::maps::map_features(three_contours(500));
  for (auto _ : state) benchmark::DoNotOptimize(korva::maps::kml_text(features));
}
BENCHMARK(BM_KmlText)->Unit(benchmark::kMicrosecond);

// The floor of the placement: the bare direct geodesic problem, one call per
// vertex of the same rings and corridor arc, with nothing around it.
void BM_GeodesicDirectFloor(benchmark::State& state) {
  const korva::results::CaseResults r = three_contours(500);
  const korva::results::Computation& c = r.computations.front();
  std::vector<std::pair<double, double>> places;  // azimuth, distance
  for (const auto& l : c.contours)
    for (const auto& ring : korva::maps::contour_rings(l, c.source_diameter_m))
      for (const auto& p : ring)
        places.emplace_back(90.0 - std::atan2(p.y_m, p.x_m) * 180.0 / std::numbers::pi, std::hypot(p.x_m, p.y_m));
  const double half = c.corridor->half_width_deg;
  const int steps = static_cast<int>(std::ceil(2 * half));
  for (int s = 0; s <= steps; ++s) places.emplace_back(90.0 + half - 2 * half * s / steps, c.corridor->length_m);
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& [azimuth, distance] : places) {
      double lat = 0;
      double lon = 0;
      g.Direct(51.05, 13.7, azimuth, distance, lat, lon);
      sum += lat + lon;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["calls"] = static_cast<double>(places.size());
}
BENCHMARK(BM_GeodesicDirectFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
