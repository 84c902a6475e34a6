#include "model/physics/sun_position.h"

#include <cmath>

namespace korva {

SunPosition sun_position(float latitude, float longitude, float day_of_year, float release_hour_gmt, float pi) {
  const float rad = pi / 180.0f;
  const float d_deg = 0.9856479f * day_of_year - 0.9856479f;
  const float d = d_deg * rad;
  const float solar_longitude = 279.9348f + d_deg + 1.914827f * std::sin(d) - 0.079525f * std::cos(d) +
                                0.019938f * std::sin(2 * d) - 0.00162f * std::cos(2 * d);
  const float sin_declination = std::sin(23.4438f * rad) * std::sin(solar_longitude * rad);
  const float cos_declination = std::sqrt(1 - sin_declination * sin_declination + 1e-09f);

  SunPosition sun;
  sun.solar_noon_gmt =
      12 + 0.12357f * std::sin(d) - 0.004289f * std::cos(d) + 0.153809f * std::sin(2 * d) + 0.060783f * std::cos(2 * d);
  const float hour_angle = (release_hour_gmt - sun.solar_noon_gmt) * 15 - longitude;
  float s = std::sin(latitude * rad) * sin_declination +
            std::cos(latitude * rad) * cos_declination * std::cos(hour_angle * rad);
  // Rounding can carry s a hair past 1; the sun then stands at the zenith
  // (or nadir) instead of giving the root of a negative number.
  if (s > 1) s = 1;
  if (s < -1) s = -1;
  const float c = std::sqrt(1 - s * s);
  const float elevation = c > 0 ? std::atan(s / c) / rad : (s > 0 ? 90.0f : -90.0f);
  sun.sun_elevation = elevation < 0 ? 0.0f : elevation;
  sun.is_daytime = sun.sun_elevation > 0;
  return sun;
}

}  // namespace korva
