#include "model/physics/surface_budget.h"

#include <cmath>

#include "model/case/case_record.h"

namespace korva {

HeatFlux sensible_heat_flux(const HeatFluxInput& in) {
  HeatFlux out;
  const float n = in.cloud_cover;
  if (!in.is_daytime) {
    out.solar_radiation = 0;
    out.heat_flux = -40 * (1 - 0.125f * n);
    return out;
  }
  const float t = in.air_temp_k;
  const float clear_sky = 990 * std::sin(in.sun_elevation * in.pi / 180.0f) - 30;
  out.solar_radiation = clear_sky * (1 - (1 - in.cloud_coefficient) * std::pow(0.125f * n, 3.4f));
  const float t2 = t * t;
  const float t4 = t2 * t2;
  const float t6 = t4 * t2;
  const float net_radiation = ((1 - in.albedo) * out.solar_radiation - 5.67e-08f * t4 + 5.31e-13f * t6 + 7.5f * n) /
                              (1 + in.ground_heat_coefficient);
  const float gamma_over_s = 119.56f - 0.7843f * t + 0.0012887f * t2;
  const float ground_heat_flux = in.albedo == kAlbedoBare ? 0.1f * net_radiation : 0.0f;
  const float m = in.moisture_parameter;
  float h = ((1 - m) + gamma_over_s) * (net_radiation - ground_heat_flux) / (1 + gamma_over_s) - 20 * m;
  // Snow with the air above freezing keeps a downward flux by day.
  const bool melting_snow = in.air_temp_c > 0 && in.albedo == kAlbedoSnow;
  if (h < 0 && !melting_snow) h = 0;
  out.heat_flux = h;
  return out;
}

namespace {

struct Pass {
  float guess = 0;
  float friction_velocity = 0;
  float inverse_obukhov_length = 0;
  float obukhov_length = 0;
  float x0 = 0;
  float difference = 0;
};

float inverse_obukhov(float heat_flux, float guess, float pressure_mb) {
  const float inv = -0.0112f * heat_flux / (guess * guess * guess * pressure_mb);
  return inv == 0 ? 1e-15f : inv;
}

// The unstable profile integral between the heights of x0 and x.  With an
// Obukhov length of tens of kilometres x0 rounds to exactly 1 and the last
// term would divide by zero; the integral has then reached its neutral
// limit, the log profile between the same heights.
float unstable_integral(float x, float x0, float neutral_log) {
  if (!(x0 > 1) || !(x > 1)) return neutral_log;
  return 2 * (std::atan(x) - std::atan(x0)) - std::log((x + 1) / (x0 + 1)) + std::log((x - 1) / (x0 - 1));
}

Pass search_pass(float guess, float u, float zw, float z0, float heat_flux, float pressure_mb) {
  Pass p;
  p.guess = guess;
  const float ratio_guess = guess / u;
  p.inverse_obukhov_length = inverse_obukhov(heat_flux, guess, pressure_mb);
  p.obukhov_length = 1 / p.inverse_obukhov_length;
  float integral;
  if (heat_flux < -1) {
    float zeta = zw / std::fabs(p.obukhov_length);
    if (zeta > 1) zeta = 1;
    integral = std::log(100 * zw / z0) + 5.2f * zeta;
  } else {
    const float x = std::pow(1 - 15 * zw / p.obukhov_length, 0.25f);
    p.x0 = std::pow(1 - 15 * (z0 / 100) / p.obukhov_length, 0.25f);
    integral = unstable_integral(x, p.x0, std::log(100 * zw / z0));
  }
  p.friction_velocity = 0.4f * u / integral;
  p.difference = p.friction_velocity / u - ratio_guess;
  return p;
}

FrictionVelocity finish(const Pass& p, int passes, bool limit) {
  FrictionVelocity fv;
  fv.friction_velocity = (p.guess + p.friction_velocity) / 2;
  fv.inverse_obukhov_length = p.inverse_obukhov_length;
  fv.obukhov_length = p.obukhov_length;
  fv.x0 = p.x0;
  fv.passes = passes;
  fv.pass_limit_reached = limit;
  return fv;
}

}  // namespace

FrictionVelocity friction_velocity(float wind_speed, float wind_height, float roughness_cm, float heat_flux,
                                   float pressure_mb) {
  const float u = wind_speed;
  const float zw = wind_height;
  const float z0 = roughness_cm;
  float guess;
  if (std::fabs(heat_flux) <= 1) {
    const float neutral = 0.4f * u / std::log(100 * zw / z0);
    if (heat_flux != 1) {
      FrictionVelocity fv;
      fv.friction_velocity = neutral;
      fv.inverse_obukhov_length = inverse_obukhov(heat_flux, neutral, pressure_mb);
      fv.obukhov_length = 1 / fv.inverse_obukhov_length;
      return fv;
    }
    guess = neutral;  // a flux of exactly 1 is searched as unstable from here
  } else {
    const float u10 = u * std::pow(10 / zw, 0.2f);
    // A flux of -100 would divide by zero; it takes the guess that replaces
    // a negative one.
    if (heat_flux + 100 == 0) {
      guess = u / 12;
    } else {
      guess = (u10 + 0.8f * heat_flux / (heat_flux + 100)) / 12;
      if (guess < 0) guess = u / 12;
    }
  }

  Pass best;
  for (int pass = 1; pass <= kFrictionVelocityPasses; ++pass) {
    const Pass p = search_pass(guess, u, zw, z0, heat_flux, pressure_mb);
    if (pass == 1 || std::fabs(p.difference) < std::fabs(best.difference)) best = p;
    if (!(std::fabs(p.difference) >= 0.001f)) return finish(p, pass, false);
    guess += p.difference >= 0 ? 0.001f : -0.001f;
    // The guess stays positive; the cube of a negative guess would turn the
    // sign of the Obukhov length.
    if (guess < 0.001f) guess = 0.001f;
  }
  return finish(best, kFrictionVelocityPasses, true);
}

float wind_speed_10m(const FrictionVelocity& fv, float roughness_cm, float heat_flux) {
  const float u_star = fv.friction_velocity;
  const float l = fv.obukhov_length;
  const float z0 = roughness_cm;
  if (std::fabs(heat_flux) <= 1) return 2.5f * u_star * std::log(1000 / z0);
  if (heat_flux < -1) {
    const float zeta10 = l > 10 ? 10 / l : 1.0f;
    return 2.5f * u_star * (std::log(1000 / z0) + 5.2f * zeta10);
  }
  const float x = std::pow(1 - 150 / l, 0.25f);
  return 2.5f * u_star * unstable_integral(x, fv.x0, std::log(1000 / z0));
}

namespace {
float limited(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }
}  // namespace

Stability stability_from_obukhov(float inverse_obukhov_length, float roughness_cm) {
  const float inv_l = inverse_obukhov_length;
  const float magnitude = std::fabs(inv_l);
  float slope = magnitude >= 0.015f ? 0.48f : 43.63f * std::pow(magnitude, 1.08f);
  if (inv_l < 0) slope = -slope;
  const float z0 = limited(roughness_cm, 0.1f, 40.0f);
  const float log10_z0 = std::log(z0) / std::log(10.0f);
  Stability s;
  s.horizontal = limited(3.5f + 21.67f * inv_l + slope * log10_z0, 0.5f, 6.0f);
  s.vertical = s.horizontal;
  return s;
}

Stability stability_from_sigma_theta(float sigma_theta, float wind_height, float sd_averaging_time, bool is_daytime,
                                     float wind_speed_10m) {
  Stability s;
  const float st = sigma_theta * std::pow(10 / wind_height, -0.2f) * std::pow(60 / sd_averaging_time, 0.2f);
  s.sigma_theta_60 = st;
  if (st >= 27.35f) {
    s.horizontal = 0.5f;
  } else {
    s.horizontal = 6.46f - 0.341f * st + 0.0045f * st * st;
    if (s.horizontal > 6) s.horizontal = 6;
  }
  if (is_daytime) {
    if (s.horizontal > 3.5f) s.horizontal = 3.5f;
    s.vertical = s.horizontal;
  } else if (st <= 12.5f) {
    s.vertical = s.horizontal;
  } else if (st <= 17.5f) {
    float v = 9.600001f / wind_speed_10m;
    if (v > 5) v = 5;
    s.vertical = limited(v, 3.5f, 6.0f);
  } else if (st <= 22.5f) {
    s.vertical = limited(12 / wind_speed_10m, 3.5f, 6.0f);
  } else {
    s.vertical = limited(14.44f / wind_speed_10m, 3.5f, 6.0f);
  }
  return s;
}

void apply_inversion_rule(Stability& s, float& inversion_height) {
  if (inversion_height < 50) {
    s.vertical = 6;
    inversion_height = kNoInversion;
    s.inversion_dropped = true;
  }
}

std::string stability_word(float vertical_stability) {
  if (vertical_stability < 3) return "UNSTABLE";
  if (vertical_stability < 4) return "NEAR NEUTRAL";
  return "STABLE";
}

}  // namespace korva
