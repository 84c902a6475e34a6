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

float finite_or_zero(float v) { return finite_spread(v); }

}  // namespace

void sigma_setup_work(CaseRecord& r, DispersionState& s) {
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

namespace {

// sigma-z's stability parameter kept in the table's range, and the two
// table indices and the weight it interpolates with.
struct SigmaZPieces {
  int low = 0, high = 0;
  float weight = 0;
};

SigmaZPieces sigma_z_pieces(float p) {
  // p is 0.5 .. 6 here, so p + 0.4999 is positive and its truncation is its
  // floor: no call of floor before the powers can start.
  int u = static_cast<int>(p + 0.4999f) + 2;
  const int l = u - 1;
  if (u == 8) u = 7;
  const float d = p > 4.5f ? 1.5f : 1.0f;
  return {l, u, (p - static_cast<float>(u) + 2.5f) / d};
}

int piece_index(int index, float x) { return x > SigmaZTable::break_m(index) ? index + 7 : index; }

float sigma_y_value(const DispersionState& s, float power) {
  return finite_or_zero(s.sigma_y_coefficient * power * s.sigma_y_factor);
}

float sigma_z_value(const DispersionState& s, const SigmaZPieces& pc, float value_l, float value_u) {
  const float sz = value_l - (value_l - value_u) * pc.weight;
  return finite_or_zero(sz * s.sigma_z_factor);
}

// The stability parameter of sigma-z, clamped; false when it is not a number.
bool sigma_z_parameter(const CaseRecord& r, float& p) {
  p = r.vertical_stability;
  if (std::isnan(p)) return false;
  // Keep the table indices in range for a parameter outside 0.5 .. 6.
  if (p < 0.5f) p = 0.5f;
  if (p > kMostStable) p = kMostStable;
  return true;
}

}  // namespace

float sigma_y_at(const CaseRecord& r, DispersionState& s, float dy_km) {
  if (!(dy_km > 0.0f)) return 0.0f;
  update_factors(r, s);
  const float x = 1000.0f * dy_km;
  return sigma_y_value(s, std::pow(x, 0.9f));
}

float sigma_z_at(const CaseRecord& r, DispersionState& s, float dz_km) {
  if (!(dz_km > 0.0f)) return 0.0f;
  float p;
  if (!sigma_z_parameter(r, p)) return 0.0f;
  update_factors(r, s);
  const float x = 1000.0f * dz_km;
  const SigmaZPieces pc = sigma_z_pieces(p);
  const int il = piece_index(pc.low, x);
  const float value_l = SigmaZTable::a(il) * std::pow(x, SigmaZTable::b(il));
  float value_u = value_l;
  if (pc.high != pc.low) {
    const int iu = piece_index(pc.high, x);
    value_u = SigmaZTable::a(iu) * std::pow(x, SigmaZTable::b(iu));
  }
  return sigma_z_value(s, pc, value_l, value_u);
}

namespace {

DispersionState::SigmaZPiece piece_of(int index) {
  return {SigmaZTable::break_m(index), SigmaZTable::a(index), SigmaZTable::b(index), SigmaZTable::a(index + 7),
          SigmaZTable::b(index + 7)};
}

// The pieces of sigma-z for the record's vertical_stability (p, clamped),
// made again when it differs from the one they were made for.
void update_pieces(const CaseRecord& r, DispersionState& s, float p) {
  if (s.pieces_valid && s.pieces_vertical_stability == r.vertical_stability) return;
  const SigmaZPieces pc = sigma_z_pieces(p);
  s.piece_low = piece_of(pc.low);
  s.piece_high = piece_of(pc.high);
  s.two_pieces = pc.high != pc.low;
  s.piece_weight = pc.weight;
  s.pieces_vertical_stability = r.vertical_stability;
  s.pieces_valid = true;
}

}  // namespace

Sigmas dispersion_sigmas(CaseRecord& r, DispersionState& s, float dy_km, float dz_km) {
  sigma_setup(r, s);
  float p;
  if (!(dy_km > 0.0f) || !(dz_km > 0.0f) || !sigma_z_parameter(r, p))
    return {sigma_y_at(r, s, dy_km), sigma_z_at(r, s, dz_km)};
  // The usual case: the same operations as sigma_y_at and sigma_z_at, from
  // the factors and pieces kept for the record's inputs.
  update_factors(r, s);
  update_pieces(r, s, p);
  return sigmas_from_kept(s, dy_km, dz_km);
}

}  // namespace korva
