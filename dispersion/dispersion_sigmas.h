// Dispersion coefficients: the horizontal and vertical spreads sigma-y and
// sigma-z (m) of a plume or puff at a downwind distance.
#pragma once

#include <array>

#include "common/case_record.h"
#include "dispersion/dispersion_state.h"

namespace korva {

// sigma-z = a * x^b (x in metres).  Index i (1..7: A copy, A, B, C, D, E, F)
// is used up to its break distance, index i + 7 beyond it.  The 28 constants
// are held as two rows of fourteen, a then b, in index order.
struct SigmaZTable {
  static constexpr std::array<std::array<float, 14>, 2> coefficients{{
      {.0414f, .0414f, .1036f, .1173f, .0975f, .1050f, .0617f,
       1.928E-4f, 1.928E-4f, .0534f, .4422f, .6097f, .8788f, .9990f},
      {1.3155f, 1.3155f, 1.0026f, .9112f, .8414f, .7692f, .7884f,
       2.1234f, 2.1234f, 1.1029f, .7382f, .5808f, .4771f, .4052f},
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

// The set-up of a stage run: runs on the first call (sigma_setup_done clear),
// and on every call while state.repeat_sigma_setup is set.  Writes
// horizontal_stability into the record when a rule replaces it.
void sigma_setup(CaseRecord& record, DispersionState& state);

// sigma-y at dy and sigma-z at dz (both km downwind), in metres, from the
// record's stability parameters, averaging_time, spill_roughness,
// wind_roughness and sd_available.  Runs the set-up first when it is due.
// A distance of 0 or below, or an input that would give no finite spread,
// gives 0 for that sigma (never NaN or infinity).
Sigmas dispersion_sigmas(CaseRecord& record, DispersionState& state, float dy_km, float dz_km);

// The two pieces without the set-up, for callers that need one of them.
float sigma_y_at(const CaseRecord& record, DispersionState& state, float dy_km);
float sigma_z_at(const CaseRecord& record, DispersionState& state, float dz_km);

}  // namespace korva
