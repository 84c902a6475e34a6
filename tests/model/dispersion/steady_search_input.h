// The search input of a steady plume in a made-up field: one level, a 2 m/s
// wind at a metric station, the given plot scale.
#pragma once

#include "model/case/case_record.h"
#include "model/dispersion/hazard_search.h"

namespace korva {

inline ContourSearchInput steady_search_input(float level, float plot_scale = 10) {
  ContourSearchInput in;
  in.level_mg_m3 = level;
  in.lowest_level_mg_m3 = level;
  in.elapsed_time = kSteadyState;
  in.release_duration = kStillLeaking;
  in.wind_speed = 2;
  in.station_units = 1;
  in.plot_scale = plot_scale;
  return in;
}

}  // namespace korva
