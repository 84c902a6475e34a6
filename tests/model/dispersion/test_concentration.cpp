// Concentration formulas: model choice, puffs per minute, the plume's
// reflection and arrival, the virtual distance, same_distance and the kept
// puff series, and the guards.
#include <gtest/gtest.h>

#include <cmath>

#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/engine_input.h"
#include "support/records.h"

namespace korva {
namespace {

// A continuous release of 1 kg/s at ground level, neutral, 5 m/s, no
// inversion, evaluated at steady state.
CaseRecord continuous_case() { return testing::class_d_release(5); }

float fresh_concentration(const CaseRecord& r, int option, float x_km, float y_m) {
  return concentration_at(engine_input(r), option, x_km, y_m);
}

TEST(Concentration, ModelChoice) {
  struct Row {
    const char* what;
    int option;
    float duration, elapsed, lid, sigma_z;
    bool plume;
  };
  const Row rows[] = {
      {"going on, no inversion, option 1", 1, kStillLeaking, kSteadyState, kNoInversion, 30, true},
      {"going on, no inversion, option 2", 2, kStillLeaking, 30, kNoInversion, 30, true},
      {"finite release still running", 1, 60, 30, kNoInversion, 30, true},
      {"release has ended", 1, 60, 61, kNoInversion, 30, false},
      {"ended, option 3", 3, 60, 61, kNoInversion, 30, false},
      {"instantaneous", 2, kInstantaneous, 10, kNoInversion, 30, false},
      {"inversion, option 1", 1, kStillLeaking, kSteadyState, 200, 30, false},
      {"inversion, option 2, sigma-z below 0.47 L", 2, kStillLeaking, kSteadyState, 200, 93, true},
      {"inversion, option 3, sigma-z at 0.47 L", 3, kStillLeaking, kSteadyState, 200, 94, false},
      {"no inversion, sigma-z beyond 4700 m: still the plume", 2, kStillLeaking, kSteadyState, kNoInversion, 5000,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CaseRecord r = continuous_case();
    r.release_duration = row.duration;
    r.elapsed_time = row.elapsed;
    r.inversion_height = row.lid;
    EXPECT_EQ(uses_plume(engine_input(r), row.option, row.sigma_z), row.plume);
  }
}

TEST(Concentration, PuffsPerMinute) {
  struct Row {
    const char* what;
    int option;
    float x_km, u, duration;
    int expected;
  };
  const Row rows[] = {
      {"point option", 2, 5, 8, 60, 20},
      {"maximum option", 3, 0.1f, 2, 60, 20},
      {"hazard, near source", 1, 0.29f, 2, 60, 20},
      {"hazard, middle range", 1, 0.3f, 2, 60, 4},
      {"hazard, 3 km and beyond", 1, 3, 2, 60, 3},
      {"hazard, 5 km at 8 m/s: INT(3 x 8 x 0.25)", 1, 5, 8, 60, 6},
      {"hazard, 4 m/s is not above 4", 1, 1, 4, 60, 4},
      {"hazard, 1 km at 7 m/s: INT(4 x 7 x 0.25)", 1, 1, 7, 60, 7},
      {"hazard, near source at 8 m/s: INT(20 x 8 x 0.25)", 1, 0.1f, 8, 60, 40},
      {"hazard, 3 km at 7.5 m/s: INT(3 x 7.5 x 0.25), not rounded", 1, 3, 7.5f, 60, 5},
      {"instantaneous, any option", 2, 1, 8, kInstantaneous, 4},
      {"instantaneous, hazard, strong wind", 1, 0.1f, 9, kInstantaneous, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CaseRecord r = continuous_case();
    r.wind_speed_10m = row.u;
    r.release_duration = row.duration;
    EXPECT_EQ(puffs_per_minute(engine_input(r), row.option, row.x_km), row.expected);
  }
}

TEST(Concentration, PlumeValueAndGroundReflection) {
  // Ground-level centreline value of a ground release: Q / (pi u sy sz), Q
  // in g/s.  The sigmas are the worked values at 1000 m, P = 3.5, less the
  // tiny virtual distance of a 1 m source (0.2 % in sigma-y).
  CaseRecord r = continuous_case();
  CaseEvaluator e(engine_input(r));
  const float ground = e.at(1, 1.0f, 0, false);
  const Sigmas s = e.sigmas();
  EXPECT_NEAR(s.sigma_y, 79.46f, 0.2f);
  EXPECT_NEAR(s.sigma_z, 32.60f, 0.01f);
  EXPECT_NEAR(ground, 1000.0f / (3.141593f * 5 * s.sigma_y * s.sigma_z), 1e-5f * ground);

  // A receptor on the centreline of a release far above the ground gets no
  // reflection: half the ground-release value at the same sigmas.
  CaseRecord high = continuous_case();
  high.release_height = 300;
  high.height_of_interest = 300;
  EXPECT_NEAR(fresh_concentration(high, 1, 1.0f, 0), 0.5f * ground, 1e-5f * ground);

  // Crosswind: one sigma-y off the axis gives exp(-1/2) of the axis value.
  EXPECT_NEAR(fresh_concentration(r, 1, 1.0f, s.sigma_y), ground * 0.6065307f, 1e-5f * ground);
}

TEST(Concentration, PlumeArrival) {
  // The plume front is at 60 u t metres; the receptor at 1 km counts as
  // reached once 1000 + sigma-y (about 79.6 m) is behind the front.  At
  // 5 m/s that is t of about 3.6 minutes.
  struct Row {
    float elapsed;
    bool reached;
  };
  const Row rows[] = {{0, false}, {3.0f, false}, {3.59f, false}, {3.61f, true}, {4.0f, true}, {kSteadyState, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "t " << row.elapsed);
    CaseRecord r = continuous_case();
    r.elapsed_time = row.elapsed;
    const float c = fresh_concentration(r, 2, 1.0f, 0);
    if (row.reached) {
      EXPECT_GT(c, 0.0f);
    } else {
      EXPECT_EQ(c, 0.0f);
    }
  }
}

TEST(Concentration, PassedCloudLeavesNothingBehind) {
  // Once every puff has passed the receptor (the skip of passed puffs goes
  // beyond the last one released) the series sums no puff at all: a receptor
  // behind a finished cloud reads exactly 0, not a far-edge tail that never
  // dies away.  The same receptor inside the cloud reads a value.
  struct Row {
    const char* what;
    float duration, elapsed, x_km;
    bool inside;
  };
  const Row rows[] = {
      {"instantaneous, cloud 18 km out, receptor at 1 km", kInstantaneous, 60, 1, false},
      {"instantaneous, receptor at the cloud centre", kInstantaneous, 60, 18, true},
      {"10-minute release, tail 15 km out, receptor at 2 km", 10, 60, 2, false},
      {"10-minute release, receptor in the cloud", 10, 60, 16, true},
  };
  for (const Row& row : rows) {
    for (const int option : {1, 2, 3}) {
      for (const float lid : {kNoInversion, 500.0f}) {
        SCOPED_TRACE(::testing::Message() << row.what << ", option " << option << ", lid " << lid);
        CaseRecord r = continuous_case();
        r.release_duration = row.duration;
        r.elapsed_time = row.elapsed;
        r.inversion_height = lid;
        const float c = fresh_concentration(r, option, row.x_km, 0);
        if (row.inside) {
          EXPECT_GT(c, 1e-6f);
        } else {
          EXPECT_EQ(c, 0.0f);
        }
      }
    }
  }
}

TEST(Concentration, PuffThatHasJustPassedIsNotSummedAgain) {
  // One puff (instantaneous release, 4 puffs a minute: dt 15 s).  While it
  // is inside the window its value at its own age is summed; once it is
  // older than t_far by less than one interval, nothing is left: no puff
  // put back at the window's far edge, no puff 0 behind it.
  CaseRecord r = continuous_case();
  r.release_duration = kInstantaneous;
  r.emission_rate = 4000;
  const float x_km = 1;
  r.elapsed_time = 10;
  CaseEvaluator probe(engine_input(r));
  probe.at(1, x_km, 0, false);
  const float sigma_x = probe.sigmas().sigma_y;
  const float t_far = (1000 * x_km + 4 * sigma_x) / r.wind_speed_10m;
  for (const float past_s : {1.0f, 7.5f, 14.0f}) {
    SCOPED_TRACE(::testing::Message() << past_s << " s past the far edge");
    r.elapsed_time = (t_far + past_s) / 60;
    EXPECT_EQ(fresh_concentration(r, 1, x_km, 0), 0.0f);
  }
  // Just inside: the puff's own tail, about e^-8 of its centre value.
  r.elapsed_time = (t_far - 1) / 60;
  const float tail = fresh_concentration(r, 1, x_km, 0);
  r.elapsed_time = 1000 * x_km / r.wind_speed_10m / 60;
  const float centre = fresh_concentration(r, 1, x_km, 0);
  EXPECT_GT(tail, 0.0f);
  EXPECT_LT(tail, 1e-3f * centre);
}

TEST(Concentration, VirtualDistanceGivesSourceSizeAsSigmaY) {
  // The virtual distance is where sigma-y equals the source diameter / 4.3.
  for (const float w : {1.0f, 10.0f, 50.0f, 200.0f}) {
    SCOPED_TRACE(::testing::Message() << "W " << w);
    CaseRecord r = continuous_case();
    r.source_diameter = w;
    const EngineInput in = engine_input(r);
    const float vd = virtual_distance_km(in);
    ASSERT_GT(vd, 0.0f);
    EXPECT_NEAR(sigma_y_at(in, vd), w / 4.3f, 1e-4f * w);
  }
  // A source of no size is a point: no virtual distance.
  CaseRecord point = continuous_case();
  point.source_diameter = 0;
  EXPECT_EQ(virtual_distance_km(engine_input(point)), 0.0f);
}

TEST(Concentration, VirtualDistanceFollowsTheSource) {
  // Each evaluator uses its own input's virtual distance: the wider source
  // dilutes the axis value.
  CaseRecord r = continuous_case();
  CaseEvaluator small(engine_input(r));
  const float small_source = small.at(1, 0.5f, 0, false);
  EXPECT_EQ(small.virtual_distance_km(), virtual_distance_km(engine_input(r)));
  r.source_diameter = 100;
  CaseEvaluator wide(engine_input(r));
  const float wide_source = wide.at(1, 0.5f, 0, false);
  EXPECT_EQ(wide.virtual_distance_km(), virtual_distance_km(engine_input(r)));
  EXPECT_GT(wide.virtual_distance_km(), small.virtual_distance_km());
  EXPECT_LT(wide_source, 0.9f * small_source);
}

TEST(Concentration, SameDistanceReusesSigmasOnlyAtThatDistance) {
  for (const float lid : {kNoInversion, 150.0f}) {  // plume and puff series
    SCOPED_TRACE(::testing::Message() << "inversion " << lid);
    CaseRecord r = continuous_case();
    r.inversion_height = lid;
    CaseEvaluator e(engine_input(r));
    e.at(1, 2.0f, 0, false);
    const float sigma_y = e.sigmas().sigma_y;
    // Stepping crosswind at the same x: the same values as fresh calls.
    for (const float y : {10.0f, 100.0f, 300.0f}) {
      EXPECT_EQ(e.at(1, 2.0f, y, true), fresh_concentration(r, 1, 2.0f, y));
      EXPECT_EQ(e.sigmas().sigma_y, sigma_y);
    }
    // A caller that moved on to another x with the flag still set gets the
    // sigmas of that x, not the stale ones.
    EXPECT_EQ(e.at(1, 2.5f, 100, true), fresh_concentration(r, 1, 2.5f, 100));
    EXPECT_GT(e.sigmas().sigma_y, sigma_y);
  }
}

TEST(Concentration, KeptPuffSeriesGivesTheValuesOfAFreshEvaluation) {
  // A crosswind walk at one distance sums the kept series of that distance;
  // each value must be the very value a fresh evaluation gives, also when
  // the time moves on at the same distance and the series is made again.
  struct Row {
    const char* what;
    float duration, elapsed, lid, x_km;
    int option;
  };
  const Row rows[] = {
      {"finished release, no inversion", 30, 40, kNoInversion, 4, 1},
      {"finished release under a lid, image sum", 30, 40, 120, 4, 1},
      {"steady state under a low lid, well mixed", kStillLeaking, kSteadyState, 50, 30, 1},
      {"instantaneous, option 2", kInstantaneous, 12, kNoInversion, 3.6f, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CaseRecord r = continuous_case();
    r.release_duration = row.duration;
    r.elapsed_time = row.elapsed;
    r.inversion_height = row.lid;
    r.release_height = 10;
    r.height_of_interest = 2;
    CaseEvaluator e(engine_input(r));
    bool any = false;
    for (const float elapsed : {row.elapsed, row.elapsed + 3}) {
      r.elapsed_time = row.duration == kStillLeaking ? row.elapsed : elapsed;
      e.set_time(r.elapsed_time);
      for (int step = 0; step <= 40; ++step) {
        const float y = 25.0f * static_cast<float>(step);
        const float kept = e.at(row.option, row.x_km, y, step > 0);
        EXPECT_EQ(kept, fresh_concentration(r, row.option, row.x_km, y)) << "y " << y;
        any = any || kept > 0;
      }
    }
    EXPECT_TRUE(any);
  }
}

TEST(Concentration, UnguardedInputsGiveFiniteZero) {
  struct Row {
    const char* what;
    void (*apply)(CaseRecord&);
    float x_km;
    bool zero;
  };
  const Row rows[] = {
      {"wind speed 0", [](CaseRecord& c) { c.wind_speed_10m = 0; }, 1, true},
      {"negative wind", [](CaseRecord& c) { c.wind_speed_10m = -2; }, 1, true},
      {"distance 0", [](CaseRecord&) {}, 0, true},
      {"distance below 0", [](CaseRecord&) {}, -0.5f, true},
      {"distance NaN", [](CaseRecord&) {}, NAN, true},
      {"roughness 0", [](CaseRecord& c) { c.spill_roughness = 0; }, 1, true},
      {"averaging time 0", [](CaseRecord& c) { c.averaging_time = 0; }, 1, true},
      {"inversion at the ground",
       [](CaseRecord& c) {
         c.inversion_height = 0;
         c.release_duration = 30;
         c.elapsed_time = 40;
       },
       3, true},
      {"source diameter 0 is a point source", [](CaseRecord& c) { c.source_diameter = 0; }, 1, false},
      {"negative source diameter", [](CaseRecord& c) { c.source_diameter = -4; }, 1, false},
  };
  for (const Row& row : rows) {
    for (const int option : {1, 2, 3}) {
      for (const float lid : {kNoInversion, 100.0f}) {
        SCOPED_TRACE(::testing::Message() << row.what << ", option " << option << ", lid " << lid);
        CaseRecord r = continuous_case();
        r.inversion_height = lid;
        row.apply(r);
        const float c = fresh_concentration(r, option, row.x_km, 0);
        EXPECT_TRUE(std::isfinite(c));
        EXPECT_GE(c, 0.0f);
        if (row.zero) {
          EXPECT_EQ(c, 0.0f);
        } else {
          EXPECT_GT(c, 0.0f);
        }
      }
    }
  }
}

}  // namespace
}  // namespace korva
