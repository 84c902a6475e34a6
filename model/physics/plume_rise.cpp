#include "model/physics/plume_rise.h"

#include <cmath>

#include "model/files/number_format.h"

namespace korva {

namespace {
constexpr float kGravity = 9.8f;
constexpr float kFluxSwitch = 55.0f;  // m4/s3: the two forms of the distance
constexpr float kCalmWind = 1.0f;     // m/s: at most this, the calm stable form
constexpr float kPpmFactor = 2870400.0f;
constexpr float kAirMolecularWeight = 28.966f;
}  // namespace

float buoyancy_flux(float stack_gas_temp_k, float air_temp_k, float flow_m3_s, float pi) {
  return (stack_gas_temp_k - air_temp_k) / (pi * stack_gas_temp_k) * flow_m3_s * kGravity;
}

int stack_stability_class(float horizontal_stability) {
  return static_cast<int>(whole_part(horizontal_stability + 1.0f));
}

float potential_temperature_gradient(int stability_class) {
  if (stability_class <= 4) return 0.0f;
  if (stability_class == 5) return 0.02f;
  return 0.035f;
}

PlumeRise plume_rise(float f, int stability_class, float wind_speed_10m, float air_temp_k) {
  PlumeRise p;
  if (f <= 0.0f) return p;
  const float u = wind_speed_10m;
  if (stability_class <= 4) {
    const float x_star = f < kFluxSwitch ? 14.0f * std::pow(f, 0.625f) : 34.0f * std::pow(f, 0.4f);
    p.distance = 3.5f * x_star;
    p.rise = 1.6f * std::pow(f, 0.3333333f) * std::pow(p.distance, 0.6666667f) / u;
    return p;
  }
  const float s = potential_temperature_gradient(stability_class) / air_temp_k * kGravity;
  if (u <= kCalmWind) {
    p.rise = 5.0f * std::pow(f, 0.25f) / std::pow(s, 0.375f);
  } else {
    const float ratio = f / (u * s);
    // A flux so large that the ratio overflows (a flow of 1E+38 m3/min) has
    // its cube root taken apart, which the ratio's own would make infinite.
    p.rise = 2.6f * (std::isfinite(ratio) ? std::pow(ratio, 0.3333333f)
                                          : std::pow(f, 0.3333333f) / std::pow(u * s, 0.3333333f));
  }
  p.distance = 2.07f * u / std::pow(s, 0.5f);
  return p;
}

float stack_ppm_per_mg_m3(float pressure_mb, float molecular_weight, float air_temp_k) {
  return kPpmFactor / (pressure_mb * molecular_weight) * kAirMolecularWeight * air_temp_k * 1e-06f;
}

float effective_plume_height(float stack_height_m, float rise_m, float inversion_height_m) {
  const float h = stack_height_m + rise_m;
  return h > inversion_height_m ? inversion_height_m : h;
}

}  // namespace korva
