// Energy balance of a pool of a special chemical: the wind-profile and
// ground tables, the properties of an EVAP.DAT record, the Newton iteration
// with its bounds, the frozen and boiling pools, and the shown temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "model/files/evap_file.h"
#include "model/physics/pool_energy_balance.h"

namespace korva {
namespace {

EvapRecord shipped(int number) {
  const auto records = read_evap_file(std::filesystem::path(KORVA_SOURCE_DIR) / "data" / "EVAP.DAT");
  return records.at(static_cast<std::size_t>(number - 1));
}

// 1000 kg on 100 m2 under a 3 m/s wind, near-neutral air, 20 C.
PoolInput afternoon() {
  PoolInput in;
  in.spill_area = 100;
  in.source_diameter = 10;
  in.total_release_mass = 1e6f;
  in.liquid_density = 1.0f;
  in.air_temp_k = 293.16f;
  in.wind_speed_10m = 3;
  in.vertical_stability = 3.5f;
  in.spill_roughness = 3;
  in.solar_radiation = 600;
  in.ground_condition = 1;
  return in;
}

TEST(WindProfile, StabilityGroupsAtTheirBoundaries) {
  struct Case {
    float stability, wind;
    int group;
  };
  const Case cases[] = {
      {0.5f, 3, 1},    {2.99f, 3, 1},   {3.0f, 3, 2},    {3.99f, 3, 2},   {4.0f, 3, 3},
      {5.5f, 0.5f, 3}, {6.0f, 1.0f, 4}, {6.0f, 1.1f, 3}, {6.0f, 0.3f, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wind_profile_stability_group(c.stability, c.wind), c.group) << c.stability << " " << c.wind;
}

TEST(WindProfile, RoughnessGroupsAndTheExponentTable) {
  struct Case {
    float roughness_cm;
    int group;
  };
  const Case cases[] = {{150, 1}, {100, 1}, {99.9f, 2}, {35, 2}, {34.9f, 3}, {5, 3}, {4.9f, 4}, {0.5f, 4}};
  for (const Case& c : cases) EXPECT_EQ(wind_profile_roughness_group(c.roughness_cm), c.group) << c.roughness_cm;
  // Corners and one inner value of the built-in table.
  EXPECT_FLOAT_EQ(wind_profile_exponent(1, 1), 0.23f);
  EXPECT_FLOAT_EQ(wind_profile_exponent(1, 4), 0.04f);
  EXPECT_FLOAT_EQ(wind_profile_exponent(2, 3), 0.13f);
  EXPECT_FLOAT_EQ(wind_profile_exponent(4, 1), 1.05f);
  EXPECT_FLOAT_EQ(wind_profile_exponent(4, 4), 0.54f);
}

TEST(EvapProperties, VapourPressureHeatAndDepth) {
  const EvapRecord hydrazine = shipped(2);
  // Hydrazine at 25 C: 14.4 mm Hg in the published Antoine set.
  EXPECT_NEAR(evap_vapor_pressure_pa(hydrazine, 298.15f) * 760 / 101325, 14.39f, 0.05f);
  // Below its range the property is taken at the lower end.
  EXPECT_FLOAT_EQ(evap_vapor_pressure_pa(hydrazine, 200), evap_vapor_pressure_pa(hydrazine, hydrazine.vp_t_min));
  // At the reference temperature the heat is the reference heat.
  EXPECT_NEAR(evap_heat_of_vaporisation(hydrazine, hydrazine.reference_temp), hydrazine.reference_heat, 1.0f);
  EvapRecord flat = hydrazine;
  flat.critical_temp = flat.reference_temp;
  EXPECT_EQ(evap_heat_of_vaporisation(flat, 300), 0.0f);
  // 1000 kg of density 1 on 100 m2 is 1 cm deep; no mass gives 0.1 m.
  EXPECT_NEAR(pool_depth_m(1e6f, 100, 1), 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(pool_depth_m(0, 100, 1), 0.1f);
}

TEST(NewtonIteration, SettlesStopsAtFreezingAndIsBounded) {
  // A straight line settles on its root.
  const NewtonOutcome line = settle_temperature([](float t) { return NewtonStep{2 * (t - 290), 2}; }, 300, 200);
  EXPECT_TRUE(line.settled);
  EXPECT_NEAR(line.temperature, 290, 0.1f);
  // A step to or below the freezing point ends there.
  const NewtonOutcome frozen = settle_temperature([](float t) { return NewtonStep{t - 200, 1}; }, 300, 250);
  EXPECT_TRUE(frozen.reached_freezing);
  EXPECT_EQ(frozen.temperature, 250.0f);
  // A zero slope stops at once with the temperature reached.
  const NewtonOutcome flat = settle_temperature(
      [](float t) {
        return NewtonStep{(t - 300) * (t - 300) + 1, 2 * (t - 300)};
      },
      300, 0);
  EXPECT_FALSE(flat.settled);
  EXPECT_EQ(flat.temperature, 300.0f);
  EXPECT_EQ(flat.passes, 1);
  // The cube root throws Newton further out each pass: the pass limit ends
  // it with the temperature of the smallest residual, the start.
  const NewtonOutcome diverging = settle_temperature(
      [](float t) {
        const float d = t - 300;
        return NewtonStep{std::cbrt(d), 1.0f / (3.0f * std::cbrt(d * d))};
      },
      301, -1e30f);
  EXPECT_FALSE(diverging.settled);
  EXPECT_EQ(diverging.passes, kMaxNewtonPasses);
  EXPECT_EQ(diverging.temperature, 301.0f);
  // A residual that is not a number never becomes the temperature.
  const NewtonOutcome nan = settle_temperature([](float) { return NewtonStep{NAN, 1}; }, 280, 0);
  EXPECT_FALSE(nan.settled);
  EXPECT_EQ(nan.temperature, 280.0f);
}

TEST(PoolEnergyBalance, HydrazineAfternoonClosesTheBalance) {
  const EvapRecord hydrazine = shipped(2);
  const PoolInput in = afternoon();
  const PoolResult pool = pool_energy_balance(hydrazine, in);
  ASSERT_TRUE(pool.settled);
  EXPECT_FALSE(pool.boiling);
  EXPECT_FALSE(pool.frozen);
  EXPECT_GT(pool.pool_temperature_k, hydrazine.freezing_point);
  EXPECT_LT(pool.pool_temperature_k, hydrazine.boiling_point);
  // The balance closes to within the 0.1 K step at the result.
  const PoolTerms terms = pool_terms(hydrazine, in, pool.pool_temperature_k);
  EXPECT_LT(std::fabs(terms.residual / terms.slope), 0.1f);
  // Hydrazine evaporates fast enough under a 3 m/s wind that its
  // evaporative loss at the air temperature outweighs the net radiation
  // gained: the residual there is positive, so the pool settles a little
  // below the air.  The side of the air temperature follows that sign.
  const PoolTerms at_air = pool_terms(hydrazine, in, in.air_temp_k);
  EXPECT_GT(at_air.evaporative_flux, at_air.radiation);
  EXPECT_GT(at_air.residual, 0);
  EXPECT_LT(pool.pool_temperature_k, in.air_temp_k);
  EXPECT_GT(pool.pool_temperature_k, in.air_temp_k - 5);
  // The evaporation is the mass transfer at the settled temperature.
  EXPECT_GT(pool.evaporation_rate, 0);
  EXPECT_NEAR(pool.evaporation_rate, terms.evaporation_rate, 1e-3f * terms.evaporation_rate);
  // Little hydrazine is in the surface air: the mixture is close to air,
  // 28.966 x 101325 / (8314.401 T) kg/m3.
  const float air = 28.966f * 101325 / (8314.401f * pool.pool_temperature_k);
  EXPECT_NEAR(pool.vapor_density, air, 0.01f * air);
}

TEST(PoolEnergyBalance, NightCoolsAndWindSpeedsEvaporation) {
  const EvapRecord hydrazine = shipped(2);
  PoolInput night = afternoon();
  night.solar_radiation = 0;
  const PoolResult day = pool_energy_balance(hydrazine, afternoon());
  const PoolResult dark = pool_energy_balance(hydrazine, night);
  EXPECT_LT(dark.pool_temperature_k, night.air_temp_k);  // radiation and evaporation cool it
  EXPECT_LT(dark.pool_temperature_k, day.pool_temperature_k);
  EXPECT_LT(dark.evaporation_rate, day.evaporation_rate);
  PoolInput windy = night;
  windy.wind_speed_10m = 8;
  EXPECT_GT(pool_energy_balance(hydrazine, windy).evaporation_rate, dark.evaporation_rate);
}

TEST(PoolEnergyBalance, AStepBelowFreezingEndsFrozenWithTheHeatOfFusion) {
  EvapRecord chemical = shipped(2);
  PoolInput in = afternoon();
  in.solar_radiation = 0;
  chemical.freezing_point = in.air_temp_k - 0.5f;  // freezes on the first cooling step
  chemical.heat_t_min = 200;
  const PoolResult pool = pool_energy_balance(chemical, in);
  EXPECT_TRUE(pool.frozen);
  EXPECT_EQ(pool.pool_temperature_k, chemical.freezing_point);
  // The frozen pool's evaporative heat per kilogram is the heat of
  // vaporisation plus 159000 J/kg.
  const PoolTerms terms = pool_terms(chemical, in, chemical.freezing_point);
  const float mass_flux = pool.evaporation_rate / (in.spill_area * 60000);
  const float heat = evap_heat_of_vaporisation(chemical, chemical.freezing_point);
  EXPECT_NEAR(terms.evaporative_flux / mass_flux, heat + 159000, 1e-3f * (heat + 159000));
}

TEST(PoolEnergyBalance, ABoilingPoolEvaporatesTheHeatThatReachesIt) {
  // A chemical boiling below the air temperature with almost no vapour
  // pressure below it: the balance lies above the boiling point, so the
  // pool is held there and boils off what the heat allows.
  EvapRecord chemical = shipped(1);
  chemical.boiling_point = 280;
  chemical.freezing_point = 200;
  chemical.vp_a = -5;
  chemical.reference_temp = 280;
  chemical.heat_t_min = 200;
  chemical.heat_t_max = 300;
  chemical.liquid_conductivity_d1 = 0;  // conductance independent of T
  chemical.liquid_conductivity_d2 = 0;
  PoolInput in = afternoon();
  in.air_temp_k = 300;
  const PoolResult sunny = pool_energy_balance(chemical, in);
  in.solar_radiation = 100;
  const PoolResult hazy = pool_energy_balance(chemical, in);
  ASSERT_TRUE(sunny.boiling);
  ASSERT_TRUE(hazy.boiling);
  EXPECT_EQ(sunny.pool_temperature_k, 280.0f);
  // Energy balance of the boil-off: each W/m2 of sun absorbed (1 - 0.14)
  // boils 0.86 x area / heat of vaporisation kg/s more.
  const float expected = 0.86f * 500 * in.spill_area / chemical.reference_heat * 60000;
  EXPECT_NEAR(sunny.evaporation_rate - hazy.evaporation_rate, expected, 1e-3f * expected);
}

TEST(PoolEnergyBalance, ABalanceThatCannotStartKeepsTheAirTemperature) {
  // A critical temperature below the pool's leaves the heat of vaporisation
  // undefined, so the first pass already stops: the result is the starting
  // temperature, the air's for a chemical boiling above it.
  EvapRecord chemical = shipped(2);
  chemical.critical_temp = 250;
  chemical.reference_temp = 200;
  const PoolInput in = afternoon();
  ASSERT_GT(chemical.boiling_point, in.air_temp_k);
  const PoolResult pool = pool_energy_balance(chemical, in);
  EXPECT_FALSE(pool.settled);
  EXPECT_EQ(pool.passes, 1);
  EXPECT_EQ(pool.pool_temperature_k, in.air_temp_k);
  EXPECT_FALSE(pool.boiling);
  EXPECT_TRUE(std::isfinite(pool.evaporation_rate));
  EXPECT_GT(pool.evaporation_rate, 0);
}

TEST(PoolTemperatureShown, OneDecimalCutIncludingBelowZero) {
  // 10 T - 2731.6, whole part, divided by 10.
  EXPECT_NEAR(pool_temperature_shown(288.45f), 15.2f, 1e-5f);
  EXPECT_NEAR(pool_temperature_shown(288.41f), 15.2f, 1e-5f);
  EXPECT_NEAR(pool_temperature_shown(273.16f), 0.0f, 1e-5f);
  // Below zero the whole part goes down: -5.16 C is shown as -5.2.
  EXPECT_NEAR(pool_temperature_shown(268.0f), -5.2f, 1e-5f);
  // 288.36 K is 15.2 in exact decimals; single precision may give 15.1.
  const float shown = pool_temperature_shown(288.36f);
  EXPECT_TRUE(std::fabs(shown - 15.2f) < 1e-5f || std::fabs(shown - 15.1f) < 1e-5f) << shown;
}

}  // namespace
}  // namespace korva
