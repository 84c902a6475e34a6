// The hazard distances of a library case: the record the dialogue would
// hold at the start of its hazard search, then the same calls in the same
// order as the dialogue's option 1 (scan, contours, corridor).
#include "korva/hazard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "model/physics/properties.h"
#include "model/physics/surface_budget.h"
#include "model/files/number_format.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/corridor.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/hazard_search.h"
#include "model/dispersion/sigma_setup.h"
#include "model/library/case_units.h"

namespace korva {

namespace detail {

std::optional<float> ppm_factor(const Case& c) {
  if (!c.chemical || !c.chemical->molecular_weight_g_mol || !c.weather.pressure_pa || !c.weather.air_temperature_k)
    return std::nullopt;
  const float factor = korva::ppm_per_mg_m3(static_cast<float>(*c.chemical->molecular_weight_g_mol),
                                            static_cast<float>(*c.weather.pressure_pa / 100),
                                            static_cast<float>(*c.weather.air_temperature_k), c.chemical->name);
  if (!(factor > 0) || !std::isfinite(factor)) return std::nullopt;
  return factor;
}

float level_mg_m3(const Level& level, std::optional<float> factor) {
  const float v = static_cast<float>(level.value);
  return level.unit == Level::Unit::Ppm ? v / factor.value_or(0.0f) : v;
}

namespace {
float f(double v) { return static_cast<float>(v); }
}  // namespace

CaseRecord case_record(const Case& c) {
  CaseRecord r;
  r.pi = 3.141593f;  // as the dialogue's start sets it
  r.station_units = 1;
  r.chemical_name = c.chemical->name;
  const std::optional<float> factor = ppm_factor(c);
  r.mw_unknown = factor ? 0.0f : 1.0f;
  if (c.chemical->molecular_weight_g_mol) r.molecular_weight = f(*c.chemical->molecular_weight_g_mol);
  if (factor) r.ppm_per_mg_m3 = *factor;
  if (c.weather.air_temperature_k) r.air_temp_k = f(*c.weather.air_temperature_k);
  if (c.weather.pressure_pa) r.pressure_mb = f(*c.weather.pressure_pa / 100);

  const Release& rel = c.release;
  switch (*rel.kind) {
    case Release::Kind::StillGoingOn:
      r.release_type = 1;
      r.release_duration = kStillLeaking;
      r.emission_rate = f(*rel.emission_rate_g_s * 60);
      break;
    case Release::Kind::Finite:
      r.release_type = 1;
      r.release_duration = f(*rel.duration_s / 60);
      r.emission_rate = f(*rel.emission_rate_g_s * 60);
      break;
    case Release::Kind::Instantaneous:
      r.release_type = 2;
      r.release_duration = kInstantaneous;
      r.total_release_mass = f(*rel.total_mass_g);
      r.emission_rate = r.total_release_mass / kInstantaneous;
      break;
  }
  r.spill_rate = r.emission_rate;
  r.release_height = f(rel.height_m);
  r.source_diameter = f(*rel.source_diameter_m);

  const Weather& w = c.weather;
  r.wind_speed = f(*w.wind_speed_m_s);
  r.wind_speed_10m = f(w.wind_speed_10m_m_s.value_or(*w.wind_speed_m_s));
  r.wind_direction = f(*w.wind_from_deg);
  Stability st;
  st.horizontal = f(*w.horizontal_stability);
  st.vertical = f(*w.vertical_stability);
  r.inversion_height = w.inversion_height_m ? f(*w.inversion_height_m) : kNoInversion;
  // The weather stage's rule: an inversion below 50 m is left out.
  apply_inversion_rule(st, r.inversion_height);
  r.horizontal_stability = st.horizontal;
  r.vertical_stability = st.vertical;
  r.sd_available = 1;
  if (w.sigma_theta) {
    r.sd_available = 2;
    r.sigma_theta = f(w.sigma_theta->degrees);
    r.sd_averaging_time = f(w.sigma_theta->averaging_time_s / 60);
  }
  r.wind_roughness = f(*w.wind_site_roughness_m * 100);
  r.spill_roughness = f(w.spill_site_roughness_m.value_or(*w.wind_site_roughness_m) * 100);

  r.height_of_interest = f(c.receptor_height_m);
  r.averaging_time = f(c.averaging_time_s / 60);
  if (r.release_duration == kStillLeaking) {
    r.elapsed_time = kSteadyState;
  } else if (c.elapsed_time_s) {
    r.elapsed_time = f(*c.elapsed_time_s / 60);
  } else {
    // The dialogue's default elapsed time.
    r.elapsed_time = r.release_duration <= kInstantaneous ? 10.0f : whole_part(r.release_duration);
  }

  // Ascending by mg/m3, each ppm value with its level, ties kept.
  const int n = static_cast<int>(c.levels.size());
  std::array<std::pair<float, float>, 3> levels{};
  for (int i = 0; i < n; ++i) {
    const Level& l = c.levels[static_cast<std::size_t>(i)];
    levels[static_cast<std::size_t>(i)] = {level_mg_m3(l, factor), l.unit == Level::Unit::Ppm ? f(l.value) : 0.0f};
  }
  std::stable_sort(levels.begin(), levels.begin() + n, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 1; i <= n; ++i) {
    r.contour_mg_m3[i] = levels[static_cast<std::size_t>(i - 1)].first;
    r.contour_ppm[i] = levels[static_cast<std::size_t>(i - 1)].second;
  }
  r.contour_count = static_cast<float>(n);
  r.lowest_contour_mg_m3 = r.contour_mg_m3[1];
  r.limit_units = c.levels.front().unit == Level::Unit::Ppm ? 2.0f : 1.0f;
  return r;
}

}  // namespace detail

namespace {

LevelResult level_result(const CaseRecord& r, int i) {
  LevelResult l;
  l.level_mg_m3 = r.contour_mg_m3[i];
  if (r.mw_unknown != 1) l.level_ppm = r.contour_ppm[i] != 0 ? r.contour_ppm[i] : r.contour_mg_m3[i] * r.ppm_per_mg_m3;
  return l;
}

CorridorResult corridor_of(CaseRecord& r, SigmaSetup& setup, float max_distance, float plot_scale) {
  const float angle_degrees = corridor_angle_degrees(r);
  const bool finite = r.release_duration != kStillLeaking;
  float distance_km = 0;
  float time_min = 0;
  if (!finite) {
    distance_km = continuous_corridor_km(max_distance, r.station_units);
  } else {
    const CorridorMarch march = r.release_duration <= kInstantaneous
                                    ? instantaneous_march(stage_input(r, setup), r.lowest_contour_mg_m3)
                                    : finite_march(stage_input(r, setup), r.lowest_contour_mg_m3, plot_scale);
    distance_km = corridor_floor_km(march.distance_km, max_distance, r.station_units);
    time_min = march.time_min;
  }
  CorridorResult c;
  c.length_m = corridor_length_m(distance_km);
  c.bearing_deg = corridor_bearing(r.wind_direction);
  c.half_width_deg = corridor_half_width(angle_degrees);
  if (finite) c.max_extent_time_min = time_min;
  return c;
}

}  // namespace

HazardResult hazard_distances(const Case& c) {
  if (const std::string why = validate(c); !why.empty()) throw CaseError(why);
  CaseRecord r = detail::case_record(c);

  HazardResult out;
  if (r.mw_unknown != 1) out.ppm_per_mg_m3 = r.ppm_per_mg_m3;
  // The receptor and the release on either side of the lid: as the
  // dialogue's check before the search.
  const float h = r.release_height;
  const float z = r.height_of_interest;
  if (h > r.inversion_height && z >= r.inversion_height) {
    r.inversion_height = kNoInversion;
    out.inversion_ignored = true;
  } else if (h > r.inversion_height) {
    throw CaseError("the release lies above the inversion and the receptor below it: no pollutant reaches it");
  } else if (z > r.inversion_height) {
    throw CaseError("the receptor lies above the inversion: no pollutant reaches it");
  }

  SigmaSetup setup;
  const EngineInput input = stage_input(r, setup);
  float plot_scale = plot_scale_from_scan(preliminary_scan_km(input, r.contour_mg_m3[1]), r.station_units);
  CaseField field(input);
  const int n = static_cast<int>(r.contour_count);
  float previous_max_distance = 0;
  for (int i = 1; i <= n; ++i) out.levels.push_back(level_result(r, i));
  for (int i = 1; i <= n; ++i) {
    const ContourSearchResult result = search_contour(field, contour_search_input(r, i, plot_scale));
    plot_scale = result.plot_scale;
    LevelResult& level = out.levels[static_cast<std::size_t>(i - 1)];
    level.searched = true;
    if (result.outcome == ContourOutcome::NotReached) break;  // the levels above are not searched
    level.reached = true;
    level.beyond_100km = result.outcome == ContourOutcome::Beyond100km;
    float max_distance = result.max_distance;
    if (i > 1) max_distance = std::min(max_distance, previous_max_distance);
    previous_max_distance = max_distance;
    level.max_distance_m = max_distance * 1000.0f;
    for (const ContourPoint& p : result.points) level.points.push_back({p.x_km, p.y_m});
    if (i == 1) out.corridor = corridor_of(r, setup, max_distance, plot_scale);
  }
  return out;
}

LocationResult concentration_at_location(const Case& c, double x_m, double y_m) {
  // The levels play no part here: any valid one lets the case be checked.
  Case checked = c;
  if (checked.levels.empty()) checked.levels = {Level::mg_m3(1)};
  if (const std::string why = validate(checked); !why.empty()) throw CaseError(why);
  const float x_km = static_cast<float>(x_m) * 0.001f;  // as the dialogue converts metres
  if (!(x_km > 0) || !std::isfinite(x_km)) throw CaseError("x_m must be above 0");
  if (!std::isfinite(y_m)) throw CaseError("y_m must be a number");
  CaseRecord r = detail::case_record(checked);

  LocationResult out;
  // The plume does not cross the lid: both on one side, or no result.
  const float z = r.height_of_interest;
  const float h = r.release_height;
  const float lid = r.inversion_height;
  if (!((z <= lid && h <= lid) || (z >= lid && h > lid))) {
    out.beyond_inversion = true;
    if (r.mw_unknown != 1) out.concentration_ppm = 0;
    return out;
  }
  SigmaSetup setup;
  const EngineInput input = stage_input(r, setup);
  constexpr int kLocationOption = 2;
  const float mg = 1000.0f * concentration_at(input, kLocationOption, x_km, static_cast<float>(y_m));
  out.concentration_mg_m3 = mg;
  if (r.mw_unknown != 1) out.concentration_ppm = mg * r.ppm_per_mg_m3;
  return out;
}

}  // namespace korva
