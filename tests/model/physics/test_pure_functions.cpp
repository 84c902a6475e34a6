// Release time, sun position, air and chemical properties, exposure limits.
#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/exposure_limits.h"
#include "model/physics/properties.h"
#include "model/physics/release_time.h"
#include "model/physics/sun_position.h"

namespace korva {
namespace {

constexpr float kPi = 3.141593f;

TEST(ReleaseDate, DayAndMonthChecksInOrder) {
  struct Case {
    const char* date;
    DateCheck expected;
  } cases[] = {
      {"02-31-1992", DateCheck::Valid},  // no check of the day against the month
      {"12-31-1992", DateCheck::Valid},        {"13-01-1992", DateCheck::InvalidMonth},
      {"12-32-1992", DateCheck::InvalidDay},   {"13-32-1992", DateCheck::InvalidDay},  // the day is looked at first
      {"06-.5-1992", DateCheck::InvalidDay},                                           // a fraction names no day
      {"-1-15-1992", DateCheck::InvalidMonth},                                         // nor does a negative month
      {"00-00-1992", DateCheck::Valid},                                                // no lower limit
  };
  for (const Case& c : cases) EXPECT_EQ(check_date(c.date), c.expected) << c.date;
}

TEST(ReleaseDate, DayOfYearIsTheWholePartOfASinglePrecisionProduct) {
  // Worked example: 02-31 is day 30 + 31 = 61.
  EXPECT_EQ(day_of_year(date_parts("02-31-1992")), 61.0f);
  EXPECT_EQ(day_of_year(date_parts("01-01-1992")), 1.0f);
  // In single precision 6 x 30.4 - 30.4 rounds to exactly 152 (in double it
  // is 151.99999999999997, whole part 151), so June 1 is day 153.
  EXPECT_EQ(day_of_year(date_parts("06-01-1992")), 153.0f);
  // 3 x 30.4 - 30.4 is just below 60.8 either way: whole part 60.
  EXPECT_EQ(day_of_year(date_parts("03-01-1992")), 61.0f);
}

TEST(ReleaseTime, TextOrderAgainst2359) {
  EXPECT_FALSE(time_is_refused("2400"));
  EXPECT_EQ(accepted_time("2400"), "0000");
  EXPECT_TRUE(time_is_refused("2360"));
  EXPECT_TRUE(time_is_refused("24"));    // "24" sorts after "2359"
  EXPECT_TRUE(time_is_refused("abcd"));  // letters sort after digits
  EXPECT_FALSE(time_is_refused("1075"));
  EXPECT_FALSE(time_is_refused("235"));  // a beginning of "2359" is smaller
  EXPECT_FALSE(time_is_refused(""));
  EXPECT_EQ(accepted_time("1075"), "1075");
}

TEST(ReleaseTime, DecimalGreenwichHour) {
  EXPECT_NEAR(release_hour_gmt("1075", 0), 10 + 75.0f / 60, 1e-5f);
  EXPECT_NEAR(release_hour_gmt("2000", 6), 2.0f, 1e-5f);   // 26 - 24
  EXPECT_NEAR(release_hour_gmt("2300", 0), 23.0f, 1e-5f);  // 23 is not above 23
  EXPECT_NEAR(release_hour_gmt("0930", -1), 8.5f, 1e-5f);
  EXPECT_EQ(release_hour_gmt("", 0), 0.0f);
}

TEST(SunPosition, WorkedExamples) {
  // Day 172, latitude 40, 12 GMT: solar noon about 12.02 h, elevation about
  // 73.4 degrees at longitude 0 and 14.5 degrees at longitude 90 west.
  const SunPosition greenwich = sun_position(40, 0, 172, 12, kPi);
  EXPECT_NEAR(greenwich.solar_noon_gmt, 12.02f, 0.01f);
  EXPECT_NEAR(greenwich.sun_elevation, 73.4f, 0.05f);
  EXPECT_TRUE(greenwich.is_daytime);
  const SunPosition west = sun_position(40, 90, 172, 12, kPi);
  EXPECT_NEAR(west.sun_elevation, 14.5f, 0.05f);
  EXPECT_TRUE(west.is_daytime);
}

TEST(SunPosition, BelowTheHorizonIsNightWithElevationZero) {
  const SunPosition midnight = sun_position(40, 0, 172, 0, kPi);
  EXPECT_EQ(midnight.sun_elevation, 0.0f);
  EXPECT_FALSE(midnight.is_daytime);
}

TEST(SunPosition, SunOverheadGivesNinetyDegreesNotNaN) {
  // At the equinox near day 80 the declination is about 0: a station on the
  // equator at solar noon has the sun straight overhead, s = 1.
  for (float day = 78; day <= 82; day += 1) {
    const SunPosition probe = sun_position(0, 0, day, 12, kPi);
    const SunPosition noon = sun_position(0, 0, day, probe.solar_noon_gmt, kPi);
    EXPECT_FALSE(std::isnan(noon.sun_elevation));
    EXPECT_GT(noon.sun_elevation, 88.0f);
    EXPECT_LE(noon.sun_elevation, 90.0f);
  }
}

TEST(AirProperties, DensityAndViscosityOfStandardAir) {
  // Air at 0 C and 1013 mb: about 1.292e-3 g/cm3, viscosity about
  // 1.716e-4 g/(cm s), kinematic viscosity about 0.1328 cm2/s.
  const AirProperties a = air_properties(273.16f, 1013);
  EXPECT_NEAR(a.density, 1.292e-3f, 0.002e-3f);
  EXPECT_NEAR(a.viscosity, 1.716e-4f, 0.003e-4f);
  EXPECT_NEAR(a.kinematic_viscosity, 0.1328f, 0.0005f);
}

TEST(PpmFactor, IdealGasMolarVolumeAndTheNitrogenTetroxideRule) {
  // At 25 C and 1013.25 mb a mole of gas fills 24.465 litres: ppm = mg/m3 x
  // 24.465 / M.
  const float ammonia = ppm_per_mg_m3(17.03f, 1013.25f, 298.15f, "AMMONIA");
  EXPECT_NEAR(ammonia, 24.465f / 17.03f, 0.002f);
  const float n2o4 = ppm_per_mg_m3(92.01f, 1013.25f, 298.15f, "NITROGEN TETROXIDE");
  const float same_weight = ppm_per_mg_m3(92.01f, 1013.25f, 298.15f, "Nitrogen Tetroxide");
  EXPECT_NEAR(same_weight, 24.465f / 92.01f, 0.0005f);
  EXPECT_FLOAT_EQ(n2o4, 2 * same_weight);
}

ChemicalConstants vp_constants(float a, float b, float c) {
  ChemicalConstants k;
  k.vp_constant_a = a;
  k.vp_constant_b = b;
  k.vp_constant_c = c;
  return k;
}

TEST(VaporPressure, FixedAndAntoineForms) {
  const VaporPressureEstimate fixed = vapor_pressure(vp_constants(0.5f, 0, 7), 250, -23.16f);
  EXPECT_EQ(fixed.form, VaporPressureForm::Fixed);
  EXPECT_EQ(fixed.atm, 0.5f);
  // Worked example: A 7, B 1000, C 230 at 20 C: 10^(7 - 1000/250) = 1000 mm Hg.
  const VaporPressureEstimate antoine = vapor_pressure(vp_constants(7, 1000, 230), 293.16f, 20);
  EXPECT_EQ(antoine.form, VaporPressureForm::Antoine);
  EXPECT_NEAR(antoine.atm, 1000.0f / 760, 1e-4f);
  const VaporPressureEstimate none = vapor_pressure(vp_constants(0, 1000, 230), 293.16f, 20);
  EXPECT_EQ(none.form, VaporPressureForm::None);
  EXPECT_EQ(none.atm, 0.0f);
}

// The reduced equation: ln Pr = L + k Pr at Tr = T / Tc.
float reduced_residual(const ChemicalConstants& c, float t, float atm) {
  const double tr = static_cast<double>(t) / c.critical_temp_k;
  const double q = 0.421875;
  const double l = c.vp_constant_a * (1 - 1 / tr) - c.vp_constant_b * std::log(tr) - q;
  const double pr = atm / c.critical_pressure_atm;
  return static_cast<float>(std::fabs(1 - std::exp(q / (tr * tr) * pr + l) / pr));
}

TEST(VaporPressure, ReducedEquationConvergesToItsFixedPoint) {
  ChemicalConstants c = vp_constants(5, 1, 0);
  c.critical_temp_k = 300;
  c.critical_pressure_atm = 50;
  const VaporPressureEstimate e = vapor_pressure(c, 270, -3.16f);
  EXPECT_EQ(e.form, VaporPressureForm::ReducedIteration);
  EXPECT_TRUE(e.converged);
  EXPECT_LT(reduced_residual(c, 270, e.atm), 2e-4f);
}

TEST(VaporPressure, ReducedEquationBoundedAtFiftyPasses) {
  // At Tr 0.9 these constants put the fixed point where the iteration's
  // slope is 0.98: fifty passes are not enough, the last value is used.
  ChemicalConstants slow = vp_constants(0.2825f, 1, 0);
  slow.critical_temp_k = 300;
  slow.critical_pressure_atm = 50;
  const VaporPressureEstimate e = vapor_pressure(slow, 270, -3.16f);
  EXPECT_FALSE(e.converged);
  EXPECT_TRUE(std::isfinite(e.atm));
  EXPECT_GT(e.atm, 0.0f);
  EXPECT_GT(reduced_residual(slow, 270, e.atm), 1e-4f);
  // With L = 0 there is no fixed point and the passes run off to infinity:
  // no estimate rather than an infinite pressure.
  ChemicalConstants runaway = vp_constants(-2.8487f, 1, 0);
  runaway.critical_temp_k = 300;
  runaway.critical_pressure_atm = 50;
  const VaporPressureEstimate r = vapor_pressure(runaway, 270, -3.16f);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.atm, 0.0f);
  // Without the critical data the reduced form cannot be evaluated.
  const VaporPressureEstimate no_tc = vapor_pressure(vp_constants(5, 1, 0), 270, -3.16f);
  EXPECT_EQ(no_tc.atm, 0.0f);
  EXPECT_TRUE(std::isfinite(no_tc.atm));
}

TEST(LiquidDensity, Rules) {
  ChemicalConstants c;
  c.critical_temp_k = 320;
  c.density_constant_a = 1.2f;
  EXPECT_EQ(liquid_density(c, 280, "X").g_cm3, 1.2f);  // B 0: A is the density
  EXPECT_FALSE(liquid_density(c, 280, "X").missing_volume_notice);
  c.density_constant_a = 0;
  EXPECT_EQ(liquid_density(c, 280, "X").g_cm3, 1.0f);
  EXPECT_FALSE(liquid_density(c, 280, "X").missing_volume_notice);

  // Guggenheim: M 100, Vc 200, A 1, B 0.5 at Tr 0.875: 1 - Tr = 1/8, cube
  // root 1/2, density 0.5 x (1 + 0.5 + 0.0625) = 0.78125.
  c.molecular_weight = 100;
  c.critical_volume = 200;
  c.density_constant_a = 1;
  c.density_constant_b = 0.5f;
  EXPECT_NEAR(liquid_density(c, 280, "X").g_cm3, 0.78125f, 2e-5f);
  // At and above the critical temperature: the critical density M / Vc.
  EXPECT_NEAR(liquid_density(c, 320, "X").g_cm3, 0.5f, 1e-6f);
  EXPECT_NEAR(liquid_density(c, 330, "X").g_cm3, 0.5f, 1e-6f);
  EXPECT_FALSE(std::isnan(liquid_density(c, 330, "X").g_cm3));

  c.critical_volume = 0;
  const LiquidDensity no_volume = liquid_density(c, 280, "X");
  EXPECT_EQ(no_volume.g_cm3, 1.0f);
  EXPECT_TRUE(no_volume.missing_volume_notice);

  // The hydrazine rule comes first: 1.2 - 0.001 x 300 - 4.8648e-07 x 300^2.
  c.density_constant_a = 1.2f;
  c.density_constant_b = 0.001f;
  EXPECT_NEAR(liquid_density(c, 300, "DIMETHYLHYDRAZINE(UDMH)").g_cm3, 0.8562168f, 1e-5f);
}

TEST(VaporDensity, AirDensityWhenUnknownElseCorrectedIdealGas) {
  EXPECT_EQ(vapor_density(0.5f, 30, 0, 50, 280, 1.2e-3f), 1.2e-3f);
  EXPECT_EQ(vapor_density(0.5f, 30, 400, 0, 280, 1.2e-3f), 1.2e-3f);
  EXPECT_EQ(vapor_density(0, 30, 400, 50, 280, 1.2e-3f), 1.2e-3f);
  EXPECT_EQ(vapor_density(0.5f, 0, 400, 50, 280, 1.2e-3f), 1.2e-3f);  // molecular weight unknown
  // Ideal gas: 1 atm of M 28.966 at 273.16 K is 1.2922e-3 g/cm3; below
  // sqrt(6) Tc the correction z is below 1, above it z exceeds 1.
  const float ideal = 28.966f / (82.06f * 273.16f);
  EXPECT_NEAR(ideal, 1.2922e-3f, 0.0005e-3f);
  const float cold = vapor_density(1, 28.966f, 150, 40, 273.16f, 0);
  EXPECT_LT(cold, ideal);
  EXPECT_NEAR(cold / ideal, 1 + 0.0703125f * (150.0f / (40 * 273.16f)) * (1 - 6 * 150.0f * 150 / (273.16f * 273.16f)),
              1e-5f);
  EXPECT_GT(vapor_density(1, 28.966f, 100, 40, 273.16f, 0), ideal);
}

TEST(ExposureLimits, FormsAndRoutes) {
  struct Case {
    float twa_ppm, twa_mg, stel_ppm, stel_mg, route;
    std::vector<std::string> screen, report;
  } cases[] = {
      {0, 0, 0, 0, 2, {"  NO EXPOSURE LIMITS AVAILABLE AT THIS TIME"}, {" NO EXPOSURE LIMITS AVAILABLE AT THIS TIME"}},
      {25,
       18,
       0,
       0,
       2,
       {"  SHORT TERM EXPOSURE LIMIT (STEL) IS NOT AVAILABLE", "  TIME WEIGHTED AVERAGE (TWA) IS 25 PPM ( 18 MG M-3)"},
       {" SHORT TERM EXPOSURE LIMIT(STEL) IS NOT AVAILABLE", " TIME WEIGHTED AVERAGE (TWA) IS 25 PPM ( 18 MG M-3)"}},
      {25,
       18,
       0,
       0,
       1,
       {"  SHORT TERM EXPOSURE LIMIT (STEL) IS NOT AVAILABLE", "  TIME WEIGHTED AVERAGE (TWA) IS 25 PPM ( 18 MG M-3)"},
       {"SHORT TERM EXPOSURE LIMIT(STEL) IS NOT AVAILABLE", " TIME WEIGHTED AVERAGE (TWA) IS 25 PPM ( 18 MG M-3)"}},
      {0,
       0,
       0,
       1.5f,
       2,
       {"  TIME WEIGHTED AVERAGE (TWA) IS NOT AVAILABLE", "  SHORT TERM EXPOSURE LIMIT (STEL) IS 1.5 MG M-3"},
       {" TIME WEIGHTED AVERAGE (TWA) IS NOT AVAILABLE", " SHORT TERM EXPOSURE LIMIT (STEL) IS 1.5 MG M-3"}},
      // Only the ppm values known: both lines end in PPM; on the report file
      // the STEL one carries a blank after it.
      {.5f,
       0,
       1,
       0,
       2,
       {"", "THRESHOLD LIMIT VALUES", "  SHORT TERM EXPOSURE LIMIT (STEL) IS 1 PPM",
        "  TIME WEIGHTED AVERAGE (TWA) IS .5 PPM"},
       {" SHORT TERM EXPOSURE LIMIT (STEL) IS 1 PPM ", " TIME WEIGHTED AVERAGE (TWA) IS .5 PPM"}},
      {.5f,
       0,
       1,
       0,
       1,
       {"", "THRESHOLD LIMIT VALUES", "  SHORT TERM EXPOSURE LIMIT (STEL) IS 1 PPM",
        "  TIME WEIGHTED AVERAGE (TWA) IS .5 PPM"},
       {" SHORT TERM EXPOSURE LIMIT (STEL) IS 1 PPM", " TIME WEIGHTED AVERAGE (TWA) IS .5 PPM"}},
  };
  for (const Case& c : cases) {
    const ExposureLimitLines l = exposure_limit_lines(c.twa_ppm, c.twa_mg, c.stel_ppm, c.stel_mg, c.route);
    EXPECT_EQ(l.screen, c.screen);
    EXPECT_EQ(l.report, c.report);
  }
}

}  // namespace
}  // namespace korva
