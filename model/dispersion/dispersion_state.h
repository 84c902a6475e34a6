// What the dispersion stage keeps between concentration evaluations for one
// run of the stage.  The stage owns one DispersionState and hands it to every
// call by reference; a fresh object (or reset()) is the state at stage start.
// Everything kept from an evaluation belongs to the input it was made for:
// an evaluation with another input (same_case false) starts from nothing.
#pragma once

#include <vector>

#include "model/case/case_record.h"
#include "model/dispersion/engine_input.h"

namespace korva {

// Per-distance puff values: they depend on the distance (through the sigmas),
// the puff mass and the heights, not on the puff age or the crosswind
// distance.  Kept with what they were made from within the state's input;
// reused only while all of these are unchanged.
struct PuffDistanceValues {
  bool valid = false;
  // Inputs the values were made from.
  float x_km = 0;
  float sigma_y = 0;
  float sigma_z = 0;
  float sigma_x = 0;
  float puff_mass = 0;          // g
  float height_of_interest = 0; // m
  // The values.
  float a = 0;                  // (2 pi)^-3/2 q / (sx sy sz); 0 below 1E-30
  float v = 0;                  // direct and ground-reflected terms
  float i = 0;                  // image sum between ground and inversion lid
  bool well_mixed = false;      // image sum ran all 200 terms

  // The last puff series summed at this distance, each puff without its
  // crosswind factor, so a crosswind walk at one distance costs one
  // multiplication a puff. Made again whenever the values above are made
  // again or the series differs. The puffs follow one another from the
  // youngest age of the window (series_start) in steps of series_dt; a
  // later call at the same start and step that needs no more puffs (the
  // corridor march one minute on: the oldest puffs of the window were
  // released no longer) sums the first ones of the same list.
  bool series_valid = false;
  float series_x_m = 0, series_u = 0, series_start = 0, series_dt = 0, series_t_near = 0;
  long long series_length = 0;   // puffs made
  bool series_complete = false;  // the list reached the window's far end
  std::vector<float> along;         // ((i + v) a) gx of each puff
  std::vector<double> along_mixed;  // (a sz) gx of each puff, well-mixed form
};

// Per-distance plume values: the vertical terms and the factor before the
// crosswind term, kept with the height they were made for, so a crosswind
// walk at one distance costs one exponential a point.  Valid only for the
// kept sigmas: made again whenever the sigmas are.
struct PlumeDistanceValues {
  bool valid = false;
  float height_of_interest = 0;
  float factor = 0;  // (g1 + g2) k
};

struct DispersionState {
  // Dispersion-coefficient set-up of the stage run (dispersion_sigmas.h):
  // the rules it applied to the record and the horizontal stability it
  // settled, which every input of the run carries.
  bool sigma_setup_done = false;
  float setup_horizontal_stability = 0;
  // Set when the set-up replaced horizontal_stability by 3.5; stays set for
  // the stage run.  The change menu reads it.
  bool stability_lowered = false;
  // Set by an averaging-time change (change code 3) until another change code
  // is picked: every sigma evaluation repeats the 3.5 rule and the coefficient.
  bool repeat_sigma_setup = false;

  // The input everything below was made for, and a count of the inputs
  // served so far (an evaluator bound to one of them sees that another came).
  bool input_valid = false;
  EngineInput input;
  unsigned inputs_served = 0;

  // sigma-y's coefficient from the input's horizontal stability, and the
  // roughness and averaging-time factors of sigma-y and sigma-z.
  float sigma_y_coefficient = 0;
  float sigma_y_factor = 0;     // roughness and averaging-time factors of sigma-y
  float sigma_z_factor = 0;     // roughness factor of sigma-z

  // sigma-z's table pieces for the input's vertical_stability (never valid
  // for a value that is not a number): the two classes interpolated between,
  // each with its constants before and beyond its break distance, and the
  // weight.
  struct SigmaZPiece {
    float break_m = 0;
    float a_near = 0, b_near = 0;  // up to break_m
    float a_far = 0, b_far = 0;    // beyond it
  };
  bool pieces_valid = false;
  SigmaZPiece piece_low, piece_high;
  bool two_pieces = false;  // the high class differs from the low one
  float piece_weight = 0;

  // Virtual upwind distance of the source (km) and its validity flag.
  float virtual_distance = 0;
  bool virtual_distance_valid = false;

  // Sigmas of the last evaluation (m) and its downwind distance (km), reused
  // by a call with same_distance at that same distance.
  bool last_sigmas_valid = false;
  float last_x_km = 0;
  float sigma_y = 0;
  float sigma_z = 0;
  float sigma_x = 0;

  PuffDistanceValues puff_values;
  PlumeDistanceValues plume_values;

  // The count goes on, so that an evaluator bound before does not take a
  // later input for its own.
  void reset() {
    const unsigned served = inputs_served;
    *this = DispersionState{};
    inputs_served = served;
  }
};

// Makes the state serve `in`: when it was made for another case, everything
// kept is made again from `in` (the set-up's flags stay).
void make_constants(const EngineInput& in, DispersionState& state);
inline void use_input(const EngineInput& in, DispersionState& state) {
  if (!state.input_valid || !same_case(state.input, in)) make_constants(in, state);
}

// Option menu, change menu, and after each point result: the next evaluation
// computes the virtual distance again.
void discard_virtual_distance(DispersionState& state);

// Stage start and after each point result: the per-distance puff values and
// the kept sigmas are made again by the next evaluation.
void discard_distance_values(DispersionState& state);

// The change menu calls this once with the code the operator picked.  Code 3
// (averaging time) puts horizontal_stability back to 6 when the set-up had
// lowered it, and makes every following evaluation repeat the 3.5 rule
// (without its sigma-theta condition) and the coefficient; any other code
// ends that repetition.
void note_change_code(CaseRecord& record, DispersionState& state, int change_code);

}  // namespace korva
