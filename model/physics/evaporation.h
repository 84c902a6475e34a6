// Pool evaporation of a spilled liquid: the default pool area, the empirical
// model (vapour pressure x molecular weight), the flat-plate mass-transfer
// model, and the rules that turn the rate into what the stage shows and
// hands on.  Pure arithmetic in single precision, no dialogue.
#pragma once

namespace korva {

// Default pool area of a 1 cm deep pool of the given mass (g) and liquid
// density (g/cm3): square metres raised to 1, or square feet with no lower
// limit.
float default_area_square_metres(float mass_g, float liquid_density);
float default_area_square_feet(float mass_g, float liquid_density);

// Empirical model.  Temperature factor 1 + 0.0043 T^2 (T in C), 1 below 0 C.
float pool_temperature_factor(float pool_temp_c);
// Evaporation rate (g/min) from the 10-m wind (m/s), area (m2), pool
// temperature (C), vapour pressure (atm) and molecular weight (g/mol).
float empirical_evaporation_rate(float wind_speed_10m, float area_m2, float pool_temp_c, float vapor_pressure_atm,
                                 float molecular_weight);

// Flat-plate mass transfer.
struct FlatPlateInput {
  float air_temp_k = 0;
  float pressure_mb = 0;
  float molecular_weight = 0;              // g/mol
  float molecular_interaction_energy = 0;  // Lennard-Jones energy / k, K
  float molecular_diameter = 0;            // Lennard-Jones diameter, angstrom
  float air_kinematic_viscosity = 0;       // cm2/s
  float wind_speed_10m = 0;                // m/s
  float area_m2 = 0;
  float source_diameter = 0;  // m, square root of the area
  float vapor_density = 0;    // g/cm3
};
struct FlatPlateResult {
  float diffusivity = 0;  // cm2/s
  float schmidt_number = 0;
  float reynolds_number = 0;
  float sherwood_number = 0;
  float mass_transfer_coefficient = 0;  // m/s
  float evaporation_rate = 0;           // g/min
};
// Laminar form up to Re 320000, turbulent above.
float sherwood_number(float schmidt_number, float reynolds_number);
FlatPlateResult flat_plate_evaporation(const FlatPlateInput& in);

// The rate as shown: pounds per minute with 2, 3 or 4 decimals as needed,
// or kilograms per minute with 2, always cut (a rate too large to be scaled
// to hundredths is whole and shown as it is).
float evaporation_rate_shown_pounds(float rate_g_min);
float evaporation_rate_shown_kilograms(float rate_g_min);

// A rate the stage can hand on.  Not a number or infinite (bad chemical
// data) takes the largest rate the release allows, `limit_g_min`; a negative
// rate is 0.
float usable_evaporation_rate(float rate_g_min, float limit_g_min);

}  // namespace korva
