// Air and chemical properties at the ambient temperature T (K) and station
// pressure P (mb): air density and viscosity, the ppm factor, the vapour
// pressure from the chemical file's constants, liquid and vapour density.
// Single precision throughout; no console.
#pragma once

#include <string_view>

namespace korva {

struct AirProperties {
  float density = 0;              // g/cm3
  float viscosity = 0;            // g/(cm s)
  float kinematic_viscosity = 0;  // cm2/s
};
AirProperties air_properties(float air_temp_k, float pressure_mb);

// ppm per mg/m3 for a chemical of molecular weight M (> 0): R T / (M P),
// doubled for "NITROGEN TETROXIDE" (name compared exactly).
float ppm_per_mg_m3(float molecular_weight, float pressure_mb, float air_temp_k, std::string_view chemical_name);

// The constants of a chemical file record that the estimates use.
struct ChemicalConstants {
  float molecular_weight = 0;
  float critical_temp_k = 0;
  float critical_pressure_atm = 0;
  float critical_volume = 0;
  float vp_constant_a = 0;
  float vp_constant_b = 0;
  float vp_constant_c = 0;
  float density_constant_a = 0;
  float density_constant_b = 0;
};

enum class VaporPressureForm { None, Fixed, ReducedIteration, Antoine };

struct VaporPressureEstimate {
  VaporPressureForm form = VaporPressureForm::None;
  float atm = 0;          // 0 when no estimate is made
  bool converged = true;  // false: the iteration ran its 50 passes
};

inline constexpr int kVaporPressurePasses = 50;

// A = 0: no estimate.  B = 0: A is the vapour pressure (atm).  C = 0: the
// reduced equation solved by at most 50 fixed-point passes; it needs the
// critical temperature and pressure, and without them no estimate is made;
// passes that run off to infinity give no estimate either (atm 0, not
// converged).
// Otherwise the Antoine equation in mm Hg at the Celsius temperature.
VaporPressureEstimate vapor_pressure(const ChemicalConstants& c, float air_temp_k, float air_temp_c);

struct LiquidDensity {
  float g_cm3 = 1;
  bool missing_volume_notice = false;  // the Guggenheim form lacked the critical volume
};

// The first matching rule: the hydrazine formula for
// "DIMETHYLHYDRAZINE(UDMH)"; 1 when density constant A or Tc is unknown; A
// itself when B is 0; the Guggenheim form when the critical volume is known
// (at or above Tc the liquid has the critical density M / Vc); else 1 with
// the notice.
LiquidDensity liquid_density(const ChemicalConstants& c, float air_temp_k, std::string_view chemical_name);

// Density of the saturated vapour (g/cm3): the air density when Tc, Pc, the
// vapour pressure or the molecular weight is unknown; else the ideal gas
// with a virial correction.
float vapor_density(float vapor_pressure_atm, float molecular_weight, float critical_temp_k,
                    float critical_pressure_atm, float air_temp_k, float air_density);

}  // namespace korva
