// How high the sun stands at the place and time of the release, and so
// whether it is day or night.  Single precision throughout.
#pragma once

namespace korva {

struct SunPosition {
  float solar_noon_gmt = 0;  // hours, at longitude 0
  float sun_elevation = 0;   // degrees; 0 when the sun is below the horizon
  bool is_daytime = false;   // sun_elevation > 0
};

// latitude north positive, longitude west positive, degrees; pi as the case
// record carries it (degrees to radians by pi / 180).
SunPosition sun_position(float latitude, float longitude, float day_of_year, float release_hour_gmt, float pi);

}  // namespace korva
