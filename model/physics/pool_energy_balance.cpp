#include "model/physics/pool_energy_balance.h"

#include <cmath>

#include "model/files/number_format.h"

namespace korva {

namespace {

constexpr float kAirMolecularWeight = 28.966f;
constexpr float kGasConstant = 8314.401f;  // J/(kmol K)
constexpr float kAtmosphere = 101325.0f;   // Pa
constexpr float kMmHgPerAtmosphere = 760.0f;
constexpr float kGroundContactTime = 600.0f;  // s
constexpr float kPoolAlbedo = 0.14f;
constexpr float kSkyEmissivity = 0.75f;
constexpr float kPoolEmissivity = 0.95f;
constexpr float kStefanBoltzmann = 5.67e-08f;
constexpr float kAirViscosity = 1.82e-05f;    // Pa s
constexpr float kAirSpecificHeat = 1000.0f;   // J/(kg K)
constexpr float kAirConductivity = 0.0233f;   // W/(m K)
constexpr float kAirDiffusionVolume = 19.7f;  // cm3/mol
constexpr float kHeatOfFusion = 159000.0f;    // J/kg, added for a frozen pool
constexpr float kConvergenceStep = 0.1f;      // K

constexpr float kProfileExponent[4][4] = {
    {0.23f, 0.19f, 0.05f, 0.04f},
    {0.29f, 0.24f, 0.13f, 0.10f},
    {0.51f, 0.46f, 0.25f, 0.20f},
    {1.05f, 0.96f, 0.60f, 0.54f},
};

struct GroundProperties {
  float conductivity;  // W/(m K)
  float diffusivity;   // m2/s
};
GroundProperties ground_properties(float ground_condition) {
  if (ground_condition == 2.0f) return {0.657f, 1.9e-07f};
  return {0.138f, 1.1e-07f};
}

// What the case fixes for the whole iteration.
struct Setting {
  float m;         // molecular weight of the chemical
  float depth;     // m
  float h_ground;  // W/(m2 K)
  float a_exp;     // exponent of the wind speed
  float b_exp;     // exponent of the pool size
};

Setting setting_of(const EvapRecord& r, const PoolInput& in) {
  Setting s{};
  s.m = r.molecular_weight;
  s.depth = pool_depth_m(in.total_release_mass, in.spill_area, in.liquid_density);
  const float p = wind_profile_exponent(wind_profile_stability_group(in.vertical_stability, in.wind_speed_10m),
                                        wind_profile_roughness_group(in.spill_roughness));
  const float n = 2.0f * p / (1.0f + p);
  s.a_exp = (2.0f - n) / (2.0f + n);
  s.b_exp = -n / (2.0f + n);
  const GroundProperties g = ground_properties(in.ground_condition);
  s.h_ground = g.conductivity / std::sqrt(in.pi * g.diffusivity * kGroundContactTime);
  return s;
}

struct MassTransfer {
  float vapor_pressure;  // Pa
  float mole_fraction;
  float viscosity;  // mixture, Pa s
  float density;    // mixture, kg/m3
  float schmidt;
  float coefficient;  // m/s
};

MassTransfer mass_transfer(const EvapRecord& r, const PoolInput& in, const Setting& s, float t) {
  MassTransfer mt{};
  const float m = s.m;
  const float vol = std::pow(kAirDiffusionVolume, 0.3333f) + std::pow(r.diffusion_volume, 0.3333f);
  const float diffusivity = 0.00101f * std::pow(t, 1.75f) * std::sqrt(1.0f / kAirMolecularWeight + 1.0f / m) /
                            (vol * vol * kAtmosphere * 1e-05f) * 0.0001f;
  mt.vapor_pressure = evap_vapor_pressure_pa(r, t);
  const float x = mt.vapor_pressure / kAtmosphere;
  mt.mole_fraction = x;
  const float tv = held_in_range(t, r.vapor_viscosity_t_min, r.vapor_viscosity_t_max);
  const float mu_v = (r.vapor_viscosity_a2 * tv + r.vapor_viscosity_a1) * tv + r.vapor_viscosity_a0;
  const float sqrt_m = std::sqrt(m);
  const float sqrt_air = std::sqrt(kAirMolecularWeight);
  mt.viscosity = (x * sqrt_m * mu_v + (1.0f - x) * sqrt_air * kAirViscosity) / (x * sqrt_m + (1.0f - x) * sqrt_air);
  mt.density = (m * x + (1.0f - x) * kAirMolecularWeight) * kAtmosphere / (kGasConstant * t);
  mt.schmidt = mt.viscosity / (mt.density * diffusivity);
  mt.coefficient = 0.0292f * std::pow(3600.0f * in.wind_speed_10m, s.a_exp) * std::pow(in.source_diameter, s.b_exp) /
                   std::pow(mt.schmidt, 0.667f) / 3600.0f;
  return mt;
}

struct Evaporation {
  MassTransfer mt;
  float mass_flux;  // kg/(m2 s)
  float rate;       // g/min
  float heat;       // J/kg
  float heat_flux;  // W/m2
};

Evaporation evaporation_at(const EvapRecord& r, const PoolInput& in, const Setting& s, float t) {
  Evaporation e{};
  e.mt = mass_transfer(r, in, s, t);
  e.mass_flux = s.m / (kGasConstant * t) * e.mt.coefficient * e.mt.vapor_pressure;
  e.rate = in.spill_area * e.mass_flux * 60000.0f;
  e.heat = evap_heat_of_vaporisation(r, t);
  e.heat_flux = t > r.freezing_point ? e.mass_flux * e.heat : e.mass_flux * (e.heat + kHeatOfFusion);
  return e;
}

struct Convection {
  float coefficient;  // h_c, W/(m2 K)
  float heat_flux;    // W/m2 gained from the air
};

Convection convection_at(const EvapRecord& r, const PoolInput& in, const Setting& s, const MassTransfer& mt, float t) {
  const float m = s.m;
  const float x = mt.mole_fraction;
  const float tc = held_in_range(t, r.vapor_cp_t_min, r.vapor_cp_t_max);
  const float c_v = ((r.vapor_cp_b3 * tc + r.vapor_cp_b2) * tc + r.vapor_cp_b1) * tc + r.vapor_cp_b0;
  const float c =
      (x * m * c_v + (1.0f - x) * kAirMolecularWeight * kAirSpecificHeat) / (x * m + (1.0f - x) * kAirMolecularWeight);
  const float tk = held_in_range(t, r.vapor_conductivity_t_min, r.vapor_conductivity_t_max);
  const float k_v = ((r.vapor_conductivity_c3 * tk + r.vapor_conductivity_c2) * tk + r.vapor_conductivity_c1) * tk +
                    r.vapor_conductivity_c0;
  const float m3 = std::pow(m, 0.333f);
  const float air3 = std::pow(kAirMolecularWeight, 0.333f);
  const float k = (x * m3 * k_v + (1.0f - x) * air3 * kAirConductivity) / (x * m3 + (1.0f - x) * air3);
  const float prandtl = mt.viscosity * c / k;
  Convection cv{};
  cv.coefficient = std::pow(mt.schmidt / prandtl, 0.67f) * mt.coefficient * mt.density * c;
  cv.heat_flux = (in.air_temp_k - t) * cv.coefficient;
  return cv;
}

float radiation_at(const PoolInput& in, float t) {
  const float ta = in.air_temp_k;
  return (1.0f - kPoolAlbedo) * in.solar_radiation + kSkyEmissivity * kStefanBoltzmann * ta * ta * ta * ta -
         kPoolEmissivity * kStefanBoltzmann * t * t * t * t;
}

}  // namespace

int wind_profile_stability_group(float vertical_stability, float wind_speed_10m) {
  int group = 3;  // beyond 6 the air is at its most stable
  if (vertical_stability <= 3.0f) group = 1;
  if (whole_part(vertical_stability) == 3.0f) group = 2;
  if (vertical_stability >= 4.0f && vertical_stability <= 6.0f) group = 3;
  if (vertical_stability == 6.0f && wind_speed_10m <= 1.0f) group = 4;
  return group;
}

int wind_profile_roughness_group(float spill_roughness_cm) {
  if (spill_roughness_cm < 5.0f) return 4;
  if (spill_roughness_cm < 35.0f) return 3;
  if (spill_roughness_cm < 100.0f) return 2;
  return 1;
}

float wind_profile_exponent(int stability_group, int roughness_group) {
  return kProfileExponent[stability_group - 1][roughness_group - 1];
}

float held_in_range(float t, float t_min, float t_max) {
  if (t < t_min) return t_min;
  if (t > t_max) return t_max;
  return t;
}

float evap_vapor_pressure_pa(const EvapRecord& r, float t) {
  const float tv = held_in_range(t, r.vp_t_min, r.vp_t_max);
  const float log10_p = r.vp_a - r.vp_b / (tv + r.vp_c) - r.vp_d / (tv * tv) + r.vp_e * tv + r.vp_f * tv * tv;
  return std::pow(10.0f, log10_p) * kAtmosphere / kMmHgPerAtmosphere;
}

float evap_heat_of_vaporisation(const EvapRecord& r, float t) {
  if (r.critical_temp == r.reference_temp) return 0.0f;
  const float th = held_in_range(t, r.heat_t_min, r.heat_t_max);
  return r.reference_heat * std::pow((r.critical_temp - th) / (r.critical_temp - r.reference_temp), r.heat_exponent);
}

float pool_depth_m(float mass_g, float area_m2, float liquid_density) {
  if (mass_g == 0.0f) return 0.1f;
  return mass_g / (area_m2 * liquid_density) * 1e-06f;
}

PoolTerms pool_terms(const EvapRecord& r, const PoolInput& in, float t) {
  const Setting s = setting_of(r, in);
  PoolTerms p;
  const float tl = held_in_range(t, r.liquid_conductivity_t_min, r.liquid_conductivity_t_max);
  const float k_l = (r.liquid_conductivity_d2 * tl + r.liquid_conductivity_d1) * tl + r.liquid_conductivity_d0;
  const float phi = 1.0f / (std::exp(20.5896f - 0.06f * r.boiling_point) + 1.0f);
  const float h_liquid = k_l / ((s.depth * 0.5f) * phi);
  p.ground_liquid_conductance = 1.0f / (1.0f / s.h_ground + 1.0f / h_liquid);
  p.radiation = radiation_at(in, t);
  const Evaporation e = evaporation_at(r, in, s, t);
  const Convection cv = convection_at(r, in, s, e.mt, t);
  p.convection_coefficient = cv.coefficient;
  p.evaporative_flux = e.heat_flux;
  p.evaporation_rate = e.rate;
  p.mixture_density = e.mt.density;
  const float h = cv.coefficient + p.ground_liquid_conductance;
  p.residual = (t - in.air_temp_k) * h - p.radiation + e.heat_flux;
  const float vp_c = t + r.vp_c;
  p.slope = 4.0f * kPoolEmissivity * kStefanBoltzmann * t * t * t * t / t - e.heat_flux / t +
            e.heat_flux * r.vp_b * 2.303f / (vp_c * vp_c) + h;
  return p;
}

NewtonOutcome settle_temperature(const std::function<NewtonStep(float)>& balance, float start, float freezing_point,
                                 int max_passes) {
  NewtonOutcome out;
  float t = start;
  float best_t = start;
  float best_residual = INFINITY;
  for (;;) {
    if (out.passes >= max_passes) break;  // not settled: the best seen
    ++out.passes;
    const NewtonStep step = balance(t);
    out.last_evaluated = t;
    if (std::isfinite(step.residual) && std::fabs(step.residual) < best_residual) {
      best_residual = std::fabs(step.residual);
      best_t = t;
    }
    if (step.slope == 0.0f || !std::isfinite(step.slope) || !std::isfinite(step.residual)) break;
    const float t_new = t - step.residual / step.slope;
    if (!std::isfinite(t_new)) break;
    if (std::fabs(t - t_new) < kConvergenceStep) {
      out.temperature = t;
      out.settled = true;
      return out;
    }
    t = t_new;
    if (t <= freezing_point) {
      out.temperature = freezing_point;
      out.settled = true;
      out.reached_freezing = true;
      return out;
    }
  }
  out.temperature = best_t;
  out.settled = false;
  return out;
}

PoolResult pool_energy_balance(const EvapRecord& r, const PoolInput& in) {
  const Setting s = setting_of(r, in);
  const float tb = r.boiling_point;
  const float tf = r.freezing_point;
  const float start = tb < in.air_temp_k ? tb : in.air_temp_k;
  const NewtonOutcome newton = settle_temperature(
      [&](float t) {
        const PoolTerms p = pool_terms(r, in, t);
        return NewtonStep{p.residual, p.slope};
      },
      start, tf);

  PoolResult out;
  out.settled = newton.settled;
  out.passes = newton.passes;
  float t = newton.temperature;
  Evaporation e = evaporation_at(r, in, s, t);
  out.evaporation_rate = e.rate;
  out.vapor_density = e.mt.density;
  if (t <= tf) {
    out.frozen = true;
  } else if (t >= tb) {
    // A boiling pool: held at the boiling point, it evaporates what the
    // ground, the radiation and the air bring in.
    t = tb;
    out.boiling = true;
    const float h_gl = pool_terms(r, in, newton.last_evaluated).ground_liquid_conductance;
    const MassTransfer mt = mass_transfer(r, in, s, tb);
    const Convection cv = convection_at(r, in, s, mt, tb);
    const float radiation = radiation_at(in, tb);
    const float ground = (in.air_temp_k - tb) * h_gl;
    float heat = evap_heat_of_vaporisation(r, tb);
    if (tb <= tf) heat += kHeatOfFusion;
    out.evaporation_rate = (ground + radiation + cv.heat_flux) * in.spill_area / heat * 60000.0f;
    out.vapor_density = mt.density;
  }
  out.pool_temperature_k = t;
  return out;
}

float pool_temperature_shown(float pool_temperature_k) {
  return whole_part(10.0f * pool_temperature_k - 2731.6f) / 10.0f;
}

}  // namespace korva
