// Evaporation of a pool of one of the five special chemicals by its energy
// balance: sun, sky, air and ground heat the pool, its own radiation and
// evaporation cool it; the pool temperature that closes the balance is found
// by Newton iteration, and the evaporation rate follows from a wind-driven
// mass-transfer coefficient, or, for a boiling pool, from the heat that
// reaches it.  Properties come from an EVAP.DAT record.  No dialogue.
#pragma once

#include <functional>

#include "model/files/evap_file.h"

namespace korva {

struct PoolInput {
  float spill_area = 0;          // m2
  float source_diameter = 0;     // m, square root of the area
  float total_release_mass = 0;  // g
  float liquid_density = 0;      // g/cm3
  float air_temp_k = 0;
  float wind_speed_10m = 0;  // m/s
  float vertical_stability = 0;
  float spill_roughness = 0;   // cm
  float solar_radiation = 0;   // W/m2
  float ground_condition = 0;  // 2 wet or snow covered, otherwise dry
  float pi = 3.141593f;
};

// Wind-profile exponent: stability group 1 to 4 (rows), roughness group 1
// to 4 (columns).
int wind_profile_stability_group(float vertical_stability, float wind_speed_10m);
int wind_profile_roughness_group(float spill_roughness_cm);
float wind_profile_exponent(int stability_group, int roughness_group);

// A property's temperature held within its range [t_min, t_max].
float held_in_range(float t, float t_min, float t_max);
// Vapour pressure (Pa) and heat of vaporisation (J/kg) of the record at T.
float evap_vapor_pressure_pa(const EvapRecord& r, float t);
float evap_heat_of_vaporisation(const EvapRecord& r, float t);
// Pool depth (m): the mass spread over the area, 0.1 m when the mass is 0.
float pool_depth_m(float mass_g, float area_m2, float liquid_density);

// The energy balance at one pool temperature.
struct PoolTerms {
  float residual = 0;                   // W/m2, 0 where the balance closes
  float slope = 0;                      // d residual / dT
  float convection_coefficient = 0;     // h_c
  float ground_liquid_conductance = 0;  // h_gl
  float radiation = 0;                  // W/m2 gained
  float evaporative_flux = 0;           // W/m2 lost
  float evaporation_rate = 0;           // g/min, mass-transfer form
  float mixture_density = 0;            // kg/m3 at the pool surface
};
PoolTerms pool_terms(const EvapRecord& r, const PoolInput& in, float t);

// Newton iteration on a residual, ending on a step below 0.1 K or at the
// freezing point.  At most kMaxNewtonPasses passes; a zero or non-finite
// slope, a non-finite step, or the pass limit leaves the temperature of the
// smallest residual seen, with `settled` false.
struct NewtonStep {
  float residual = 0;
  float slope = 0;
};
struct NewtonOutcome {
  float temperature = 0;
  float last_evaluated = 0;  // temperature of the last residual computed
  bool settled = false;
  bool reached_freezing = false;
  int passes = 0;
};
inline constexpr int kMaxNewtonPasses = 50;
NewtonOutcome settle_temperature(const std::function<NewtonStep(float)>& balance, float start, float freezing_point,
                                 int max_passes = kMaxNewtonPasses);

struct PoolResult {
  float pool_temperature_k = 0;
  float evaporation_rate = 0;  // g/min
  float vapor_density = 0;     // kg/m3, mixture at the pool surface
  bool boiling = false;
  bool frozen = false;
  bool settled = true;
  int passes = 0;
};
PoolResult pool_energy_balance(const EvapRecord& r, const PoolInput& in);

// Pool temperature shown in C with one decimal, cut.
float pool_temperature_shown(float pool_temperature_k);

}  // namespace korva
