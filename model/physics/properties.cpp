#include "model/physics/properties.h"

#include <cmath>

namespace korva {

AirProperties air_properties(float air_temp_k, float pressure_mb) {
  const float t = air_temp_k;
  AirProperties a;
  a.density = pressure_mb / t * 0.00034838f;
  a.viscosity = 1.458e-05f * t * std::sqrt(t) / (t + 110.4f);
  a.kinematic_viscosity = a.viscosity / a.density;
  return a;
}

float ppm_per_mg_m3(float molecular_weight, float pressure_mb, float air_temp_k, std::string_view chemical_name) {
  // 2870400 erg/(g K) times the molar mass of air 28.966 is R in erg/(mol K).
  float factor = 2870400.0f / (molecular_weight * pressure_mb) * 28.966f * air_temp_k * 1e-06f;
  if (chemical_name == "NITROGEN TETROXIDE") factor *= 2;
  return factor;
}

VaporPressureEstimate vapor_pressure(const ChemicalConstants& c, float air_temp_k, float air_temp_c) {
  VaporPressureEstimate e;
  const float a = c.vp_constant_a;
  const float b = c.vp_constant_b;
  if (a == 0) return e;
  if (b == 0) {
    e.form = VaporPressureForm::Fixed;
    e.atm = a;
    return e;
  }
  if (c.vp_constant_c != 0) {
    e.form = VaporPressureForm::Antoine;
    e.atm = std::pow(10.0f, a - b / (air_temp_c + c.vp_constant_c)) / 760.0f;
    return e;
  }
  // The reduced form is in T / Tc and P / Pc: without both no estimate.
  if (c.critical_temp_k == 0 || c.critical_pressure_atm == 0) return e;
  e.form = VaporPressureForm::ReducedIteration;
  const float tr = air_temp_k / c.critical_temp_k;
  const float q = 0.421875f;
  const float l = a * (1 - 1 / tr) - b * std::log(tr) - q;
  const float k = q / (tr * tr);
  float pr = std::exp(l);
  float pr_new = pr;
  e.converged = false;
  for (int pass = 0; pass < kVaporPressurePasses; ++pass) {
    pr_new = std::exp(k * pr + l);
    if (std::fabs(1 - pr_new / pr) < 0.0001f) {
      e.converged = true;
      break;
    }
    pr = pr_new;
  }
  // Constants without a fixed point drive the passes to infinity: that is
  // no estimate at all, not a vapour pressure.
  e.atm = std::isfinite(pr_new) ? pr_new * c.critical_pressure_atm : 0.0f;
  return e;
}

LiquidDensity liquid_density(const ChemicalConstants& c, float air_temp_k, std::string_view chemical_name) {
  const float t = air_temp_k;
  const float da = c.density_constant_a;
  const float db = c.density_constant_b;
  LiquidDensity d;
  if (chemical_name == "DIMETHYLHYDRAZINE(UDMH)") {
    d.g_cm3 = da - db * t - 4.8648e-07f * t * t;
  } else if (da == 0 || c.critical_temp_k == 0) {
    d.g_cm3 = 1;
  } else if (db == 0) {
    d.g_cm3 = da;
  } else if (c.critical_volume != 0) {
    // At or above the critical temperature no liquid phase is left; the
    // formula's own limit there is the critical density M / Vc.
    float below_critical = 1 - t / c.critical_temp_k;
    if (below_critical < 0) below_critical = 0;
    d.g_cm3 =
        c.molecular_weight / c.critical_volume * (1 + da * std::pow(below_critical, 0.3333333f) + db * below_critical);
  } else {
    d.g_cm3 = 1;
    d.missing_volume_notice = true;
  }
  return d;
}

float vapor_density(float vapor_pressure_atm, float molecular_weight, float critical_temp_k,
                    float critical_pressure_atm, float air_temp_k, float air_density) {
  if (critical_temp_k == 0 || critical_pressure_atm == 0 || vapor_pressure_atm == 0 || !(molecular_weight > 0))
    return air_density;
  const float pv = vapor_pressure_atm;
  const float t = air_temp_k;
  const float tc = critical_temp_k;
  const float ideal = pv / (82.06f * t) * molecular_weight;
  const float z = 1 + 0.0703125f * (pv * tc / (critical_pressure_atm * t)) * (1 - 6 * tc * tc / (t * t));
  return ideal * z;
}

}  // namespace korva
