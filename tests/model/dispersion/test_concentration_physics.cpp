// Physical checks of the concentration formulas: mass balances of the plume
// and of a single puff, the puff series against the plume, mixing under a
// low lid, and the fall of concentration beyond the peak.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/engine_input.h"

namespace korva {
namespace {

constexpr float kPi = 3.141593f;

CaseRecord base_case(float p, float u) {
  CaseRecord r;
  r.pi = kPi;
  r.horizontal_stability = p;
  r.vertical_stability = p;
  r.averaging_time = 10;
  r.spill_roughness = 3;
  r.wind_roughness = 3;
  r.sd_available = 2;  // keep P as given for sigma-y
  r.wind_speed_10m = u;
  r.emission_rate = 60000;  // g/min, 1 kg/s
  r.release_duration = kStillLeaking;
  r.elapsed_time = kSteadyState;
  r.inversion_height = kNoInversion;
  r.source_diameter = 1;
  return r;
}

// Trapezoid rule of f over [a, b] in n intervals (spectrally accurate for
// Gaussians that have died out at both ends).
double integrate(double a, double b, int n, const std::function<double(double)>& f) {
  const double h = (b - a) / n;
  double sum = 0.5 * (f(a) + f(b));
  for (int i = 1; i < n; ++i) sum += f(a + i * h);
  return sum * h;
}

// The evaluator of the last evaluation, so that a test can look at the
// sigmas and puff values it used.
class Probe {
 public:
  float at(const CaseRecord& r, int option, float x_km, float y_m) {
    evaluator_.emplace(engine_input(r));
    return evaluator_->at(option, x_km, y_m, false);
  }
  float sigma_y() const { return evaluator_->sigmas().sigma_y; }
  float sigma_z() const { return evaluator_->sigmas().sigma_z; }
  float sigma_x() const { return sigma_y(); }
  const PuffDistanceValues& puff_values() const { return evaluator_->puff_values(); }

 private:
  std::optional<CaseEvaluator> evaluator_;
};

float concentration(CaseRecord& r, Probe& s, int option, float x_km, float y_m, float z_m) {
  r.height_of_interest = z_m;
  return s.at(r, option, x_km, y_m);
}

TEST(ConcentrationPhysics, PlumeMassFluxEqualsEmissionRate) {
  // u times the integral of C over a crosswind plane (z >= 0) is the
  // emission rate in g/s, whatever the distance, height and stability.
  struct Row {
    float p, release_height, x_km;
  };
  const Row rows[] = {{3.5f, 0, 0.5f}, {3.5f, 20, 2}, {1.0f, 50, 1}, {6.0f, 20, 10}, {5.0f, 100, 0.8f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "P " << row.p << " H " << row.release_height << " x " << row.x_km);
    CaseRecord r = base_case(row.p, 4);
    r.release_height = row.release_height;
    Probe s;
    concentration(r, s, 1, row.x_km, 0, 0);
    const double sy = s.sigma_y(), sz = s.sigma_z();
    const double flux = integrate(0, row.release_height + 8 * sz, 200, [&](double z) {
      return integrate(-7 * sy, 7 * sy, 100, [&](double y) {
        return concentration(r, s, 1, row.x_km, static_cast<float>(y), static_cast<float>(z));
      });
    });
    EXPECT_NEAR(r.wind_speed_10m * flux, 1000.0, 10.0);  // 1 %
  }
}

TEST(ConcentrationPhysics, SinglePuffHoldsTheReleasedMass) {
  // An instantaneous release of 5 kg (Q = mass / 0.25 per minute) is one
  // puff of the whole mass: the integral of C over the space below the lid
  // at a fixed time is 5000 g, with or without an inversion.
  const float mass = 5000;
  for (const float lid : {kNoInversion, 120.0f, 40.0f}) {
    SCOPED_TRACE(::testing::Message() << "inversion " << lid);
    CaseRecord r = base_case(5.0f, 4);
    r.release_duration = kInstantaneous;
    r.emission_rate = mass / kInstantaneous;
    r.elapsed_time = 20;  // centre at 4 m/s x 1200 s = 4.8 km
    r.release_height = 10;
    r.inversion_height = lid;
    Probe s;
    const float centre_km = 4.8f;
    concentration(r, s, 2, centre_km, 0, 0);
    const double sx = s.sigma_x(), sy = s.sigma_y(), sz = s.sigma_z();
    const double top = lid == kNoInversion ? r.release_height + 8 * sz : lid;
    const double total = integrate(centre_km * 1000 - 6 * sx, centre_km * 1000 + 6 * sx, 120, [&](double x_m) {
      return integrate(-7 * sy, 7 * sy, 60, [&](double y) {
        return integrate(0, top, 60, [&](double z) {
          return concentration(r, s, 2, static_cast<float>(x_m / 1000), static_cast<float>(y), static_cast<float>(z));
        });
      });
    });
    EXPECT_NEAR(total, mass, 0.01 * mass);
  }
}

TEST(ConcentrationPhysics, TimeIntegralAtAReceptorHoldsThePuffsReleased) {
  // Mass balance in time: a puff of q grams passing a receptor on the axis
  // leaves u x (integral of C dt) = q V / (2 pi sigma-y sigma-z) there, V =
  // e(z - H) + e(z + H), so the N puffs of a release leave N q V / (2 pi
  // sigma-y sigma-z), less what lies beyond the window's 4 sigma-x (6E-5).
  // Puffs that have passed must not be summed again, nor puffs never
  // released.
  struct Row {
    const char* what;
    float duration, lid, x_km;
  };
  const Row rows[] = {
      {"instantaneous, 0.5 km", kInstantaneous, kNoInversion, 0.5f},
      {"instantaneous, 4 km", kInstantaneous, kNoInversion, 4},
      {"10-minute release, arriving after its end", 10, kNoInversion, 3},
      {"10-minute release under a high lid, 20 puffs a minute", 10, 1500, 0.25f},
      {"10-minute release under a high lid, passing while it lasts", 10, 1500, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CaseRecord r = base_case(3.5f, 2);
    r.release_height = 5;
    r.height_of_interest = 2;
    r.release_duration = row.duration;
    r.emission_rate = row.duration == kInstantaneous ? 2000 / kInstantaneous : 6000;
    r.inversion_height = row.lid;
    r.elapsed_time = 60;  // any time of the puff model: the sigmas of x
    Probe s;
    s.at(r, 1, row.x_km, 0);
    ASSERT_FALSE(uses_plume(engine_input(r), 1, s.sigma_z()));
    const double u = r.wind_speed_10m, sx = s.sigma_x(), sy = s.sigma_y(), sz = s.sigma_z();
    const int n = puffs_per_minute(engine_input(r), 1, row.x_km);
    const double puffs = std::floor(row.duration * static_cast<float>(n) + 0.5);
    const double q = r.emission_rate / static_cast<float>(n);
    auto e = [sz](double h) { return std::exp(-0.5 * (h / sz) * (h / sz)); };
    const double v = e(r.height_of_interest - r.release_height) + e(r.height_of_interest + r.release_height);
    const double want = puffs * q * v / (2 * 3.14159265358979 * sy * sz);

    // From before the first puff's window opens to after the last one's
    // closes, in steps of a tenth of sigma-x / u.
    const double first_s = (1000 * row.x_km - 5 * sx) / u;
    const double last_s = 60 * row.duration + (1000 * row.x_km + 5 * sx) / u;
    ASSERT_GT(first_s, 60 * row.duration * (row.lid == kNoInversion ? 1 : 0));
    const int steps = static_cast<int>(std::ceil((last_s - first_s) / (0.1 * sx / u)));
    CaseEvaluator over_time(engine_input(r));
    const double got = u * integrate(first_s, last_s, steps, [&](double t_s) {
                         over_time.set_time(static_cast<float>(t_s / 60));
                         return over_time.at(1, row.x_km, 0, false);
                       });
    EXPECT_NEAR(got, want, 2e-4 * want);
  }
}

TEST(ConcentrationPhysics, LongFinishedReleaseMatchesPlumeNearSource) {
  // Thirty seconds after a one-hour release ended the cloud's tail is 150 m
  // from the source; at 1 km the puff series must give the plume value.
  for (const int option : {1, 2}) {
    for (const float height : {0.0f, 15.0f}) {
      SCOPED_TRACE(::testing::Message() << "option " << option << " height " << height);
      CaseRecord plume = base_case(3.5f, 5);
      plume.release_height = height;
      Probe ps;
      const float steady = concentration(plume, ps, option, 1.0f, 20, 2);

      CaseRecord puffs = plume;
      puffs.release_duration = 60;
      puffs.elapsed_time = 60.5f;
      Probe s;
      ASSERT_FALSE(uses_plume(engine_input(puffs), option, 30));
      EXPECT_NEAR(concentration(puffs, s, option, 1.0f, 20, 2), steady, 0.01f * steady);
    }
  }
}

TEST(ConcentrationPhysics, SteadyStatePuffSeriesUnderInversion) {
  // A release going on under an inversion is summed from puffs inside the
  // window only, although about 10000 x n puffs were released.  A lid far
  // above the plume changes nothing against the plume without a lid.
  CaseRecord open = base_case(3.5f, 5);
  Probe os;
  const float plume = concentration(open, os, 1, 1.0f, 0, 0);
  CaseRecord capped = open;
  capped.inversion_height = 3000;
  Probe cs;
  EXPECT_NEAR(concentration(capped, cs, 1, 1.0f, 0, 0), plume, 0.01f * plume);
  EXPECT_FALSE(cs.puff_values().well_mixed);

  // A low lid mixes the plume through the layer: Q / (sqrt(2 pi) u sy L),
  // the same at the ground, half way up and at the lid.
  CaseRecord low = open;
  low.inversion_height = 50;
  low.release_height = 10;
  Probe ls;
  const float at_ground = concentration(low, ls, 1, 20.0f, 0, 0);
  const float mixed = 1000.0f / (2.5066283f * 5 * ls.sigma_y() * 50);
  EXPECT_GT(ls.sigma_z(), 2.0f * 50);
  EXPECT_NEAR(at_ground, mixed, 0.01f * mixed);
  EXPECT_NEAR(concentration(low, ls, 1, 20.0f, 0, 25), mixed, 0.01f * mixed);
  EXPECT_NEAR(concentration(low, ls, 1, 20.0f, 0, 50), mixed, 0.01f * mixed);
}

TEST(ConcentrationPhysics, ImageSumSwitchesToWellMixedWithoutAStep) {
  // With L = 50 m the image sum needs more than 200 terms once sigma-z is
  // about 116 L (5.8 km); beyond that the well-mixed form is used.  Both
  // sides give the fully mixed value.  The distances give the wanted sigma-z
  // on the far class-A curve, 1.928E-4 x^2.1234.
  struct Row {
    float sigma_z;
    bool well_mixed;
  };
  const Row rows[] = {{3000, false}, {5650, false}, {5950, true}, {6000, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "sigma-z " << row.sigma_z);
    CaseRecord r = base_case(0.5f, 5);
    r.inversion_height = 50;
    const float x_km = std::pow(row.sigma_z / 1.928E-4f, 1.0f / 2.1234f) / 1000.0f;
    Probe s;
    const float c = concentration(r, s, 1, x_km, 0, 0);
    EXPECT_NEAR(s.sigma_z(), row.sigma_z, 0.001f * row.sigma_z);
    EXPECT_EQ(s.puff_values().well_mixed, row.well_mixed);
    const float mixed = 1000.0f / (2.5066283f * 5 * s.sigma_y() * 50);
    EXPECT_NEAR(c, mixed, 0.01f * mixed);
    if (!row.well_mixed) {
      // Stopped at the first term below 0.01 (after about 105 terms at
      // 3 km): what is left out is a few hundredths of the whole image sum,
      // sqrt(2 pi) sigma-z / L for a ground source and receptor.
      const float whole = 2.5066283f * s.sigma_z() / 50;
      EXPECT_NEAR(s.puff_values().i + s.puff_values().v, whole, 1e-3f * whole);
    }
  }
}

// Every puff the release gave off, each at its true age, summed in double:
// what the window and the skip of passed puffs must reproduce.  The sigmas
// are those the engine used at x; L 10000 means no lid.
struct PuffSum {
  double sum = 0;       // g/m3
  double one_puff = 0;  // the most a single puff gives here (at its centre)
};
PuffSum every_puff(const CaseRecord& r, int per_minute, double x_km, double y_m, double sx, double sy, double sz) {
  const double u = r.wind_speed_10m, z = r.height_of_interest, h = r.release_height;
  const double lid = r.inversion_height;
  const double release = r.release_duration == kStillLeaking ? r.elapsed_time : r.release_duration;
  const long count = std::lround(std::floor(release * per_minute + 0.5));
  const double dt = 60.0 / per_minute, q = r.emission_rate / static_cast<float>(per_minute);
  auto e = [sz](double d) { return std::exp(-0.5 * (d / sz) * (d / sz)); };
  double vertical = e(z - h) + e(z + h);
  if (lid != kNoInversion) {
    for (int n = 1; n <= 400; ++n) {
      const double l2 = 2.0 * n * lid;
      vertical += e(z - h - l2) + e(z + h - l2) + e(z - h + l2) + e(z + h + l2);
    }
  }
  const double a = q / (std::pow(2 * 3.14159265358979, 1.5) * sx * sy * sz);
  const double gy = std::exp(-0.5 * (y_m / sy) * (y_m / sy));
  PuffSum c;
  c.one_puff = a * vertical * gy;
  for (long k = 0; k < count; ++k) {
    const double age = 60.0 * r.elapsed_time - static_cast<double>(k) * dt;
    if (age < 0) break;
    const double along = (1000 * x_km - u * age) / sx;
    c.sum += c.one_puff * std::exp(-0.5 * along * along);
  }
  return c;
}

TEST(ConcentrationPhysics, PuffWindowLosesNothingOfTheWholeSeries) {
  // Only the puffs inside the window of +-4 sigma-x are summed, from the
  // oldest one that has not passed the receptor, each at its own age; the
  // sum over every puff ever released must agree, also at the tail of a
  // finished release's cloud, where the puffs run out.
  struct Row {
    const char* what;
    int option;
    float duration, elapsed, lid, x_km, y_m;
  };
  const Row rows[] = {
      {"finished release, receptor in the cloud, hazard option", 1, 60, 70, kNoInversion, 4, 0},
      {"finished release, point option, off the axis", 2, 60, 70, kNoInversion, 5, 150},
      {"finished release, at the cloud's tail", 3, 60, 70, kNoInversion, 3, 0},
      {"finished release under a lid, at the cloud's tail", 1, 30, 50, 200, 6, 0},
      {"finished release under a lid, in the cloud", 1, 30, 50, 200, 9, 0},
      {"release going on under a lid, after 20 minutes", 1, kStillLeaking, 20, 200, 3, 0},
      {"release going on under a lid, steady state", 1, kStillLeaking, kSteadyState, 200, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CaseRecord r = base_case(3.5f, 5);
    r.release_height = 10;
    r.release_duration = row.duration;
    r.elapsed_time = row.elapsed;
    r.inversion_height = row.lid;
    Probe s;
    const float c = concentration(r, s, row.option, row.x_km, row.y_m, 2);
    ASSERT_FALSE(uses_plume(engine_input(r), row.option, s.sigma_z()));
    ASSERT_FALSE(s.puff_values().well_mixed);
    PuffSum expected;
    if (row.elapsed == kSteadyState) {
      // Steady state: the first puff is taken at the window's far edge, so
      // the series is the one of a release that has gone on long enough.
      CaseRecord long_enough = r;
      long_enough.elapsed_time = 200;
      expected = every_puff(long_enough, puffs_per_minute(engine_input(r), row.option, row.x_km), row.x_km, row.y_m,
                            s.sigma_x(), s.sigma_y(), s.sigma_z());
    } else {
      expected = every_puff(r, puffs_per_minute(engine_input(r), row.option, row.x_km), row.x_km, row.y_m, s.sigma_x(),
                            s.sigma_y(), s.sigma_z());
    }
    ASSERT_GT(expected.sum, 1e-6);
    // The lid's image sum stops at a term below 0.01: 1 %.
    EXPECT_NEAR(c, expected.sum, 0.01 * expected.sum);
  }
}

TEST(ConcentrationPhysics, ConcentrationFallsBeyondThePeak) {
  // Ground-level axis values of an elevated release rise to one peak and
  // then fall all the way out.
  struct Row {
    const char* what;
    float p, release_height, lid, duration, elapsed;
  };
  const Row rows[] = {
      {"neutral plume", 3.5f, 30, kNoInversion, kStillLeaking, kSteadyState},
      {"stable plume", 6.0f, 20, kNoInversion, kStillLeaking, kSteadyState},
      {"unstable plume", 1.5f, 60, kNoInversion, kStillLeaking, kSteadyState},
      {"steady puffs under a lid", 3.5f, 30, 300, kStillLeaking, kSteadyState},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CaseRecord r = base_case(row.p, 3);
    r.release_height = row.release_height;
    r.inversion_height = row.lid;
    r.release_duration = row.duration;
    r.elapsed_time = row.elapsed;
    Probe s;
    float peak = 0, previous = 0;
    bool past_peak = false;
    int rises_after_peak = 0;
    for (int i = 1; i <= 600; ++i) {
      const float c = concentration(r, s, 1, 0.05f * static_cast<float>(i), 0, 0);
      if (c > peak) peak = c;
      if (c < previous) past_peak = true;
      if (past_peak && c > previous) ++rises_after_peak;
      previous = c;
    }
    EXPECT_TRUE(past_peak);
    EXPECT_GT(peak, 0.0f);
    EXPECT_LT(previous, 0.5f * peak);
    EXPECT_EQ(rises_after_peak, 0);
  }
}

}  // namespace
}  // namespace korva
