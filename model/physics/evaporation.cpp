#include "model/physics/evaporation.h"

#include <cmath>

#include "model/files/number_format.h"

namespace korva {

namespace {
constexpr float kAirMolecularWeight = 28.966f;
constexpr float kPoolDepthCm = 1.0f;
constexpr float kSquareMetresPerSquareCentimetre = 0.0001f;
constexpr float kSquareFeetPerSquareCentimetre = 0.001076f;
}  // namespace

float default_area_square_metres(float mass_g, float liquid_density) {
  const float area = mass_g / (liquid_density * kPoolDepthCm) * kSquareMetresPerSquareCentimetre;
  return area < 1.0f ? 1.0f : area;
}

float default_area_square_feet(float mass_g, float liquid_density) {
  return mass_g / (liquid_density * kPoolDepthCm) * kSquareFeetPerSquareCentimetre;
}

float pool_temperature_factor(float pool_temp_c) {
  if (pool_temp_c < 0.0f) return 1.0f;
  return 1.0f + 0.0043f * pool_temp_c * pool_temp_c;
}

float empirical_evaporation_rate(float wind_speed_10m, float area_m2, float pool_temp_c, float vapor_pressure_atm,
                                 float molecular_weight) {
  const float ratio = vapor_pressure_atm * molecular_weight / 0.6771108f;
  const float factor = pool_temperature_factor(pool_temp_c);
  return std::pow(wind_speed_10m, 0.75f) * area_m2 * factor * ratio * 0.08f * 1000.0f / 60.0f;
}

float sherwood_number(float schmidt_number, float reynolds_number) {
  const float sc = std::pow(schmidt_number, 0.3333333f);
  if (reynolds_number <= 320000.0f) return 0.664f * sc * std::pow(reynolds_number, 0.5f);
  return 0.037f * sc * (std::pow(reynolds_number, 0.8f) - 15200.0f);
}

FlatPlateResult flat_plate_evaporation(const FlatPlateInput& in) {
  FlatPlateResult out;
  const float t = in.air_temp_k;
  const float m = in.molecular_weight;
  // Collision energy and the Neufeld collision integral.
  const float epsilon_ab = std::sqrt(in.molecular_interaction_energy * 78.6f);
  const float t_star = t / epsilon_ab;
  const float omega = 1.06036f / std::pow(t_star, 0.1561f) + 0.193f * std::exp(-0.47635f * t_star) +
                      1.03587f * std::exp(-1.52996f * t_star) + 1.76474f * std::exp(-3.89411f * t_star);
  const float r = std::sqrt((m + kAirMolecularWeight) / (m * kAirMolecularWeight));
  const float sigma_ab = in.molecular_diameter * 0.5f + 1.8555f;
  const float b = (2.17f - 0.5f * r) / 1000.0f;
  out.diffusivity = std::sqrt(t) / (in.pressure_mb * sigma_ab * sigma_ab * omega) * b * t * r * 1013.0f;
  out.schmidt_number = in.air_kinematic_viscosity / out.diffusivity;
  out.reynolds_number = in.wind_speed_10m * in.source_diameter / in.air_kinematic_viscosity * 10000.0f;
  out.sherwood_number = sherwood_number(out.schmidt_number, out.reynolds_number);
  out.mass_transfer_coefficient = out.sherwood_number / (in.source_diameter * 10000.0f) * out.diffusivity;
  out.evaporation_rate = out.mass_transfer_coefficient * in.area_m2 * in.vapor_density * 6e+07f;
  return out;
}

float evaporation_rate_shown_pounds(float rate_g_min) {
  // Pounds per gram (0.0022046) times 100, 1000 and 10000: two, three or four decimals.
  float shown = whole_part(rate_g_min * 0.22046f) / 100.0f;
  if (shown == 0.0f) shown = whole_part(rate_g_min * 2.2046f) / 1000.0f;
  if (shown == 0.0f) shown = whole_part(rate_g_min * 22.046f) / 10000.0f;
  return shown;
}

float evaporation_rate_shown_kilograms(float rate_g_min) {
  const float scaled = rate_g_min * 100.0f;
  // A rate so large that its hundredths overflow is a whole number of
  // kilograms already: no decimals to cut (a pool of 3.4E+38 sq m
  // evaporated "INF KG/MIN").
  if (std::isinf(scaled) && std::isfinite(rate_g_min)) return rate_g_min / 1000.0f;
  return whole_part(scaled / 1000.0f) / 100.0f;
}

float usable_evaporation_rate(float rate_g_min, float limit_g_min) {
  if (!std::isfinite(rate_g_min)) return limit_g_min;
  if (rate_g_min < 0.0f) return 0.0f;
  return rate_g_min;
}

}  // namespace korva
