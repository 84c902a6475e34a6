#include "dispersion/dispersion_sigmas.h"

#include <cmath>

namespace korva {
namespace {

constexpr float kMostStable = 6.0f;
constexpr float kNeutral = 3.5f;

float coefficient_for(float p) { return 0.479f - 0.1232f * p + 0.00904f * p * p; }

// (ratio)^0.2, or 0 when the ratio gives no finite spread (a roughness or
// averaging time of 0 or below, a reference roughness of 0).
float fifth_root_factor(float numerator, float denominator) {
  if (!(numerator > 0.0f) || !(denominator > 0.0f)) return 0.0f;
  const float f = std::pow(numerator / denominator, 0.2f);
  return std::isfinite(f) ? f : 0.0f;
}

// The correction factors only change with their inputs; powers are made
// again when one of them differs from the kept ones.
void update_factors(const CaseRecord& r, DispersionState& s) {
  if (s.factors_valid && s.factor_spill_roughness == r.spill_roughness &&
      s.factor_wind_roughness == r.wind_roughness && s.factor_averaging_time == r.averaging_time &&
      s.factor_sd_available == r.sd_available)
    return;
  s.factor_spill_roughness = r.spill_roughness;
  s.factor_wind_roughness = r.wind_roughness;
  s.factor_averaging_time = r.averaging_time;
  s.factor_sd_available = r.sd_available;
  s.sigma_y_factor =
      fifth_root_factor(r.spill_roughness, 3.0f) * fifth_root_factor(r.averaging_time, 10.0f);
  s.sigma_z_factor = r.sd_available == 2 ? fifth_root_factor(r.spill_roughness, r.wind_roughness)
                                         : fifth_root_factor(r.spill_roughness, 3.0f);
  s.factors_valid = true;
}

float finite_or_zero(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

}  // namespace

void sigma_setup(CaseRecord& r, DispersionState& s) {
  if (!s.sigma_setup_done) {
    // Short averaging: the horizontal spread follows the vertical one.
    if (r.averaging_time <= 1.0f) r.horizontal_stability = r.vertical_stability;
    // Most stable without a measured wind-direction spread: longer averaging
    // meanders the plume, so sigma-y uses neutral conditions.
    if (r.sd_available != 2 && r.averaging_time > 1.0f && r.vertical_stability == kMostStable) {
      r.horizontal_stability = kNeutral;
      s.stability_lowered = true;
    }
    s.sigma_setup_done = true;
  } else if (s.repeat_sigma_setup) {
    // After an averaging-time change.  A measured wind-direction spread is
    // kept here too: it must not be replaced by the neutral value.
    if (r.sd_available != 2 && r.averaging_time > 1.0f && r.vertical_stability == kMostStable) {
      r.horizontal_stability = kNeutral;
      s.stability_lowered = true;
    }
  } else {
    return;
  }
  s.sigma_y_coefficient = coefficient_for(r.horizontal_stability);
}

float sigma_y_at(const CaseRecord& r, DispersionState& s, float dy_km) {
  if (!(dy_km > 0.0f)) return 0.0f;
  update_factors(r, s);
  const float x = 1000.0f * dy_km;
  return finite_or_zero(s.sigma_y_coefficient * std::pow(x, 0.9f) * s.sigma_y_factor);
}

float sigma_z_at(const CaseRecord& r, DispersionState& s, float dz_km) {
  if (!(dz_km > 0.0f)) return 0.0f;
  float p = r.vertical_stability;
  if (std::isnan(p)) return 0.0f;
  // Keep the table indices in range for a parameter outside 0.5 .. 6.
  if (p < 0.5f) p = 0.5f;
  if (p > kMostStable) p = kMostStable;
  update_factors(r, s);
  const float x = 1000.0f * dz_km;

  int u = static_cast<int>(std::floor(p + 0.4999f)) + 2;
  const int l = u - 1;
  if (u == 8) u = 7;
  auto piece = [x](int index) {
    const int i = x > SigmaZTable::break_m(index) ? index + 7 : index;
    return SigmaZTable::a(i) * std::pow(x, SigmaZTable::b(i));
  };
  const float value_l = piece(l);
  const float value_u = u == l ? value_l : piece(u);
  const float d = p > 4.5f ? 1.5f : 1.0f;
  const float w = (p - static_cast<float>(u) + 2.5f) / d;
  const float sz = value_l - (value_l - value_u) * w;
  return finite_or_zero(sz * s.sigma_z_factor);
}

Sigmas dispersion_sigmas(CaseRecord& r, DispersionState& s, float dy_km, float dz_km) {
  sigma_setup(r, s);
  return {sigma_y_at(r, s, dy_km), sigma_z_at(r, s, dz_km)};
}

}  // namespace korva
