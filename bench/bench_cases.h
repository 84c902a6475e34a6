// The case the benchmarks start from: a release still going on, class D,
// 1 kg/s, no inversion, evaluated at steady state, as the source stage hands
// it over. Each benchmark changes what it measures.
#pragma once

#include "model/case/case_record.h"

namespace korva {

inline CaseRecord class_d_release(float wind_m_s, float release_height_m, float seen_at_m, float spill_roughness_cm,
                                  float source_diameter_m) {
  CaseRecord r;
  r.pi = 3.141593f;
  r.station_units = 1;
  r.horizontal_stability = 3.5f;
  r.vertical_stability = 3.5f;
  r.averaging_time = 10;
  r.spill_roughness = spill_roughness_cm;
  r.wind_roughness = 3;
  r.sd_available = 1;
  r.wind_speed = wind_m_s;
  r.wind_speed_10m = wind_m_s;
  r.emission_rate = 60000;  // g/min
  r.release_duration = kStillLeaking;
  r.elapsed_time = kSteadyState;
  r.release_height = release_height_m;
  r.height_of_interest = seen_at_m;
  r.inversion_height = kNoInversion;
  r.source_diameter = source_diameter_m;
  return r;
}

}  // namespace korva
