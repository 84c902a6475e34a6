// Plume rise of a buoyant stack: the buoyancy flux, the switch of the
// distance to final rise at F = 55, the stability classes, the stable and
// calm forms, and the cap at the inversion.
#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/plume_rise.h"

namespace korva {
namespace {

constexpr float kPi = 3.141593f;

TEST(PlumeRise, BuoyancyFluxAndNoRiseWithoutIt) {
  // 150 C gas at 10 m3/s into 20 C air.
  const double f = (423.15 - 293.15) / (3.141593 * 423.15) * 10 * 9.8;
  EXPECT_NEAR(buoyancy_flux(423.15f, 293.15f, 10, kPi), f, 1e-4 * f);
  // Gas at the air temperature: no flux, no rise, distance 0.
  const float none = buoyancy_flux(293.15f, 293.15f, 10, kPi);
  EXPECT_EQ(none, 0.0f);
  for (int cls : {1, 4, 5, 7}) {
    const PlumeRise p = plume_rise(none, cls, 3, 293.15f);
    EXPECT_EQ(p.rise, 0.0f) << cls;
    EXPECT_EQ(p.distance, 0.0f) << cls;
  }
  EXPECT_EQ(effective_plume_height(30, plume_rise(none, 4, 3, 293.15f).rise, 10000), 30.0f);
}

TEST(PlumeRise, StabilityClassesAndTheirGradients) {
  struct Case {
    float stability;
    int cls;
    float gradient;
  };
  const Case cases[] = {{0.5f, 1, 0},      {3.9f, 4, 0},      {4.0f, 5, 0.02f},
                        {4.99f, 5, 0.02f}, {5.0f, 6, 0.035f}, {6.0f, 7, 0.035f}};
  for (const Case& c : cases) {
    EXPECT_EQ(stack_stability_class(c.stability), c.cls) << c.stability;
    EXPECT_EQ(potential_temperature_gradient(c.cls), c.gradient) << c.stability;
  }
}

TEST(PlumeRise, NeutralDistanceSwitchesFormAtFlux55) {
  struct Case {
    float flux;
    double x_star;  // worked value
  };
  // 14 F^0.625 below 55, 34 F^0.4 from 55: the distance drops a little.
  const Case cases[] = {{54.9f, 171.1}, {55.0f, 168.9}};
  for (const Case& c : cases) {
    const PlumeRise p = plume_rise(c.flux, 4, 5, 293.15f);
    EXPECT_NEAR(p.distance, 3.5 * c.x_star, 0.5) << c.flux;
    const double rise = 1.6 * std::cbrt(c.flux) * std::pow(3.5 * c.x_star, 2.0 / 3.0) / 5;
    EXPECT_NEAR(p.rise, rise, 1e-3 * rise) << c.flux;
  }
  EXPECT_NEAR(plume_rise(54.9f, 1, 5, 293.15f).distance, 599, 0.5);
  EXPECT_NEAR(plume_rise(55.0f, 1, 5, 293.15f).distance, 591, 0.5);
}

TEST(PlumeRise, StableFormsAndTheCalmFormula) {
  struct Case {
    int cls;
    float wind;
    bool calm;
  };
  const Case cases[] = {{5, 1.0f, true}, {5, 1.01f, false}, {7, 1.0f, true}, {7, 1.01f, false}, {6, 0.5f, true}};
  const double f = 20;
  const double t = 293.15;
  for (const Case& c : cases) {
    const double s = (c.cls == 5 ? 0.02 : 0.035) / t * 9.8;
    const double rise = c.calm ? 5 * std::pow(f, 0.25) / std::pow(s, 0.375) : 2.6 * std::cbrt(f / (c.wind * s));
    const PlumeRise p = plume_rise(static_cast<float>(f), c.cls, c.wind, static_cast<float>(t));
    EXPECT_NEAR(p.rise, rise, 1e-4 * rise) << c.cls << " " << c.wind;
    const double x = 2.07 * c.wind / std::sqrt(s);
    EXPECT_NEAR(p.distance, x, 1e-4 * x) << c.cls << " " << c.wind;
  }
}

// A flow of 1E+38 m3/min: the flux over wind times s overflows a float, and
// the rise came out infinite; its cube root is the cube roots' quotient.
TEST(PlumeRise, StableRiseOfAFluxBeyondTheRatiosRangeIsFinite) {
  const double t = 293.15;
  const double s = 0.035 / t * 9.8;
  for (const double f : {1.66e36, 3.0e38}) {
    const PlumeRise p = plume_rise(static_cast<float>(f), 7, 2, static_cast<float>(t));
    const double rise = 2.6 * std::cbrt(f) / std::cbrt(2 * s);
    EXPECT_TRUE(std::isfinite(p.rise)) << f;
    EXPECT_NEAR(p.rise, rise, 1e-4 * rise) << f;
  }
}

TEST(StackPpmFactor, IsTheMolarVolumeOverTheMolecularWeight) {
  // An ideal gas at 1013 mb and 20 C takes 24.06 litres a mole: 24.06 / 44
  // ppm per mg/m3 for a weight of 44.
  EXPECT_NEAR(stack_ppm_per_mg_m3(1013, 44, 293.16f), 24.06f / 44, 0.001f);
  EXPECT_FALSE(std::isfinite(stack_ppm_per_mg_m3(1013, 0, 293.16f)));
}

TEST(PlumeRise, EffectiveHeightIsCappedByTheInversion) {
  EXPECT_EQ(effective_plume_height(50, 30, 10000), 80.0f);
  EXPECT_EQ(effective_plume_height(50, 30, 80), 80.0f);
  EXPECT_EQ(effective_plume_height(50, 300, 200), 200.0f);
}

}  // namespace
}  // namespace korva
