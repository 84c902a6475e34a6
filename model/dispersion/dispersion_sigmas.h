// Dispersion coefficients: the horizontal and vertical spreads sigma-y and
// sigma-z (m) of a plume or puff at a downwind distance.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "model/dispersion/engine_input.h"

namespace korva {

// sigma-z = a * x^b (x in metres).  Index i (1..7: A copy, A, B, C, D, E, F)
// is used up to its break distance, index i + 7 beyond it.  The 28 constants
// are held as two rows of fourteen, a then b, in index order.
struct SigmaZTable {
  static constexpr std::array<std::array<float, 14>, 2> coefficients{{
      {.0414f, .0414f, .1036f, .1173f, .0975f, .1050f, .0617f, 1.928E-4f, 1.928E-4f, .0534f, .4422f, .6097f, .8788f,
       .9990f},
      {1.3155f, 1.3155f, 1.0026f, .9112f, .8414f, .7692f, .7884f, 2.1234f, 2.1234f, 1.1029f, .7382f, .5808f, .4771f,
       .4052f},
  }};
  static constexpr std::array<float, 7> break_distance_m{745, 745, 745, 2000, 1100, 1400, 1400};

  static float a(int index) { return coefficients[0][static_cast<std::size_t>(index - 1)]; }
  static float b(int index) { return coefficients[1][static_cast<std::size_t>(index - 1)]; }
  static float break_m(int index) { return break_distance_m[static_cast<std::size_t>(index - 1)]; }
};

struct Sigmas {
  float sigma_y = 0;  // m
  float sigma_z = 0;  // m
};

// What the sigmas of one input depend on apart from the distance: sigma-y's
// coefficient from the horizontal stability, the roughness and averaging-time
// factors, and sigma-z's table pieces for the vertical stability (never valid
// for a value that is not a number): the two classes interpolated between,
// each with its constants before and beyond its break distance, and the
// weight.
struct SigmaConstants {
  float sigma_y_coefficient = 0;
  float sigma_y_factor = 0;  // roughness and averaging-time factors of sigma-y
  float sigma_z_factor = 0;  // roughness factor of sigma-z
  struct Piece {
    float break_m = 0;
    float a_near = 0, b_near = 0;  // up to break_m
    float a_far = 0, b_far = 0;    // beyond it
  };
  bool pieces_valid = false;
  Piece piece_low, piece_high;
  bool two_pieces = false;  // the high class differs from the low one
  float piece_weight = 0;
};

SigmaConstants sigma_constants(const EngineInput& in);

// True for a finite number above 0: its bits less one lie below the bits of
// the largest float, where 0, negatives, infinities and not-a-numbers do
// not (one test instead of three).
inline bool finite_positive(float v) { return std::bit_cast<std::uint32_t>(v) - 1u < 0x7F7FFFFFu; }

// A spread, or 0 when it is not a finite positive number.
inline float finite_spread(float v) { return finite_positive(v) ? v : 0.0f; }

// The sigmas for dy_km and dz_km above 0 and valid pieces: the three powers
// side by side, so that they can be worked out at the same time.
inline Sigmas sigmas_from_kept(const SigmaConstants& s, float dy_km, float dz_km) {
  const float xy = 1000.0f * dy_km;
  const float xz = 1000.0f * dz_km;
  const SigmaConstants::Piece& l = s.piece_low;
  const SigmaConstants::Piece& u = s.piece_high;
  const bool far_l = xz > l.break_m;
  const bool far_u = xz > u.break_m;
  const float power_y = std::pow(xy, 0.9f);
  const float power_l = std::pow(xz, far_l ? l.b_far : l.b_near);
  const float power_u = s.two_pieces ? std::pow(xz, far_u ? u.b_far : u.b_near) : power_l;
  // The a constants are read after the calls, so none is held across them.
  const float value_l = (far_l ? l.a_far : l.a_near) * power_l;
  const float value_u = s.two_pieces ? (far_u ? u.a_far : u.a_near) * power_u : value_l;
  const float sz = value_l - (value_l - value_u) * s.piece_weight;
  return {finite_spread(s.sigma_y_coefficient * power_y * s.sigma_y_factor), finite_spread(sz * s.sigma_z_factor)};
}

// sigma-y at dy and sigma-z at dz (both km downwind), in metres, from the
// input's stability parameters, averaging time, roughnesses and spread
// source.  A distance of 0 or below, or an input that would give no finite
// spread, gives 0 for that sigma (never NaN or infinity).
Sigmas dispersion_sigmas(const SigmaConstants& constants, float dy_km, float dz_km);
inline Sigmas dispersion_sigmas(const EngineInput& in, float dy_km, float dz_km) {
  return dispersion_sigmas(sigma_constants(in), dy_km, dz_km);
}

// The two pieces, for callers that need one of them.
float sigma_y_at(const EngineInput& in, float dy_km);
float sigma_z_at(const EngineInput& in, float dz_km);

}  // namespace korva
