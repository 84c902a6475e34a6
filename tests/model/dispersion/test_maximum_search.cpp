// The axis search of the maximum-concentration option on made-up profiles,
// so each exit of the two marches can be reached on purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/dispersion/maximum_search.h"

namespace korva {
namespace {

// A finished-or-not release with the given times; receptor below the source.
MaximumSearchInput input(float t, float T, float u = 2.0f) {
  MaximumSearchInput in;
  in.elapsed_time = t;
  in.release_duration = T;
  in.wind_speed = u;
  in.height_of_interest = 0.0f;
  in.release_height = 10.0f;
  return in;
}

// x exp(-x / p) peaks at x = p with the value p / e.
AxisConcentration peaked_at(float p, std::vector<float>* seen = nullptr) {
  return [p, seen](float x) {
    if (seen) seen->push_back(x);
    return x * std::exp(-x / p);
  };
}

TEST(MaximumSearch, FindsAFarPeakToTheFineStep) {
  // Steady state: the limit is far out, only the fall after the peak ends
  // the coarse march; the fine march puts the peak within 10 m.
  const auto r = search_maximum(input(10000, 10000), peaked_at(1.234f));
  EXPECT_EQ(r.outcome, MaximumOutcome::Normal);
  EXPECT_NEAR(r.x_max_km, 1.234f, 0.006f);
  EXPECT_NEAR(r.c_max_mg_m3, 1.234f / std::exp(1.0f), 1e-4f);
}

TEST(MaximumSearch, PeakInsideTheFirstCoarseStepIsNotCalledWithin30m) {
  // Coarse points 0.03, 0.13, 0.23 rise then fall (peak of the profile at
  // 80 m); the fine march steps below 30 m but found its best point at 80 m,
  // which must be reported as such.
  std::vector<float> seen;
  const auto r = search_maximum(input(30, 60), peaked_at(0.08f, &seen));
  ASSERT_GE(seen.size(), 3u);
  EXPECT_NEAR(seen[1], 0.13f, 1e-5f);
  EXPECT_EQ(r.outcome, MaximumOutcome::Normal);
  EXPECT_NEAR(r.x_max_km, 0.08f, 0.006f);
  EXPECT_NEAR(r.c_max_mg_m3, 0.08f / std::exp(1.0f), 1e-4f);
}

TEST(MaximumSearch, ProfileFallingFromTheSourceIsWithin30m) {
  // 1/x falls from the first point on: the best value is the one at 30 m.
  const auto r = search_maximum(input(30, 60), [](float x) { return 1.0f / x; });
  EXPECT_EQ(r.outcome, MaximumOutcome::Within30m);
  EXPECT_NEAR(r.c_max_mg_m3, 1.0f / 0.03f, 0.01f);
  EXPECT_LE(r.x_max_km, 0.0305f);
}

TEST(MaximumSearch, ProfileFallingFromAStartJustBeyond30mIsReportedWhereItLies) {
  // The cloud's tail is at 32 m (half a minute after the end at 1.0667 m/s)
  // and the values fall from there: the fine march steps below 30 m, but the
  // best point lies at 32 m, not within 30 m of the source.
  const MaximumSearchInput in = input(60.5f, 60, 1.0666667f);
  ASSERT_NEAR(maximum_search_start_km(in), 0.032f, 1e-6f);
  const auto r = search_maximum(in, [](float x) { return 1.0f / x; });
  EXPECT_EQ(r.outcome, MaximumOutcome::Normal);
  EXPECT_NEAR(r.x_max_km, 0.032f, 1e-5f);

  // A tail nearer than 30 m: the best point lies within 30 m.
  const MaximumSearchInput near = input(60.25f, 60, 1.0f);
  ASSERT_NEAR(maximum_search_start_km(near), 0.015f, 1e-6f);
  EXPECT_EQ(search_maximum(near, [](float x) { return 1.0f / x; }).outcome, MaximumOutcome::Within30m);
}

TEST(MaximumSearch, ReceptorAtReleaseHeightDuringTheReleaseTakesTheShortcut) {
  MaximumSearchInput in = input(30, 60);
  in.height_of_interest = in.release_height;
  std::vector<float> seen;
  const auto r = search_maximum(in, peaked_at(1.0f, &seen));
  EXPECT_EQ(r.outcome, MaximumOutcome::Within30m);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 0.03f, 1e-6f);
  EXPECT_NEAR(r.c_max_mg_m3, 0.03f * std::exp(-0.03f), 1e-6f);

  // After the end of the release the same height is searched normally.
  in.elapsed_time = 70;
  EXPECT_EQ(search_maximum(in, peaked_at(1.0f)).outcome, MaximumOutcome::Normal);
}

TEST(MaximumSearch, ZerosEverywhereRunToTheLimitAndAreNegligible) {
  // u = 2 m/s, t = 10 min: limit 1.2 x 1.2 km = 1.44 km.
  std::vector<float> seen;
  const auto r = search_maximum(input(10, 60), [&](float x) {
    seen.push_back(x);
    return 0.0f;
  });
  EXPECT_EQ(r.outcome, MaximumOutcome::Negligible);
  EXPECT_NEAR(r.limit_km, 1.44f, 1e-5f);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_GT(seen.back(), 1.44f);
  EXPECT_LT(seen[seen.size() - 2], 1.44f + 1e-5f);
}

TEST(MaximumSearch, FinishedReleaseStartsWhereTheCloudTailIs) {
  // Left the source 5 minutes ago at 2 m/s: 5 x 2 x 0.06 = 0.6 km.
  std::vector<float> seen;
  search_maximum(input(65, 60, 2.0f), peaked_at(1.0f, &seen));
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen[0], 0.6f, 1e-5f);
  EXPECT_NEAR(maximum_search_start_km(input(65, 60, 2.0f)), 0.6f, 1e-5f);
  EXPECT_NEAR(maximum_search_start_km(input(60, 60, 2.0f)), 0.03f, 1e-6f);
}

TEST(MaximumSearch, TheCoarseMarchEndsEvenWhenTheStepNoLongerMovesX) {
  // A limit so far out that 100 m steps vanish in single precision before
  // it is reached: the search must still end.
  const auto r = search_maximum(input(10000, 60, 1e6f), [](float) { return 0.0f; });
  EXPECT_EQ(r.outcome, MaximumOutcome::Negligible);
}

TEST(MaximumSearch, ShownDistanceIsTheWholeNumberTheMarchPointStandsFor) {
  struct Case {
    float value, shown;
  } cases[] = {
      {0.23f * 1000.0f, 230},  // 229.99998
      {69.9999481f, 70},       // a fine-march point after 16 float steps
      {612.96f, 612},          // a cloud tail between whole metres: cut
      {754.5932f, 754},       {40.000014f, 40}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(whole_march_distance(c.value), c.shown) << c.value;
}

TEST(MaximumSearch, TheFineMarchEndsEvenWhenItsStepNoLongerMovesX) {
  // A wind so strong that the coarse march climbs past 262144 km, where a
  // 10 m step vanishes in single precision: the fine march must still end.
  const auto r = search_maximum(input(10000, 10000, 1000), [](float x) { return x < 300000 ? x : 0.0f; });
  EXPECT_EQ(r.outcome, MaximumOutcome::Normal);
  EXPECT_GT(r.x_max_km, 299000);
}

TEST(MaximumSearch, ShownValueIsCutFromOneTenthUp) {
  struct Case {
    float value, shown;
  } cases[] = {{12.345f, 12.34f}, {0.05f, 0.05f}, {0.0999f, 0.0999f}, {0.1f, 0.1f}, {0.4567f, 0.45f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(cut_maximum_shown(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace korva
