// Heat flux, friction velocity, 10-m wind and the stability parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/surface_budget.h"
#include "model/case/case_record.h"

namespace korva {
namespace {

HeatFluxInput night(float cloud) {
  HeatFluxInput in;
  in.is_daytime = false;
  in.cloud_cover = cloud;
  in.air_temp_k = 283.16f;
  in.air_temp_c = 10;
  return in;
}

TEST(HeatFlux, NightAndSunAtTheHorizon) {
  // A sun elevation of 0 is night: -40 x (1 - N/8).
  struct Case {
    float cloud, flux;
  } cases[] = {{0, -40}, {4, -20}, {8, 0}};
  for (const Case& c : cases) {
    const HeatFlux h = sensible_heat_flux(night(c.cloud));
    EXPECT_FLOAT_EQ(h.heat_flux, c.flux) << c.cloud;
    EXPECT_EQ(h.solar_radiation, 0.0f);
  }
}

HeatFluxInput day(float elevation, float cloud, float coefficient) {
  HeatFluxInput in;
  in.is_daytime = true;
  in.sun_elevation = elevation;
  in.cloud_cover = cloud;
  in.cloud_coefficient = coefficient;
  in.air_temp_k = 293.16f;
  in.air_temp_c = 20;
  return in;
}

TEST(HeatFlux, DayRadiationAndItsCloudReduction) {
  // Sun overhead: clear-sky 990 - 30 = 960 W/m2; an overcast of low cloud
  // (N/8 = 1) lets 0.17 of it through.
  EXPECT_NEAR(sensible_heat_flux(day(90, 0, 0)).solar_radiation, 960.0f, 0.01f);
  EXPECT_NEAR(sensible_heat_flux(day(90, 8, 0.17f)).solar_radiation, 163.2f, 0.01f);
  // Sun at 30 degrees: 990 x 0.5 - 30.
  EXPECT_NEAR(sensible_heat_flux(day(30, 0, 0)).solar_radiation, 465.0f, 0.05f);
  // More cloud, less heating; a clear summer noon heats the ground.
  const float clear = sensible_heat_flux(day(60, 0, 0)).heat_flux;
  const float cloudy = sensible_heat_flux(day(60, 6, 0.17f)).heat_flux;
  EXPECT_GT(clear, 100.0f);
  EXPECT_LT(cloudy, clear);
  EXPECT_GE(cloudy, 0.0f);
}

TEST(HeatFlux, NegativeDayFluxIsZeroExceptOverMeltingSnow) {
  // A low sun: clear-sky radiation 990 sin 2 - 30 is about 4.6 W/m2, so
  // the budget is negative.
  HeatFluxInput snow = day(2, 0, 0);
  snow.albedo = kAlbedoSnow;
  snow.moisture_parameter = 1;
  snow.ground_heat_coefficient = 0;
  snow.air_temp_c = 2;
  snow.air_temp_k = 275.16f;
  EXPECT_LT(sensible_heat_flux(snow).heat_flux, 0.0f);
  snow.air_temp_c = -2;
  snow.air_temp_k = 271.16f;
  EXPECT_EQ(sensible_heat_flux(snow).heat_flux, 0.0f);
  HeatFluxInput bare = day(2, 0, 0);
  EXPECT_EQ(sensible_heat_flux(bare).heat_flux, 0.0f);
}

// The profile's own u* for a guess g (double precision, independent of the
// search): the friction velocity is consistent when u*(g) = g.
double profile_u_star(double g, double u, double zw, double z0, double h, double p) {
  const double inv_l = -0.0112 * h / (g * g * g * p);
  const double l = 1 / inv_l;
  if (h < -1) {
    const double zeta = std::min(1.0, zw / std::fabs(l));
    return 0.4 * u / (std::log(100 * zw / z0) + 5.2 * zeta);
  }
  const double x = std::pow(1 - 15 * zw / l, 0.25);
  const double x0 = std::pow(1 - 15 * (z0 / 100) / l, 0.25);
  return 0.4 * u / (2 * (std::atan(x) - std::atan(x0)) - std::log((x + 1) / (x0 + 1)) + std::log((x - 1) / (x0 - 1)));
}

// Unstable profiles give one consistent u*: u*(g) falls as g grows.
double unstable_root(double u, double zw, double z0, double h, double p) {
  double lo = 1e-4, hi = 5;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (profile_u_star(mid, u, zw, z0, h, p) > mid ? lo : hi) = mid;
  }
  return lo;
}

TEST(FrictionVelocity, NeutralIsTheLogProfile) {
  // |H| <= 1: u* = 0.4 u / ln(100 zw / z0); 5 m/s at 10 m over 3 cm.
  const FrictionVelocity fv = friction_velocity(5, 10, 3, 0, 1000);
  EXPECT_NEAR(fv.friction_velocity, 0.4f * 5 / std::log(1000.0f / 3), 1e-5f);
  EXPECT_EQ(fv.inverse_obukhov_length, 1e-15f);        // zero flux, L kept finite
  EXPECT_NEAR(wind_speed_10m(fv, 3, 0), 5.0f, 1e-4f);  // the wind is measured at 10 m
  EXPECT_EQ(fv.passes, 0);
}

TEST(FrictionVelocity, UnstableSearchFindsTheConsistentValue) {
  // Acceptance is |u*/u - g/u| < 0.001, so the result lies within 1.5e-3 u
  // of the consistent friction velocity.
  struct Case {
    float u, zw, z0, h;
  } cases[] = {{5, 10, 3, 150}, {2, 10, 10, 50}, {3, 2, 0.5f, 300}};
  for (const Case& c : cases) {
    const FrictionVelocity fv = friction_velocity(c.u, c.zw, c.z0, c.h, 1000);
    EXPECT_FALSE(fv.pass_limit_reached);
    EXPECT_NEAR(fv.friction_velocity, unstable_root(c.u, c.zw, c.z0, c.h, 1000), 1.5e-3f * c.u) << c.u;
    EXPECT_LT(fv.obukhov_length, 0.0f);
  }
}

TEST(FrictionVelocity, WindNearHalfAMetrePerSecondStopsAtThePassLimit) {
  // At 0.5 m/s one guess step of 0.001 is 0.002 of the ratio, wider than the
  // acceptance band: these cases jump over it for ever.  The limit takes the
  // closest pass, still within one step of the consistent value.
  struct Case {
    float zw, z0, h;
  } cases[] = {{10, 3, 2}, {10, 10, 9.3f}, {30, 0.5f, 16.6f}, {2, 50, 45.8f}};
  for (const Case& c : cases) {
    const FrictionVelocity fv = friction_velocity(0.5f, c.zw, c.z0, c.h, 1000);
    EXPECT_TRUE(fv.pass_limit_reached) << c.h;
    EXPECT_EQ(fv.passes, kFrictionVelocityPasses);
    EXPECT_NEAR(fv.friction_velocity, unstable_root(0.5, c.zw, c.z0, c.h, 1000), 0.001f) << c.h;
    EXPECT_TRUE(std::isfinite(wind_speed_10m(fv, c.z0, c.h)));
  }
}

TEST(FrictionVelocity, WeakUpwardFluxInAStrongWindStaysFinite) {
  // A flux just above 1 W/m2 under a strong wind gives an Obukhov length of
  // tens of kilometres: at the roughness height x0 rounds to exactly 1 in
  // single precision and the profile would divide by x0 - 1.  The air is
  // then neutral for all practical purposes.
  struct Case {
    float u, zw, z0, h;
  } cases[] = {{30, 10, 0.01f, 1.5f}, {20, 2, 0.01f, 1.01f}, {50, 1, 10, 1}, {50, 0.5f, 0.1f, 1.5f}};
  for (const Case& c : cases) {
    const FrictionVelocity fv = friction_velocity(c.u, c.zw, c.z0, c.h, 1000);
    const float neutral = 0.4f * c.u / std::log(100 * c.zw / c.z0);
    EXPECT_TRUE(std::isfinite(fv.friction_velocity)) << c.u << " " << c.h;
    EXPECT_NEAR(fv.friction_velocity, neutral, 0.02f * neutral) << c.u << " " << c.h;
    EXPECT_LT(fv.obukhov_length, 0.0f);
    const float u10 = wind_speed_10m(fv, c.z0, c.h);
    EXPECT_TRUE(std::isfinite(u10)) << c.u << " " << c.h;
    EXPECT_NEAR(u10, 2.5f * fv.friction_velocity * std::log(1000 / c.z0), 0.02f * u10) << c.u << " " << c.h;
  }
}

TEST(FrictionVelocity, FluxOfMinusOneHundredStartsFromUOverTwelve) {
  // The first guess would divide by H + 100 = 0.  From u / 12 the stable
  // search still ends on a consistent friction velocity.
  const FrictionVelocity fv = friction_velocity(5, 10, 3, -100, 1000);
  EXPECT_TRUE(std::isfinite(fv.friction_velocity));
  EXPECT_FALSE(fv.pass_limit_reached);
  EXPECT_GT(fv.obukhov_length, 0.0f);
  const double g = fv.friction_velocity;
  EXPECT_NEAR(profile_u_star(g, 5, 10, 3, -100, 1000), g, 5e-3);
  // The same search as a flux just off -100 started from u / 12 would take.
  EXPECT_GT(fv.passes, 1);
}

TEST(WindAt10m, StableProfileAboveTheLogLaw) {
  // Stable: u10 = 2.5 u* (ln(1000/z0) + 5.2 min(10/L, 1)) at 10 m gives back
  // the measured wind within the search's band.
  const FrictionVelocity fv = friction_velocity(4, 10, 3, -30, 1000);
  EXPECT_GT(fv.obukhov_length, 0.0f);
  EXPECT_NEAR(wind_speed_10m(fv, 3, -30), 4.0f, 0.1f);
  // Measured at 2 m, the 10-m wind is stronger.
  const FrictionVelocity low = friction_velocity(4, 2, 3, -30, 1000);
  EXPECT_GT(wind_speed_10m(low, 3, -30), 4.0f);
}

TEST(StabilityFromObukhov, NeutralAndRoughnessLimits) {
  // Zero flux: 1/L = 1e-15, slope 43.63 x (1e-15)^1.08 is practically 0.
  EXPECT_NEAR(stability_from_obukhov(1e-15f, 3).horizontal, 3.5f, 1e-5f);
  EXPECT_NEAR(stability_from_obukhov(1e-15f, 3).vertical, 3.5f, 1e-5f);
  // Slope 0.48 when |1/L| >= 0.015: 3.5 + 21.67 x 0.02 + 0.48 x log10 z0.
  EXPECT_NEAR(stability_from_obukhov(0.02f, 10).horizontal, 3.5f + 0.4334f + 0.48f, 1e-4f);
  // Roughness limited to 0.1 .. 40 cm.
  EXPECT_FLOAT_EQ(stability_from_obukhov(0.02f, 100).horizontal, stability_from_obukhov(0.02f, 40).horizontal);
  EXPECT_FLOAT_EQ(stability_from_obukhov(0.02f, 0.05f).horizontal, stability_from_obukhov(0.02f, 0.1f).horizontal);
  EXPECT_NE(stability_from_obukhov(0.02f, 40).horizontal, stability_from_obukhov(0.02f, 0.1f).horizontal);
  // Negative 1/L turns the slope: 3.5 - 0.4334 - 0.48 x log10 10.
  EXPECT_NEAR(stability_from_obukhov(-0.02f, 10).horizontal, 3.5f - 0.4334f - 0.48f, 1e-4f);
  // Limited to 0.5 .. 6.
  EXPECT_EQ(stability_from_obukhov(1, 3).horizontal, 6.0f);
  EXPECT_EQ(stability_from_obukhov(-1, 3).horizontal, 0.5f);
}

TEST(StabilityFromSigmaTheta, WorkedExamples) {
  // 30 degrees at 10 m over 60 minutes: 0.5, by day for both parameters.
  const Stability wide = stability_from_sigma_theta(30, 10, 60, true, 3);
  EXPECT_EQ(wide.horizontal, 0.5f);
  EXPECT_EQ(wide.vertical, 0.5f);
  // Night, sigma 15, u10 1.5: 9.600001 / 1.5 = 6.4, at most 5; horizontal
  // 6.46 - 0.341 x 15 + 0.0045 x 225 = 2.3575.
  const Stability meander = stability_from_sigma_theta(15, 10, 60, false, 1.5f);
  EXPECT_NEAR(meander.horizontal, 2.3575f, 1e-4f);
  EXPECT_EQ(meander.vertical, 5.0f);
  // The same by day: horizontal at most 3.5 and vertical the same.
  const Stability by_day = stability_from_sigma_theta(5, 10, 60, true, 1.5f);
  EXPECT_EQ(by_day.horizontal, 3.5f);
  EXPECT_EQ(by_day.vertical, 3.5f);
}

TEST(StabilityFromSigmaTheta, NightBandsAndScaling) {
  struct Case {
    float sigma, u10, vertical;
  } cases[] = {
      {10, 2, 6.46f - 3.41f + 0.45f},  // up to 12.5: the horizontal value
      {20, 2, 6},                      // 12 / 2, limited to 6
      {20, 4, 3.5f},                   // 12 / 4 = 3, limited to 3.5
      {25, 3, 14.44f / 3},             // above 22.5
  };
  for (const Case& c : cases)
    EXPECT_NEAR(stability_from_sigma_theta(c.sigma, 10, 60, false, c.u10).vertical, c.vertical, 1e-4f) << c.sigma;
  // Brought to 10 m and 60 minutes: 20 degrees at 2 m over 15 minutes.
  const float scaled = 20 * std::pow(5.0f, -0.2f) * std::pow(4.0f, 0.2f);
  EXPECT_NEAR(stability_from_sigma_theta(20, 2, 15, false, 2).sigma_theta_60, scaled, 1e-4f);
  // Small spreads cap the horizontal value at 6.
  EXPECT_EQ(stability_from_sigma_theta(1, 10, 60, false, 2).horizontal, 6.0f);
}

TEST(Inversion, BelowFiftyMetresIsDropped) {
  Stability s{2.5f, 2.5f, 0, false};
  float height = 30;
  apply_inversion_rule(s, height);
  EXPECT_EQ(s.vertical, 6.0f);
  EXPECT_EQ(s.horizontal, 2.5f);
  EXPECT_EQ(height, kNoInversion);
  Stability kept{2.5f, 2.5f, 0, false};
  float fifty = 50;
  apply_inversion_rule(kept, fifty);
  EXPECT_EQ(kept.vertical, 2.5f);
  EXPECT_EQ(fifty, 50.0f);
}

TEST(StabilityWord, Boundaries) {
  EXPECT_EQ(stability_word(2.99f), "UNSTABLE");
  EXPECT_EQ(stability_word(3), "NEAR NEUTRAL");
  EXPECT_EQ(stability_word(3.99f), "NEAR NEUTRAL");
  EXPECT_EQ(stability_word(4), "STABLE");
}

}  // namespace
}  // namespace korva
