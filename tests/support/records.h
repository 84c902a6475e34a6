// Records the tests start from, built in one place.
#pragma once

#include "model/case/case_record.h"

namespace korva::testing {

// What KORVA sets before the first stage: pi and the screen's colours.
inline void set_stage_start(CaseRecord& r) {
  r.pi = 3.141593f;
  r.text_color = 14;
  r.prompt_color = 15;
  r.warning_color = 12;
}

// Class D both ways, no measured wind-direction deviation, no inversion;
// roughness 3 cm at the spill and the wind site and 10-minute averaging
// leave the sigmas at their table values.
inline void set_class_d(CaseRecord& r) {
  r.horizontal_stability = 3.5f;
  r.vertical_stability = 3.5f;
  r.sd_available = 1;
  r.averaging_time = 10;
  r.spill_roughness = 3;
  r.wind_roughness = 3;
  r.inversion_height = kNoInversion;
}

// A ground-level release of 1 kg/s (60000 g/min) from a 1 m source, still
// leaking and seen in the steady state.
inline void set_steady_release(CaseRecord& r) {
  r.emission_rate = 60000;
  r.release_duration = kStillLeaking;
  r.elapsed_time = kSteadyState;
  r.source_diameter = 1;
  r.release_height = 0;
}

// The steady class-D release at a wind of u m/s at 10 m, seen at the ground.
inline CaseRecord class_d_release(float u) {
  CaseRecord r;
  r.pi = 3.141593f;
  set_class_d(r);
  set_steady_release(r);
  r.wind_speed_10m = u;
  r.height_of_interest = 0;
  return r;
}

}  // namespace korva::testing
