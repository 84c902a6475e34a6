// The concentration of the released chemical at a receptor: a steady
// Gaussian plume with ground reflection while a release goes on under no
// inversion, a series of Gaussian puffs otherwise.
#pragma once

#include "model/case/case_record.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/dispersion_state.h"

namespace korva {

// Concentration in g/m3 (callers multiply by 1000 for mg/m3) at downwind
// distance x_km (km from the source), crosswind distance y_m (m from the axis)
// and the input's height of interest, at its elapsed time.
// dispersion_option is the stage's option (1 hazard distance or corridor,
// 2 point, 3 maximum): it picks the model and the puffs per minute.
//
// same_distance: the caller is stepping crosswind at the x of its previous
// call; the sigmas of that call are reused.  They are reused only when x_km
// really equals the previous call's distance and the input is the same case,
// otherwise they are computed.
//
// y_m is left to the caller.  A wind speed of 0 or below, a downwind
// distance of 0 or below, or inputs that give no finite spread give 0; the
// result is always finite and not negative.
float concentration_at(const EngineInput& input, DispersionState& state, int dispersion_option, float x_km,
                       float y_m, bool same_distance);
// The same for the record: stage_input (which may run the set-up on the
// record), then the evaluation.
float concentration_at(CaseRecord& record, DispersionState& state, int dispersion_option, float x_km, float y_m,
                       bool same_distance);

// The evaluations of one computation: the state is made to serve the input
// once, and each evaluation only checks that no other case was served on it
// in between.  The receptor's height and the moment may change between
// evaluations (they are not part of what the state keys on).
class CaseEvaluator {
 public:
  CaseEvaluator(const EngineInput& input, DispersionState& state) : input_(input), state_(state) {}
  // concentration_at(input(), state, ...).
  float at(int dispersion_option, float x_km, float y_m, bool same_distance);
  const EngineInput& input() const { return input_; }
  void set_time(float t_min) { input_.elapsed_time_min = t_min; }

 private:
  EngineInput input_;
  DispersionState& state_;
  unsigned served_ = 0;
};

// Steps of the evaluation, for tests and benchmarks that look at one of them.
// Puffs per minute of the puff series at x_km.
int puffs_per_minute(const EngineInput& input, int dispersion_option, float x_km);
int puffs_per_minute(const CaseRecord& record, int dispersion_option, float x_km);

// True when the steady plume is used, false for the puff series (sigma_z m).
bool uses_plume(const EngineInput& input, int dispersion_option, float sigma_z);
bool uses_plume(const CaseRecord& record, int dispersion_option, float sigma_z);

// The virtual upwind distance (km) at which sigma-y equals the source
// diameter / 4.3; 0 for a source of no size.
float virtual_distance_km(const EngineInput& input, DispersionState& state);
float virtual_distance_km(CaseRecord& record, DispersionState& state);

}  // namespace korva
