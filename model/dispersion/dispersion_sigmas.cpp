#include "model/dispersion/dispersion_sigmas.h"

#include <cmath>

namespace korva {
namespace {

constexpr float kMostStable = 6.0f;

float coefficient_for(float p) { return 0.479f - 0.1232f * p + 0.00904f * p * p; }

// (ratio)^0.2, or 0 when the ratio gives no finite spread (a roughness or
// averaging time of 0 or below, a reference roughness of 0).
float fifth_root_factor(float numerator, float denominator) {
  if (!(numerator > 0.0f) || !(denominator > 0.0f)) return 0.0f;
  const float f = std::pow(numerator / denominator, 0.2f);
  return std::isfinite(f) ? f : 0.0f;
}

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

// The stability parameter of sigma-z, clamped; false when it is not a number.
bool sigma_z_parameter(const EngineInput& in, float& p) {
  p = in.vertical_stability;
  if (std::isnan(p)) return false;
  // Keep the table indices in range for a parameter outside 0.5 .. 6.
  if (p < 0.5f) p = 0.5f;
  if (p > kMostStable) p = kMostStable;
  return true;
}

SigmaConstants::Piece piece_of(int index) {
  return {SigmaZTable::break_m(index), SigmaZTable::a(index), SigmaZTable::b(index), SigmaZTable::a(index + 7),
          SigmaZTable::b(index + 7)};
}

}  // namespace

SigmaConstants sigma_constants(const EngineInput& in) {
  SigmaConstants s;
  s.sigma_y_coefficient = coefficient_for(in.horizontal_stability);
  s.sigma_y_factor = fifth_root_factor(in.spill_roughness_cm, 3.0f) * fifth_root_factor(in.averaging_time_min, 10.0f);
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
  return s;
}

Sigmas dispersion_sigmas(const SigmaConstants& k, float dy_km, float dz_km) {
  // The usual case first: both distances downwind and a sigma-z class.
  if (dy_km > 0.0f && dz_km > 0.0f && k.pieces_valid) return sigmas_from_kept(k, dy_km, dz_km);
  Sigmas out;
  if (dy_km > 0.0f)
    out.sigma_y = finite_spread(k.sigma_y_coefficient * std::pow(1000.0f * dy_km, 0.9f) * k.sigma_y_factor);
  if (dz_km > 0.0f && k.pieces_valid) out.sigma_z = sigmas_from_kept(k, dz_km, dz_km).sigma_z;
  return out;
}

float sigma_y_at(const EngineInput& in, float dy_km) {
  if (!(dy_km > 0.0f)) return 0.0f;
  return dispersion_sigmas(sigma_constants(in), dy_km, 0.0f).sigma_y;
}

float sigma_z_at(const EngineInput& in, float dz_km) {
  if (!(dz_km > 0.0f)) return 0.0f;
  return dispersion_sigmas(sigma_constants(in), 0.0f, dz_km).sigma_z;
}

}  // namespace korva
