// The concentration of the released chemical at a receptor: a steady
// Gaussian plume with ground reflection while a release goes on under no
// inversion, a series of Gaussian puffs otherwise.
#pragma once

#include <vector>

#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/engine_input.h"

namespace korva {

// Per-distance puff values: they depend on the distance (through the sigmas)
// and the puff mass, not on the puff age or the crosswind distance.  Kept
// with what they were made from; reused only while all of these are
// unchanged.
struct PuffDistanceValues {
  bool valid = false;
  // Inputs the values were made from.
  float x_km = 0;
  float sigma_y = 0;
  float sigma_z = 0;
  float sigma_x = 0;
  float puff_mass = 0;  // g
  // The values.
  float a = 0;              // (2 pi)^-3/2 q / (sx sy sz); 0 below 1E-30
  float v = 0;              // direct and ground-reflected terms
  float i = 0;              // image sum between ground and inversion lid
  bool well_mixed = false;  // image sum ran all 200 terms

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
  long long series_length = 0;      // puffs made
  bool series_complete = false;     // the list reached the window's far end
  std::vector<float> along;         // ((i + v) a) gx of each puff
  std::vector<double> along_mixed;  // (a sz) gx of each puff, well-mixed form
};

// Per-distance plume values: the factor before the crosswind term, so a
// crosswind walk at one distance costs one exponential a point.  Valid only
// for the kept sigmas: made again whenever the sigmas are.
struct PlumeDistanceValues {
  bool valid = false;
  float factor = 0;  // (g1 + g2) k
};

// The evaluations of one computation.  Made from its input, which it keeps
// and never changes apart from the moment: everything it keeps between
// evaluations (the sigma constants, the virtual distance, the sigmas of the
// last distance, the per-distance plume and puff values) belongs to that
// input, and goes with the evaluator.  A new input is a new evaluator.
//
// at() gives the concentration in g/m3 (callers multiply by 1000 for mg/m3)
// at downwind distance x_km (km from the source), crosswind distance y_m (m
// from the axis) and the input's height of interest, at its elapsed time.
// dispersion_option is the stage's option (1 hazard distance or corridor,
// 2 point, 3 maximum): it picks the model and the puffs per minute.
//
// same_distance: the caller is stepping crosswind at the x of its previous
// call; the sigmas of that call are reused.  They are reused only when x_km
// really equals the previous call's distance, otherwise they are computed.
//
// y_m is left to the caller.  A wind speed of 0 or below, a downwind
// distance of 0 or below, or inputs that give no finite spread give 0; the
// result is always finite and not negative.
class CaseEvaluator {
 public:
  explicit CaseEvaluator(const EngineInput& input);
  float at(int dispersion_option, float x_km, float y_m, bool same_distance);
  const EngineInput& input() const { return input_; }
  // The same case at another moment (the corridor march).
  void set_time(float t_min) { input_.elapsed_time_min = t_min; }

  // What the evaluations use, for tests and benchmarks that look at a step.
  float virtual_distance_km() const { return virtual_distance_; }
  // The sigmas (m) of the last evaluation's distance; sigma-x is sigma-y.
  Sigmas sigmas() const { return {sigma_y_, sigma_z_}; }
  const PuffDistanceValues& puff_values() const { return puffs_; }

 private:
  float puff_series(int option, float x_km, float y_m, float gy);

  EngineInput input_;
  SigmaConstants constants_;
  float virtual_distance_ = 0;
  // The sigmas of the last evaluation and its downwind distance.
  bool last_sigmas_valid_ = false;
  float last_x_km_ = 0;
  float sigma_y_ = 0, sigma_z_ = 0, sigma_x_ = 0;
  PuffDistanceValues puffs_;
  PlumeDistanceValues plume_;
};

// One evaluation of the input on an evaluator of its own.
float concentration_at(const EngineInput& input, int dispersion_option, float x_km, float y_m);

// Steps of the evaluation, for tests and benchmarks that look at one of them.
// Puffs per minute of the puff series at x_km.
int puffs_per_minute(const EngineInput& input, int dispersion_option, float x_km);

// True when the steady plume is used, false for the puff series (sigma_z m).
bool uses_plume(const EngineInput& input, int dispersion_option, float sigma_z);

// The virtual upwind distance (km) at which sigma-y equals the source
// diameter / 4.3; 0 for a source of no size.
float virtual_distance_km(const EngineInput& input);

}  // namespace korva
