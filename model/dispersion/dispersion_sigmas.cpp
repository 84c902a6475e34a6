#include "model/dispersion/dispersion_sigmas.h"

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

float finite_or_zero(float v) { return finite_spread(v); }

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
bool sigma_z_parameter(const EngineInput& in, float& p) {
  p = in.vertical_stability;
  if (std::isnan(p)) return false;
  // Keep the table indices in range for a parameter outside 0.5 .. 6.
  if (p < 0.5f) p = 0.5f;
  if (p > kMostStable) p = kMostStable;
  return true;
}

DispersionState::SigmaZPiece piece_of(int index) {
  return {SigmaZTable::break_m(index), SigmaZTable::a(index), SigmaZTable::b(index), SigmaZTable::a(index + 7),
          SigmaZTable::b(index + 7)};
}

}  // namespace

void make_constants(const EngineInput& in, DispersionState& s) {
  s.input = in;
  s.input_valid = true;
  ++s.inputs_served;
  s.sigma_y_coefficient = coefficient_for(in.horizontal_stability);
  s.sigma_y_factor =
      fifth_root_factor(in.spill_roughness_cm, 3.0f) * fifth_root_factor(in.averaging_time_min, 10.0f);
  s.sigma_z_factor = in.spread_source == SpreadSource::MeasuredSigmaTheta
                         ? fifth_root_factor(in.spill_roughness_cm, in.wind_roughness_cm)
                         : fifth_root_factor(in.spill_roughness_cm, 3.0f);
  float p;
  s.pieces_valid = sigma_z_parameter(in, p);
  if (s.pieces_valid) {
    const SigmaZPieces pc = sigma_z_pieces(p);
    s.piece_low = piece_of(pc.low);
    s.piece_high = piece_of(pc.high);
    s.two_pieces = pc.high != pc.low;
    s.piece_weight = pc.weight;
  }
  s.virtual_distance_valid = false;
  s.last_sigmas_valid = false;
  s.puff_values.valid = false;
  s.puff_values.series_valid = false;
  s.plume_values.valid = false;
}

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
  s.setup_horizontal_stability = r.horizontal_stability;
}

EngineInput stage_input(CaseRecord& r, DispersionState& s) {
  sigma_setup(r, s);
  EngineInput in = engine_input(r);
  in.horizontal_stability = s.setup_horizontal_stability;
  return in;
}

float sigma_y_at(const EngineInput& in, DispersionState& s, float dy_km) {
  if (!(dy_km > 0.0f)) return 0.0f;
  use_input(in, s);
  const float x = 1000.0f * dy_km;
  return sigma_y_value(s, std::pow(x, 0.9f));
}

float sigma_z_at(const EngineInput& in, DispersionState& s, float dz_km) {
  if (!(dz_km > 0.0f)) return 0.0f;
  float p;
  if (!sigma_z_parameter(in, p)) return 0.0f;
  use_input(in, s);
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
// The record's input without the set-up: the horizontal stability it
// settled once it has run.
EngineInput input_without_setup(const CaseRecord& r, const DispersionState& s) {
  EngineInput in = engine_input(r);
  if (s.sigma_setup_done) in.horizontal_stability = s.setup_horizontal_stability;
  return in;
}
}  // namespace

float sigma_y_at(const CaseRecord& r, DispersionState& s, float dy_km) {
  return sigma_y_at(input_without_setup(r, s), s, dy_km);
}

float sigma_z_at(const CaseRecord& r, DispersionState& s, float dz_km) {
  return sigma_z_at(input_without_setup(r, s), s, dz_km);
}

Sigmas dispersion_sigmas(const EngineInput& in, DispersionState& s, float dy_km, float dz_km) {
  use_input(in, s);
  if (!(dy_km > 0.0f) || !(dz_km > 0.0f) || !s.pieces_valid)
    return {sigma_y_at(in, s, dy_km), sigma_z_at(in, s, dz_km)};
  // The usual case: the same operations as sigma_y_at and sigma_z_at, from
  // the factors and pieces kept for the input.
  return sigmas_from_kept(s, dy_km, dz_km);
}

Sigmas dispersion_sigmas(CaseRecord& r, DispersionState& s, float dy_km, float dz_km) {
  return dispersion_sigmas(stage_input(r, s), s, dy_km, dz_km);
}

}  // namespace korva
