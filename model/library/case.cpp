// Checks of a case stated through the library, and the chemical of a CH.DAT
// by name.
#include "korva/case.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/files/chemical_file.h"
#include "model/library/case_units.h"

namespace korva {

std::optional<Chemical> find_chemical(const std::filesystem::path& ch_dat, std::string_view name) {
  for (const ChemicalRecord& r : read_chemical_file(ch_dat)) {
    if (r.chemical_name != name) continue;
    Chemical c;
    c.name = r.chemical_name;
    // The file's 0 is "unknown".
    if (r.molecular_weight > 0) c.molecular_weight_g_mol = r.molecular_weight;
    c.stel_ppm = r.stel_ppm;
    c.stel_mg_m3 = r.stel_mg_m3;
    c.twa_ppm = r.twa_ppm;
    c.twa_mg_m3 = r.twa_mg_m3;
    return c;
  }
  return std::nullopt;
}

namespace {

// The first problem found, in words; the checks stop at it.
class Checks {
 public:
  // A value that must be given and lie in [low, high] (above `low` when
  // `open_low`).
  void need(const std::optional<double>& v, const char* name, double low, double high, bool open_low,
            const char* range) {
    if (!problem_.empty()) return;
    if (!v) {
      problem_ = std::string(name) + " is missing";
      return;
    }
    value(*v, name, low, high, open_low, range);
  }
  void value(double v, const char* name, double low, double high, bool open_low, const char* range) {
    if (!problem_.empty()) return;
    const bool below = open_low ? !(v > low) : !(v >= low);
    if (!std::isfinite(v) || below || v > high) problem_ = std::string(name) + " must be " + range;
  }
  void fail(const std::string& words) {
    if (problem_.empty()) problem_ = words;
  }
  const std::string& problem() const { return problem_; }

 private:
  std::string problem_;
};

constexpr double kHuge = 1e30;

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

}  // namespace

std::string validate(const Case& c) {
  Checks k;
  if (!c.chemical) k.fail("chemical is missing");
  const bool weight_known = c.chemical && c.chemical->molecular_weight_g_mol.has_value();
  if (weight_known)
    k.value(*c.chemical->molecular_weight_g_mol, "chemical.molecular_weight_g_mol", 0, kHuge, true, "above 0");

  const Release& r = c.release;
  if (!r.kind) k.fail("release.kind is missing");
  if (r.kind == Release::Kind::Instantaneous) {
    k.need(r.total_mass_g, "release.total_mass_g", 0, kHuge, true, "above 0");
  } else if (r.kind) {
    k.need(r.emission_rate_g_s, "release.emission_rate_g_s", 0, kHuge, true, "above 0");
  }
  if (r.kind == Release::Kind::Finite)
    k.need(r.duration_s, "release.duration_s", detail::kInstantaneousSeconds, detail::kLongestFiniteSeconds, true,
           "above 15 s and below 600000 s (10000 minutes)");
  if (r.kind == Release::Kind::Finite && r.duration_s && *r.duration_s >= detail::kLongestFiniteSeconds)
    k.fail("release.duration_s must be above 15 s and below 600000 s (10000 minutes)");
  k.value(r.height_m, "release.height_m", 0, kHuge, false, "0 or more");
  k.need(r.source_diameter_m, "release.source_diameter_m", 0, kHuge, true, "above 0");

  const Weather& w = c.weather;
  k.need(w.wind_speed_m_s, "weather.wind_speed_m_s", 0, kHuge, true, "above 0");
  if (w.wind_speed_10m_m_s) k.need(w.wind_speed_10m_m_s, "weather.wind_speed_10m_m_s", 0, kHuge, true, "above 0");
  k.need(w.wind_from_deg, "weather.wind_from_deg", 0, 360, false, "0 to 360");
  k.need(w.horizontal_stability, "weather.horizontal_stability", 0.5, 6, false, "0.5 to 6");
  k.need(w.vertical_stability, "weather.vertical_stability", 0.5, 6, false, "0.5 to 6");
  if (w.sigma_theta) {
    k.value(w.sigma_theta->degrees, "weather.sigma_theta.degrees", 0, kHuge, true, "above 0");
    k.value(w.sigma_theta->averaging_time_s, "weather.sigma_theta.averaging_time_s", 0, kHuge, true, "above 0");
  }
  if (w.inversion_height_m) k.need(w.inversion_height_m, "weather.inversion_height_m", 0, kHuge, true, "above 0");
  if (weight_known) {
    k.need(w.air_temperature_k, "weather.air_temperature_k", 0, kHuge, true, "above 0");
    k.need(w.pressure_pa, "weather.pressure_pa", 0, kHuge, true, "above 0");
  }
  k.need(w.wind_site_roughness_m, "weather.wind_site_roughness_m", 0, kHuge, true, "above 0");
  if (w.spill_site_roughness_m)
    k.need(w.spill_site_roughness_m, "weather.spill_site_roughness_m", 0, kHuge, true, "above 0");

  k.value(c.receptor_height_m, "receptor_height_m", 0, kHuge, false, "0 or more");
  k.value(c.averaging_time_s, "averaging_time_s", 60, kHuge, false, "at least 60 s");
  // The dialogue lets no average run longer than the release (or 1 minute,
  // whichever is longer).
  if (k.problem().empty() && r.kind && r.kind != Release::Kind::StillGoingOn) {
    const double longest = r.kind == Release::Kind::Instantaneous ? 60.0 : std::max(*r.duration_s, 60.0);
    if (c.averaging_time_s > longest)
      k.fail("averaging_time_s must not be longer than the release (" + seconds(longest) + ")");
  }
  if (c.elapsed_time_s) {
    if (r.kind == Release::Kind::StillGoingOn) k.fail("elapsed_time_s is given for a release that goes on");
    k.need(c.elapsed_time_s, "elapsed_time_s", 0, kHuge, true, "above 0");
  }

  if (c.levels.empty() || c.levels.size() > 3) k.fail("levels must hold 1 to 3 levels of concern");
  // The factor as the dialogue computes it: a weight that gives no usable
  // factor counts as unknown.
  std::optional<float> factor;
  if (weight_known && k.problem().empty()) factor = detail::ppm_factor(c);
  for (std::size_t i = 0; i < c.levels.size() && k.problem().empty(); ++i) {
    const Level& l = c.levels[i];
    const std::string name = "levels[" + std::to_string(i) + "]";
    if (!std::isfinite(l.value) || !(l.value > 0)) {
      k.fail(name + " must be above 0");
    } else if (l.unit == Level::Unit::Ppm && !factor) {
      k.fail(name + " is in ppm, which needs the chemical's molecular weight");
    } else if (!std::isfinite(detail::level_mg_m3(l, factor)) ||
               (factor && !std::isfinite(detail::level_mg_m3(l, factor) * *factor))) {
      k.fail(name + " is too large to convert between ppm and mg/m3");
    }
  }
  return k.problem();
}

}  // namespace korva
