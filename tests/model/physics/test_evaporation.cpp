// Pool area, the empirical and flat-plate evaporation models, the shown
// rates, and the amount conversions of the source stage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/files/number_format.h"
#include "model/physics/evaporation.h"
#include "dialogues/source/release_amounts.h"

namespace korva {
namespace {

TEST(DefaultArea, MetricIsRaisedToOneSquareMetreEnglishHasNoFloor) {
  // Worked example: 5 kg of density 1 in a 1 cm pool is 5000 cm3 = 0.5 m2,
  // raised to 1 m2; the same pool is 5.38 sq ft.
  EXPECT_FLOAT_EQ(default_area_square_metres(5000, 1), 1.0f);
  EXPECT_NEAR(default_area_square_feet(5000, 1), 5.38f, 0.001f);
  // Ten minutes of a 2 kg/min leak: 20 kg gives 2 m2.
  EXPECT_NEAR(default_area_square_metres(20000, 1), 2.0f, 1e-5f);
  // A denser liquid spreads over less: 20 kg of density 2 gives 1 m2.
  EXPECT_NEAR(default_area_square_metres(20000, 2), 1.0f, 1e-5f);
  EXPECT_NEAR(default_area_square_feet(100, 1), 0.1076f, 1e-5f);
}

TEST(EmpiricalModel, TemperatureFactorAndRate) {
  // Worked values: the factor is 1 below 0 C and 1 + 0.0043 x 100 at 10 C.
  EXPECT_FLOAT_EQ(pool_temperature_factor(-5), 1.0f);
  EXPECT_NEAR(pool_temperature_factor(10), 1.43f, 1e-5f);
  EXPECT_FLOAT_EQ(pool_temperature_factor(0), 1.0f);
  // Unit case: wind 1 m/s, 1 m2, 0 C and vapour pressure x weight equal to
  // the reference 0.6771108 give 0.08 kg/min = 1.3333 g/min.
  EXPECT_NEAR(empirical_evaporation_rate(1, 1, 0, 0.6771108f, 1), 1.33333f, 1e-4f);
  // The rate goes as wind^0.75, area and the factor: 16 m/s, 2 m2, 10 C.
  EXPECT_NEAR(empirical_evaporation_rate(16, 2, 10, 0.6771108f, 1), 1.33333f * 8 * 2 * 1.43f, 1e-3f);
  // No wind, no evaporation.
  EXPECT_EQ(empirical_evaporation_rate(0, 10, 20, 0.1f, 50), 0.0f);
}

TEST(FlatPlateModel, SherwoodSwitchesToTurbulentAbove320000) {
  // Sc = 1: laminar 0.664 x sqrt(320000) = 375.62; just above, the
  // turbulent 0.037 x (Re^0.8 - 15200) = 375.86.
  EXPECT_NEAR(sherwood_number(1, 320000), 375.615f, 0.01f);
  EXPECT_NEAR(sherwood_number(1, 320001), 375.859f, 0.05f);
  // Far from the switch the two forms differ widely: the turbulent form is used.
  EXPECT_NEAR(sherwood_number(1, 2e6f), 0.037f * (std::pow(2e6f, 0.8f) - 15200), 0.5f);
  EXPECT_NEAR(sherwood_number(8, 10000), 0.664f * 2 * 100, 0.01f);
}

TEST(FlatPlateModel, BenzeneInAir) {
  // Reference: the flat-plate formulas evaluated by hand in double precision
  // for benzene (eps/k 412.3 K, sigma 5.349 A, M 78.11) at 293.16 K and
  // 1013 mb, nu 0.15 cm2/s, 3 m/s over a 10 m x 10 m pool, vapour 3.2e-4 g/cm3.
  FlatPlateInput in;
  in.air_temp_k = 293.16f;
  in.pressure_mb = 1013;
  in.molecular_weight = 78.11f;
  in.molecular_interaction_energy = 412.3f;
  in.molecular_diameter = 5.349f;
  in.air_kinematic_viscosity = 0.15f;
  in.wind_speed_10m = 3;
  in.area_m2 = 100;
  in.source_diameter = 10;
  in.vapor_density = 3.2e-4f;
  const FlatPlateResult out = flat_plate_evaporation(in);
  EXPECT_NEAR(out.diffusivity, 0.0945249f, 1e-5f);
  EXPECT_NEAR(out.schmidt_number, 1.58688f, 2e-4f);
  EXPECT_NEAR(out.reynolds_number, 2e6f, 1.0f);
  EXPECT_NEAR(out.sherwood_number, 4085.06f, 0.5f);
  EXPECT_NEAR(out.mass_transfer_coefficient, 0.0038614f, 1e-6f);
  EXPECT_NEAR(out.evaporation_rate, 7413.89f, 1.0f);
}

TEST(ShownRate, PoundsTakeTwoThreeOrFourDecimalsKilogramsTwo) {
  struct Case {
    float grams_per_minute;
    float pounds;
    float kilograms;
  };
  const Case cases[] = {
      {1000, 2.2f, 1.0f},     // 2.2046 lb/min cut to hundredths
      {1, 0.002f, 0.0f},      // 0.0022046: hundredths give 0, thousandths 0.002
      {0.1f, 0.0002f, 0.0f},  // ten-thousandths
      {0.004f, 0.0f, 0.0f},   // worked example: every form cuts to 0
      {1234, 2.72f, 1.23f},   // 2.7205 lb, 1.234 kg, both cut
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(evaporation_rate_shown_pounds(c.grams_per_minute), c.pounds, 1e-6f) << c.grams_per_minute;
    EXPECT_NEAR(evaporation_rate_shown_kilograms(c.grams_per_minute), c.kilograms, 1e-6f) << c.grams_per_minute;
  }
}

// A pool of 3.4E+38 sq m evaporated 6.46E+36 g/min, shown as "INF KG/MIN":
// its hundredths overflow, and the rate is whole in kilograms already.
TEST(ShownRate, KilogramsOfARateTooLargeForHundredthsAreTheRateItself) {
  for (const float grams : {6.46e36f, 3.4e37f, std::numeric_limits<float>::max()}) {
    const float shown = evaporation_rate_shown_kilograms(grams);
    EXPECT_TRUE(std::isfinite(shown)) << grams;
    EXPECT_FLOAT_EQ(shown, grams / 1000) << grams;
  }
  EXPECT_FLOAT_EQ(evaporation_rate_shown_kilograms(3e36f), whole_part(3e35f) / 100);  // the last that scales
}

TEST(UsableRate, UndefinedRatesTakeTheLimitNegativeRatesAreZero) {
  EXPECT_EQ(usable_evaporation_rate(std::numeric_limits<float>::quiet_NaN(), 50), 50.0f);
  EXPECT_EQ(usable_evaporation_rate(std::numeric_limits<float>::infinity(), 50), 50.0f);
  EXPECT_EQ(usable_evaporation_rate(-3, 50), 0.0f);
  EXPECT_EQ(usable_evaporation_rate(12.5f, 50), 12.5f);
}

TEST(ReleaseAmounts, ConversionsOfEachMenu) {
  // Worked example: 100 gallons per minute of density 0.8 is
  // 100 x 0.8 x 3785.41 g/min.
  EXPECT_NEAR(liquid_to_grams(100, 2, 0.8f), 302832.8f, 0.5f);
  EXPECT_NEAR(liquid_to_grams(1, 1, 0.8f), 453.597f, 1e-3f);  // pounds ignore the density
  EXPECT_NEAR(liquid_to_grams(2, 3, 0.8f), 2000.0f, 1e-3f);
  EXPECT_NEAR(liquid_to_grams(2, 4, 0.8f), 1.6e6f, 1.0f);
  EXPECT_NEAR(gas_rate_to_grams(1, false), 453.597f, 1e-3f);
  EXPECT_NEAR(gas_rate_to_grams(1, true), 1000.0f, 1e-3f);
  EXPECT_NEAR(gas_amount_to_grams(10, false), 4535.97f, 0.01f);
}

TEST(ReleaseAmounts, ShownFiguresAreCutNotRounded) {
  // Worked examples: 2.5 minutes reported as 3; 12.7 kg shown as 12, 7.36 kg as 7.3.
  EXPECT_EQ(elapsed_minutes_shown(2.5f), 3.0f);
  EXPECT_EQ(elapsed_minutes_shown(2.49f), 2.0f);
  EXPECT_EQ(total_amount_shown(12700, false), 12.0f);
  EXPECT_NEAR(total_amount_shown(7360, false), 7.3f, 1e-5f);
  // 10 kg is not above 10: one decimal; 5 kg is 11.023 lb: a whole number.
  EXPECT_NEAR(total_amount_shown(10000, false), 10.0f, 1e-5f);
  EXPECT_EQ(total_amount_shown(5000, true), 11.0f);
  EXPECT_EQ(menu_choice(1.4f), 1);
  EXPECT_EQ(menu_choice(1.5f), 2);
  EXPECT_EQ(menu_choice(4.49f), 4);
  EXPECT_EQ(menu_choice(std::numeric_limits<float>::infinity()), 0);
}

TEST(ReleaseAmounts, PuffSizeFollowsTheVapourVolume) {
  // d = 2 (V / pi)^(1/3): 1000 kg of vapour of 1e-3 g/cm3 is 1000 m3.
  EXPECT_NEAR(puff_diameter(1e6f, 1e-3f, 3.141593f), 2 * std::cbrt(1000 / 3.141593f), 1e-3f);
  EXPECT_EQ(puff_diameter(0, 1e-3f, 3.141593f), 0.0f);
  // No vapour density: no size, never an infinite one.
  EXPECT_EQ(puff_diameter(1000, 0, 3.141593f), 0.0f);
  EXPECT_TRUE(acceptable_grams(1e29f));
  EXPECT_FALSE(acceptable_grams(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(acceptable_grams(3e38f));
}

}  // namespace
}  // namespace korva
