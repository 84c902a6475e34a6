// The toxic corridor: its angular width from the wind and stability, the
// distance that sets its length (the farthest reach of the lowest level over
// the life of the release), and the length and direction lines.  No console
// I/O.
#pragma once

#include <string>

#include "model/case/case_record.h"
#include "model/dispersion/engine_input.h"

namespace korva {

// Full angular width of the corridor in degrees (360 in calm wind).
float corridor_angle_degrees(const CaseRecord& record);

struct CorridorMarch {
  float distance_km = 0;  // D before the floor by the contour's distance
  float time_min = 0;     // when the farthest extent occurs
  int evaluations = 0;
};

// The march bounds: no distance past 100 km, and no time past the moment
// the cloud's tail has travelled 100 km (or this many minutes of marching).
inline constexpr float kMarchLimitKm = 100.0f;
inline constexpr float kMarchLimitMinutes = 9000.0f;

// Instantaneous release: the puff centre is followed minute by minute from
// the elapsed time while the lowest level is exceeded there.
CorridorMarch instantaneous_march(const EngineInput& input, float level_mg_m3);

// Other finite release: an axis march outward in 2 % steps (10 to 100 m) and
// forward in 1-minute steps from the end of the release, with a patience of
// 5 down to 2 minutes.  plot_scale decides the first distance.
CorridorMarch finite_march(const EngineInput& input, float level_mg_m3, float plot_scale);

// Corridor distance D (km) of a finite release after the march: at least the
// contour's own distance (max_distance, km metric or mi English).
float corridor_floor_km(float march_km, float max_distance, float station_units);
// D of a release still going on: the contour's own distance in km.
float continuous_corridor_km(float max_distance, float station_units);

// Corridor length in metres: 2100 m per km of D.
float corridor_length_m(float distance_km);

// Metres per pixel of the plot at plot_scale (km metric, mi English).
float pixel_scale(float plot_scale, float station_units);

// "TOXIC CORRIDOR LENGTH =" line of the screen.
std::string corridor_length_screen(float length_m, float station_units);
// "MAXIMUM TOXIC CORRIDOR LENGTH =" report line, with " AT t MIN" for a
// finite release.
std::string corridor_length_report(float length_m, float station_units, float output_route, bool finite,
                                   float corridor_time);

// Bearing the plume points to (degrees, 1 to 360) for a wind from wind_direction.
float corridor_bearing(float wind_direction);
// Half the corridor angle in whole degrees.
float corridor_half_width(float angle_degrees);
std::string corridor_direction_screen(float bearing, float half_width);
std::string corridor_direction_report(float bearing, float half_width);

}  // namespace korva
