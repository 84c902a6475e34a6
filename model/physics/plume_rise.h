// Rise of a buoyant stack plume: buoyancy flux, the neutral-or-unstable and
// the stable forms with the calm-wind form, the distance to the final rise,
// and the effective height capped by the inversion.  Pure arithmetic.
#pragma once

namespace korva {

// Buoyancy flux F (m4/s3) from the stack gas and air temperatures (K) and
// the volume flow (m3/s).
float buoyancy_flux(float stack_gas_temp_k, float air_temp_k, float flow_m3_s, float pi);

// Stability class number 1 to 7: the whole part of the parameter plus 1.
// Up to 4 neutral or unstable, 5 stable at 0.02 K/m, 6 and above 0.035 K/m.
int stack_stability_class(float horizontal_stability);
// Potential temperature gradient (K/m) of a stable class, 0 otherwise.
float potential_temperature_gradient(int stability_class);

struct PlumeRise {
  float rise = 0;      // m
  float distance = 0;  // m to the final rise
};
PlumeRise plume_rise(float buoyancy_flux, int stability_class, float wind_speed_10m, float air_temp_k);

// ppm per mg/m3 of a gas of the given molecular weight (g/mol) at the
// station pressure (mb) and air temperature (K), in the stack stage's own
// form; not finite for a molecular weight of 0.
float stack_ppm_per_mg_m3(float pressure_mb, float molecular_weight, float air_temp_k);

// Stack height plus rise, cut to the inversion base.
float effective_plume_height(float stack_height_m, float rise_m, float inversion_height_m);

}  // namespace korva
