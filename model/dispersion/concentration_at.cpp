#include "model/dispersion/concentration_at.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace korva {
namespace {

constexpr float kSteadyStateAge = 600000.0f;  // 60 s x 10000 min
constexpr int kImageTerms = 200;
constexpr float kImageSumSmallTerm = 0.01f;
constexpr float kInverseTwoPiToThreeHalves = 0.0634936f;
constexpr double kSqrtTwoPi = 2.5066283;
constexpr float kSmallestResult = 9.999999E-36f;
// A release far longer than any real one would give more puffs than an int
// holds; the window ends the loop long before this.
constexpr double kMostPuffs = 1.0e9;

// exp(e) of an exponent -0.5 r r of the formulas.  exp(-0) is 1 exactly, and
// below -104 the float exponential is 0 exactly (e^-104 is less than half
// the smallest float): neither needs the call, and the value is the same.
inline float exp_of(float e) {
  if (e == 0.0f) return 1.0f;
  if (e < -104.0f) return 0.0f;
  return std::exp(e);
}

// exp(-0.5 (h / sz)^2), 0 once the exponent is -80 or below.
float vertical_term(float h, float sz) {
  const float r = h / sz;
  const float e = -0.5f * r * r;
  return e > -80.0f ? std::exp(e) : 0.0f;
}

// A, V, I and the well-mixed decision for one distance.
void make_puff_values(PuffDistanceValues& pv, float q, float sx, float sy, float sz, float z, float h, bool has_lid,
                      float lid) {
  pv.a = q / (sz * sy * sx) * kInverseTwoPiToThreeHalves;
  pv.v = vertical_term(z - h, sz) + vertical_term(z + h, sz);
  pv.i = 0.0f;
  pv.well_mixed = false;
  if (has_lid) {
    bool converged = false;
    for (int n = 1; n <= kImageTerms; ++n) {
      const float two_nl = 2.0f * static_cast<float>(n) * lid;
      const float term = vertical_term(z - h - two_nl, sz) + vertical_term(z + h - two_nl, sz) +
                         vertical_term(z - h + two_nl, sz) + vertical_term(z + h + two_nl, sz);
      pv.i += term;
      if (term < kImageSumSmallTerm) {
        converged = true;
        break;
      }
    }
    pv.well_mixed = !converged;
  }
}

struct PuffSeriesInputs {
  float x_m, y_m, u, lid, sx, sy, sz;
};

float with_crosswind(float along, float gy) {
  const float c = along * gy;
  return c < kSmallestResult ? 0.0f : c;
}

float with_crosswind_mixed(double along, float lid, float gy) {
  const float c = static_cast<float>(along * gy / lid * kSqrtTwoPi);
  return c < kSmallestResult ? 0.0f : c;
}

// More puffs than this in one window are summed without keeping them.
constexpr std::size_t kMostKeptPuffs = 1u << 20;

// The puffs of one series: `wanted` at most, from the age `start` (s) down
// in steps of dt, ending after the first age below t_near.  part(gx) makes a
// puff's part without the crosswind factor from its along-wind factor gx,
// and with(part) the puff's value, summed in order; the parts are kept in
// `kept` (all of them, unless there are more than kMostKeptPuffs).  Returns
// the sum; `made` and `complete` tell how many puffs were made and whether
// the window's end was reached.  The work goes in blocks: the exponents of a
// block first, then their exponentials one after another with nothing else
// held across the calls, then the parts and the sum.
template <typename Part, typename Kept, typename With>
float sum_new_series(const PuffSeriesInputs& in, float start, float dt, float t_near, long long wanted, Part part,
                     With with, std::vector<Kept>& kept, long long& made, bool& complete) {
  constexpr int kBlock = 512;
  float g[kBlock];
  kept.clear();
  float c = 0.0f;
  float ts = start;
  made = 0;
  complete = false;
  while (!complete && made < wanted) {
    int n = 0;
    while (n < kBlock && made < wanted) {
      const float along = (in.x_m - in.u * ts) / in.sx;
      g[n++] = -0.5f * along * along;
      ++made;
      ts -= dt;
      if (ts < t_near) {
        complete = true;
        break;
      }
    }
    for (int k = 0; k < n; ++k) g[k] = exp_of(g[k]);
    if (kept.size() <= kMostKeptPuffs) {
      const std::size_t first = kept.size();
      kept.resize(first + static_cast<std::size_t>(n));
      Kept* out = kept.data() + first;
      for (int k = 0; k < n; ++k) {
        const Kept a = part(g[k]);
        out[k] = a;
        c += with(a);
      }
    } else {
      for (int k = 0; k < n; ++k) c += with(part(g[k]));
    }
  }
  return c;
}

// The first n kept parts summed with the crosswind factor, in order.  Plain
// loops over the stored values, so that the products and the test against
// the smallest result are made several at a time (the sum stays in order).
float sum_kept(const std::vector<float>& kept, long long n, float gy) {
  const float* a = kept.data();
  const std::size_t count = static_cast<std::size_t>(n);
  float c = 0.0f;
  for (std::size_t k = 0; k < count; ++k) c += with_crosswind(a[k], gy);
  return c;
}

float sum_kept_mixed(const std::vector<double>& kept, long long n, float lid, float gy) {
  const double* a = kept.data();
  const std::size_t count = static_cast<std::size_t>(n);
  float c = 0.0f;
  for (std::size_t k = 0; k < count; ++k) c += with_crosswind_mixed(a[k], lid, gy);
  return c;
}

}  // namespace

int puffs_per_minute(const EngineInput& in, int option, float x_km) {
  int n;
  if (option == 2 || option == 3) {
    n = 20;
  } else {
    n = 4;
    if (x_km < 0.3f) n = 20;
    if (x_km >= 3.0f) n = 3;
    const float u = in.wind_speed_m_s;
    if (u > 4.0f) {
      // A wind far beyond any real one must not overflow the count.
      const double scaled = std::floor(static_cast<double>(static_cast<float>(n) * u * 0.25f));
      n = scaled > 1.0e6 ? 1000000 : static_cast<int>(scaled);
    }
  }
  if (in.release == ReleaseKind::Instantaneous) n = 4;
  return n;
}

bool uses_plume(const EngineInput& in, int option, float sigma_z) {
  const float t = in.elapsed_time_min;
  const float tr = in.release_duration_min;
  // Without an inversion the lid is never the reason for the puffs.
  if ((option == 2 || option == 3) && t <= tr && (!in.has_inversion || 0.47f * in.inversion_height_m > sigma_z))
    return true;
  if (t > tr || in.has_inversion) return false;
  return true;
}

namespace {
float virtual_distance_of(const SigmaConstants& k, float w) {
  if (!(w > 0.0f)) return 0.0f;  // no initial size: the source is a point
  const float x1 = w / 10000.0f;
  const float x2 = w / 1000.0f;
  const float s1 = dispersion_sigmas(k, x1, x1).sigma_y;
  const float s2 = dispersion_sigmas(k, x2, x2).sigma_y;
  if (!(s1 > 0.0f) || !(s2 > 0.0f)) return 0.0f;
  const float b = std::log(s1 / s2) / std::log(x1 / x2);
  const float ln_a = std::log(s1) - b * std::log(x1);
  const float s0 = w * 0.2325581f;
  const float vd = std::exp((std::log(s0) - ln_a) / b);
  return std::isfinite(vd) && vd > 0.0f ? vd : 0.0f;
}
}  // namespace

float virtual_distance_km(const EngineInput& in) {
  return virtual_distance_of(sigma_constants(in), in.source_diameter_m);
}

namespace {

// The plume's vertical terms and the factor before the crosswind term, made
// and kept with their inputs.
float make_plume_values(PlumeDistanceValues& pl, float sy, float sz, float z, float h, float q_rate, float pi,
                        float u) {
  const float k = q_rate / (120.0f * pi * u * sy * sz);
  const float e1 = -0.5f * ((z - h) / sz) * ((z - h) / sz);
  const float e2 = -0.5f * ((z + h) / sz) * ((z + h) / sz);
  pl = {false, 0.0f};
  const float g1 = exp_of(e1);
  const float g2 = exp_of(e2);
  pl.factor = (g1 + g2) * k;
  pl.valid = true;
  return pl.factor;
}

}  // namespace

// Step 6: the puff series at x_km, y_m with the distance's sigmas and the
// crosswind factor gy.  Apart from the plume's path, which it would crowd.
[[gnu::noinline]] float CaseEvaluator::puff_series(int option, float x_km, float y_m, float gy) {
  const EngineInput& r = input_;
  const float sy = sigma_y_;
  const float sz = sigma_z_;
  const float sx = sigma_x_;
  const float u = r.wind_speed_m_s;
  const float q_rate = r.emission_rate_g_per_min;
  const float z = r.height_of_interest_m;
  const float h = r.release_height_m;
  const float lid = r.inversion_height_m;
  const float t = r.elapsed_time_min;
  float c = 0.0f;
  const float release = r.release == ReleaseKind::StillLeaking ? t : r.release_duration_min;
  float ts = 60.0f * t;
  const int n = puffs_per_minute(r, option, x_km);
  const double puffs = std::floor(static_cast<double>(release) * n + 0.5);
  const long long count = puffs > kMostPuffs ? static_cast<long long>(kMostPuffs) : static_cast<long long>(puffs);
  const float dt = 60.0f / static_cast<float>(n);
  const float q = q_rate / static_cast<float>(n);

  const float x_m = 1000.0f * x_km;
  const float t_far = (x_m + 4.0f * sx) / u;
  float t_near = (x_m - 4.0f * sx) / u;
  if (t_near < 0.0f) t_near = 0.0f;
  if (ts == kSteadyStateAge) ts = t_far;
  // Puff k (1 to count) is ts - (k - 1) dt seconds old.  Those older than
  // t_far have passed the receptor: the first puff summed is the oldest one
  // at most t_far old, at its own age.
  long long k0 = 1;
  if (ts > t_far) {
    const float intervals = (ts - t_far) / dt;
    if (!(intervals <= kMostPuffs)) {
      k0 = static_cast<long long>(kMostPuffs) + 1;
    } else {
      // Rounded up (by truncation and a test: cheaper than a call to ceil).
      long long passed = static_cast<long long>(intervals);
      if (static_cast<float>(passed) < intervals) ++passed;
      float age = ts - static_cast<float>(passed) * dt;
      // The quotient's rounding may leave the age a hair above t_far.
      if (age > t_far) {
        ++passed;
        age = ts - static_cast<float>(passed) * dt;
      }
      k0 = passed + 1;
      ts = age;
    }
  }

  PuffDistanceValues& pv = puffs_;
  if (!(pv.valid && pv.x_km == x_km && pv.sigma_y == sy && pv.sigma_z == sz && pv.sigma_x == sx && pv.puff_mass == q)) {
    make_puff_values(pv, q, sx, sy, sz, z, h, r.has_inversion, lid);
    pv.series_valid = false;
    pv.x_km = x_km;
    pv.sigma_y = sy;
    pv.sigma_z = sz;
    pv.sigma_x = sx;
    pv.puff_mass = q;
    pv.valid = true;
  }

  // Puffs k0 .. count of the release lie in the window (fewer when the
  // window ends first).
  const long long wanted = count - k0 + 1;
  // (i + v) a: times gx (at most 1) and gy (at most 1) it is a puff's
  // value, so below the smallest result every puff gives 0.
  const float peak = (pv.i + pv.v) * pv.a;
  if (wanted <= 0 || pv.a < 1E-30f || (!pv.well_mixed && (pv.i + pv.v == 0.0f || peak < kSmallestResult))) {
    // No puff of the release is in the window, or every puff of the series
    // is 0 here (a receptor the cloud cannot reach, such as one far above
    // or below it): nothing to sum.
  } else if (pv.series_valid && pv.series_x_m == x_m && pv.series_u == u && pv.series_start == ts &&
             pv.series_dt == dt && pv.series_t_near == t_near && (wanted <= pv.series_length || pv.series_complete)) {
    const long long used = std::min(wanted, pv.series_length);
    c = pv.well_mixed ? sum_kept_mixed(pv.along_mixed, used, lid, gy) : sum_kept(pv.along, used, gy);
  } else {
    const PuffSeriesInputs in{x_m, y_m, u, lid, sx, sy, sz};
    // By value, so the sums keep them in registers.
    const auto with = [gy](float a) { return with_crosswind(a, gy); };
    const auto with_mixed = [gy, lid](double a) { return with_crosswind_mixed(a, lid, gy); };
    pv.series_valid = false;
    pv.along.clear();
    pv.along_mixed.clear();
    long long made = 0;
    bool complete = false;
    if (!pv.well_mixed) {
      const auto part = [peak](float gx) { return peak * gx; };
      c = sum_new_series(in, ts, dt, t_near, wanted, part, with, pv.along, made, complete);
    } else {
      const auto part = [&pv, &in](float gx) { return static_cast<double>(pv.a) * in.sz * gx; };
      c = sum_new_series(in, ts, dt, t_near, wanted, part, with_mixed, pv.along_mixed, made, complete);
    }
    if (pv.along.size() + pv.along_mixed.size() == static_cast<std::size_t>(made)) {
      pv.series_valid = true;
      pv.series_x_m = x_m;
      pv.series_u = u;
      pv.series_start = ts;
      pv.series_dt = dt;
      pv.series_t_near = t_near;
      pv.series_length = made;
      pv.series_complete = complete;
    }
  }
  return c;
}

CaseEvaluator::CaseEvaluator(const EngineInput& input)
    : input_(input),
      constants_(sigma_constants(input)),
      virtual_distance_(virtual_distance_of(constants_, input.source_diameter_m)) {}

float CaseEvaluator::at(int option, float x_km, float y_m, bool same_distance) {
  const EngineInput& r = input_;
  const float u = r.wind_speed_m_s;
  // A receptor at or behind the source, or no wind to carry the chemical,
  // has no defined concentration in these formulas: 0.
  if (!finite_positive(x_km) || !(u > 0.0f) || !std::isfinite(y_m)) {
    last_sigmas_valid_ = false;
    return 0.0f;
  }

  // Step 3: sigmas, reused only at the very distance of the previous call;
  // from the constants of the input.
  if (!(same_distance && last_sigmas_valid_ && last_x_km_ == x_km)) {
    const float dy = x_km + virtual_distance_;
    const Sigmas sg = dy > 0.0f && constants_.pieces_valid ? sigmas_from_kept(constants_, dy, x_km)
                                                           : dispersion_sigmas(constants_, dy, x_km);
    sigma_y_ = sg.sigma_y;
    sigma_z_ = sg.sigma_z;
    sigma_x_ = sg.sigma_y;
    last_x_km_ = x_km;
    last_sigmas_valid_ = true;
    plume_.valid = false;
  }
  const float sy = sigma_y_;
  const float sz = sigma_z_;
  if (!(sy > 0.0f) || !(sz > 0.0f)) return 0.0f;

  const float ey = -0.5f * (y_m / sy) * (y_m / sy);

  float c = 0.0f;
  if (uses_plume(r, option, sz)) {
    // Step 5: steady plume with ground reflection; Q per minute to per second.
    // Arrival: the plume front has not passed the receptor yet.
    if (1000.0f * x_km + sy > 60.0f * u * r.elapsed_time_min) return 0.0f;
    // The vertical terms and the factor depend on the distance, not on y.
    const float factor = plume_.valid ? plume_.factor
                                      : make_plume_values(plume_, sy, sz, r.height_of_interest_m, r.release_height_m,
                                                          r.emission_rate_g_per_min, r.pi, u);
    c = factor * exp_of(ey);
  } else {
    c = puff_series(option, x_km, y_m, exp_of(ey));
  }
  return finite_spread(c);
}

float concentration_at(const EngineInput& input, int option, float x_km, float y_m) {
  CaseEvaluator evaluator(input);
  return evaluator.at(option, x_km, y_m, false);
}

}  // namespace korva
