// The engine's input: what the concentration depends on, named and typed,
// made from the case record once per computation and read only.  Values keep
// the units the formulas are written in (g/min, min, m, m/s, cm), so that the
// arithmetic is the same operation for operation.
#pragma once

#include "model/case/case_record.h"

namespace korva {

enum class ReleaseKind { Instantaneous, Finite, StillLeaking };

// Where sigma-y's horizontal stability comes from.
enum class SpreadSource { StabilityClass, MeasuredSigmaTheta };

struct EngineInput {
  // The release.
  float emission_rate_g_per_min = 0;
  ReleaseKind release = ReleaseKind::Finite;
  float release_duration_min = 0;  // kStillLeaking while it goes on, kInstantaneous for a puff
  float release_height_m = 0;
  float source_diameter_m = 0;

  // The air.
  float wind_speed_m_s = 0;  // at 10 m
  bool has_inversion = false;
  float inversion_height_m = 0;  // the lid, when has_inversion
  float pi = 0;                  // the plume formula's constant as the case carries it

  // The spread.
  float vertical_stability = 0;    // sigma-z's class parameter, 0.5 .. 6
  float horizontal_stability = 0;  // sigma-y's, after the averaging rules
  SpreadSource spread_source = SpreadSource::StabilityClass;
  float averaging_time_min = 0;
  float spill_roughness_cm = 0;
  float wind_roughness_cm = 0;

  // The receptor and the moment.
  float height_of_interest_m = 0;
  float elapsed_time_min = 0;  // kSteadyState for the steady state

  // The same input at another moment or height (searches and marches).
  EngineInput at_time(float t_min) const {
    EngineInput in = *this;
    in.elapsed_time_min = t_min;
    return in;
  }
  EngineInput at_height(float z_m) const {
    EngineInput in = *this;
    in.height_of_interest_m = z_m;
    return in;
  }
};

// The record's values, with horizontal_stability as the record holds it.
EngineInput engine_input(const CaseRecord& record);

}  // namespace korva
