#include "model/dispersion/engine_input.h"

namespace korva {

EngineInput engine_input(const CaseRecord& r) {
  EngineInput in;
  in.emission_rate_g_per_min = r.emission_rate;
  in.release = r.release_duration == kStillLeaking    ? ReleaseKind::StillLeaking
               : r.release_duration == kInstantaneous ? ReleaseKind::Instantaneous
                                                      : ReleaseKind::Finite;
  in.release_duration_min = r.release_duration;
  in.release_height_m = r.release_height;
  in.source_diameter_m = r.source_diameter;
  in.wind_speed_m_s = r.wind_speed_10m;
  in.has_inversion = r.inversion_height != kNoInversion;
  in.inversion_height_m = in.has_inversion ? r.inversion_height : 0.0f;
  in.pi = r.pi;
  in.vertical_stability = r.vertical_stability;
  in.horizontal_stability = r.horizontal_stability;
  in.spread_source = r.sd_available == 2 ? SpreadSource::MeasuredSigmaTheta : SpreadSource::StabilityClass;
  in.averaging_time_min = r.averaging_time;
  in.spill_roughness_cm = r.spill_roughness;
  in.wind_roughness_cm = r.wind_roughness;
  in.height_of_interest_m = r.height_of_interest;
  in.elapsed_time_min = r.elapsed_time;
  return in;
}

}  // namespace korva
