// Surface energy budget and stability: the sensible heat flux from the sun
// and the clouds, the friction velocity and Obukhov length from similarity
// theory, the wind at 10 m, and the two continuous stability parameters
// (0.5 very unstable to 6 very stable), from the Obukhov length and the
// roughness or from the standard deviation of the wind direction.  Single
// precision throughout; no console.
#pragma once

#include <string>

namespace korva {

// Surface constants chosen by the ground and cloud answers.
inline constexpr float kAlbedoBare = 0.23f;
inline constexpr float kAlbedoSnow = 0.75f;

struct HeatFluxInput {
  bool is_daytime = false;
  float sun_elevation = 0;      // degrees
  float cloud_cover = 0;        // eighths
  float cloud_coefficient = 0;  // 0.61 high, 0.26 middle, 0.17 low, else 0
  float albedo = kAlbedoBare;
  float moisture_parameter = 0.45f;
  float ground_heat_coefficient = 0.25f;
  float air_temp_k = 0;
  float air_temp_c = 0;
  float pi = 3.141593f;
};

struct HeatFlux {
  float solar_radiation = 0;  // W/m2; 0 at night
  float heat_flux = 0;        // W/m2
};

// Night: -40 x (1 - N/8).  Day: clear-sky radiation reduced by the clouds,
// net radiation, its split into sensible and latent heat; a negative day
// flux is 0 except over snow with the air above freezing.
HeatFlux sensible_heat_flux(const HeatFluxInput& in);

struct FrictionVelocity {
  float friction_velocity = 0;       // u*, m/s
  float inverse_obukhov_length = 0;  // 1/L, per metre (never exactly 0)
  float obukhov_length = 0;          // L, m
  float x0 = 0;                      // unstable profile value at the roughness height
  int passes = 0;                    // search passes made
  bool pass_limit_reached = false;
};

// The search moves its guess by 0.001 m/s a pass.  At wind speeds near
// 0.5 m/s one step can jump over the acceptance band on both sides, so the
// search is bounded: after kFrictionVelocityPasses passes it takes the pass
// whose difference was smallest, as if it had been accepted there (its u*,
// averaged with its guess, and its L and x0).  10000 passes is 10 m/s of
// travel, far beyond any real friction velocity.
inline constexpr int kFrictionVelocityPasses = 10000;

// u wind speed (m/s) at zw (m), z0 roughness (cm), heat flux (W/m2),
// pressure (mb).
FrictionVelocity friction_velocity(float wind_speed, float wind_height, float roughness_cm, float heat_flux,
                                   float pressure_mb);

// The wind at 10 m from the profile of the search's last pass.
float wind_speed_10m(const FrictionVelocity& fv, float roughness_cm, float heat_flux);

struct Stability {
  float horizontal = 0;
  float vertical = 0;
  float sigma_theta_60 = 0;  // degrees at 10 m over 60 minutes (sigma-theta way only)
  bool inversion_dropped = false;
};

// Without a standard deviation of the wind direction: from 1/L and the
// roughness (limited to 0.1 to 40 cm).
Stability stability_from_obukhov(float inverse_obukhov_length, float roughness_cm);

// From the standard deviation of the wind direction (degrees) measured at zw
// over sd_averaging_time minutes.  By day the horizontal value is at most
// 3.5 and the vertical equals it; by night the vertical one follows the wind
// at 10 m.
Stability stability_from_sigma_theta(float sigma_theta, float wind_height, float sd_averaging_time, bool is_daytime,
                                     float wind_speed_10m);

// An inversion below 50 m is dropped: the vertical parameter becomes 6 and
// the height 10000 (none).
void apply_inversion_rule(Stability& s, float& inversion_height);

// "UNSTABLE" below 3, "NEAR NEUTRAL" below 4, else "STABLE".
std::string stability_word(float vertical_stability);

}  // namespace korva
