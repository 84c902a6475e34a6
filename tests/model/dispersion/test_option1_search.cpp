// The hazard search on made-up concentration fields, where the shape of the
// area above the level is known exactly: where the trace starts, how it
// steps, where it closes, and that every path ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/case/case_record.h"
#include "model/dispersion/hazard_search.h"
#include "model/dispersion/record_input.h"
#include "model/dispersion/steady_search_input.h"

namespace korva {
namespace {

// A field given by a function, noting each call.
class FakeField : public ConcentrationField {
 public:
  explicit FakeField(std::function<float(float, float)> f) : f_(std::move(f)) {}
  float at(float x_km, float y_m, bool same_distance) override {
    calls.push_back({x_km, y_m, same_distance});
    return f_(x_km, y_m);
  }
  struct Call {
    float x, y;
    bool same;
  };
  std::vector<Call> calls;

 private:
  std::function<float(float, float)> f_;
};

// Above the level (10) inside |y| < half_width(x) for x from 0 to end_km.
FakeField area(std::function<float(float)> half_width, float end_km) {
  return FakeField([=](float x, float y) {
    if (x > end_km) return 1.0f;
    return std::fabs(y) < half_width(x) ? 20.0f : 1.0f;
  });
}

TEST(HazardSearch, ConstantWidthAreaIsTracedAtTheFirstStepOutside) {
  // Width 35 m: the steps of 10 m stop at 40 m, the first y outside.
  FakeField f = area([](float) { return 35.0f; }, 1.05f);
  const ContourSearchResult r = search_contour(f, steady_search_input(10));
  ASSERT_EQ(r.outcome, ContourOutcome::Closed);
  // Reached already at x_start: no upwind tip, the first point is an edge.
  ASSERT_GE(r.points.size(), 3u);
  EXPECT_FLOAT_EQ(r.points.front().x_km, 0.1f);
  EXPECT_FLOAT_EQ(r.points.front().y_m, 40);
  for (std::size_t j = 0; j + 1 < r.points.size(); ++j) EXPECT_FLOAT_EQ(r.points[j].y_m, 40) << j;
  // Closed on the axis by interpolation between 1.0 (20) and 1.1 (1).
  const ContourPoint end = r.points.back();
  EXPECT_FLOAT_EQ(end.y_m, 0);
  EXPECT_NEAR(end.x_km, 1.1f - 0.1f * (10.0f - 1) / (20.0f - 1), 1e-5f);
  EXPECT_FLOAT_EQ(r.max_distance, end.x_km);
}

TEST(HazardSearch, LevelFirstMetDownwindGivesAnUpwindTipOnTheAxis) {
  FakeField f([](float x, float y) { return x >= 0.45f && x < 0.75f && std::fabs(y) < 25 ? 20.0f : 1.0f; });
  const ContourSearchResult r = search_contour(f, steady_search_input(10));
  ASSERT_EQ(r.outcome, ContourOutcome::Closed);
  // Reached at 0.5: the tip one step upwind, then the trace from 0.5 on.
  ASSERT_GE(r.points.size(), 3u);
  EXPECT_NEAR(r.points[0].x_km, 0.4f, 1e-5f);
  EXPECT_FLOAT_EQ(r.points[0].y_m, 0);
  EXPECT_NEAR(r.points[1].x_km, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(r.points[1].y_m, 30);
  EXPECT_LT(r.points.back().x_km, 0.8f);
  EXPECT_GT(r.points.back().x_km, 0.7f);
}

TEST(HazardSearch, NarrowingAreaRecordsTheEdgeOneStepOut) {
  // Widest at 0.3 km, narrowing to nothing at 0.8 km.
  FakeField f = area([](float x) { return x < 0.3f ? 200 * x : 60 - 120 * (x - 0.3f); }, 0.8f);
  const ContourSearchResult r = search_contour(f, steady_search_input(10));
  ASSERT_EQ(r.outcome, ContourOutcome::Closed);
  for (std::size_t j = 0; j + 1 < r.points.size(); ++j) {
    const ContourPoint& p = r.points[j];
    const float w = p.x_km < 0.3f ? 200 * p.x_km : 60 - 120 * (p.x_km - 0.3f);
    // Each edge point lies within one crosswind step outside the true edge.
    EXPECT_GE(p.y_m, w - 1e-3f) << j;
    EXPECT_LT(p.y_m - 10, w) << j;
  }
  EXPECT_NEAR(r.points.back().x_km, 0.8f, 0.1f);
}

TEST(HazardSearch, StepRuleGrowsWithTheWidthAndKeepsItsCaps) {
  // Growth by 5 times the relative widening, at least 0.1, at most
  // 0.1 / 0.2 / 0.4 by the number of points; 0.01 close to the source.
  struct Case {
    float step;
    int n;
    float y_n, y_prev, x;
    float want;
  } cases[] = {
      {0.1f, 5, 110, 100, 1, 0.1f},       // 0.15, capped at 0.1 up to 10 points
      {0.1f, 15, 110, 100, 1, 0.15f},     // 0.15 within the 0.2 cap
      {0.2f, 25, 110, 100, 1, 0.3f},      // 0.3 within the 0.4 cap
      {0.3f, 25, 200, 100, 1, 0.4f},      // 1.8, capped at 0.4
      {0.3f, 25, 90, 100, 1, 0.15f},      // narrowing: 0.3 x 0.5
      {0.1f, 25, 50, 100, 1, 0.1f},       // negative growth, raised to 0.1
      {0.1f, 5, 110, 100, 0.05f, 0.01f},  // near the source
      {0.1f, 2, 40, 0, 0.5f, 0.1f},       // after the tip (half-width 0 before)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_NEAR(next_downwind_step(c.step, c.n, c.y_n, c.y_prev, c.x), c.want, 1e-6f);
  }
}

TEST(HazardSearch, FallingNearTheSourceRestartsOnceWithFineSteps) {
  // Highest at the source, falling from the first point on (5 at 0.1 km,
  // 2.5 at 0.2 km); the level 10 is met within 50 m, 7 m wide.
  const auto field = [](float x, float y) { return std::fabs(y) < 7 ? 0.5f / x : 1.0f; };
  FakeField f(field);
  const ContourSearchResult r = search_contour(f, steady_search_input(10));
  ASSERT_EQ(r.outcome, ContourOutcome::Closed);
  EXPECT_TRUE(r.fine_restart);
  EXPECT_FLOAT_EQ(r.plot_scale, 0.1f);  // the lowest level sets the scale
  // Fine restart: x from 0.01 km in 0.01 km steps, y in 2 m steps.
  EXPECT_FLOAT_EQ(r.points.front().x_km, 0.01f);
  EXPECT_FLOAT_EQ(r.points.front().y_m, 8);
  EXPECT_NEAR(r.points.back().x_km, 0.05f, 0.01f);
  // A higher level keeps the scale.
  ContourSearchInput higher = steady_search_input(10);
  higher.lowest_level_mg_m3 = 5;
  FakeField g(field);
  EXPECT_FLOAT_EQ(search_contour(g, higher).plot_scale, 10);
}

TEST(HazardSearch, HigherLevelAfterAFineRestartAlsoRestartsNearTheSource) {
  // Highest at the source: 50 at 10 m, 5 at 0.1 km, within 7 m of the axis.
  // The lowest level's fine restart left the plot scale at 0.1, so a higher
  // level walks from 0.1 km in 0.01 km steps. The axis falls from there, but
  // the level is exceeded nearer the source: the walk starts again from
  // 0.01 km and traces it, rather than calling it too high.
  const auto field = [](float x, float y) { return std::fabs(y) < 7 ? 0.5f / x : 1.0f; };
  FakeField lowest(field);
  const ContourSearchResult first = search_contour(lowest, steady_search_input(10));
  ASSERT_EQ(first.outcome, ContourOutcome::Closed);
  EXPECT_FLOAT_EQ(first.plot_scale, 0.1f);
  EXPECT_FLOAT_EQ(first.points.front().x_km, 0.01f);

  ContourSearchInput higher = steady_search_input(20, first.plot_scale);
  higher.lowest_level_mg_m3 = 10;
  FakeField f(field);
  const ContourSearchResult r = search_contour(f, higher);
  ASSERT_EQ(r.outcome, ContourOutcome::Closed);
  EXPECT_TRUE(r.fine_restart);
  EXPECT_FLOAT_EQ(r.plot_scale, 0.1f);
  EXPECT_FLOAT_EQ(r.points.front().x_km, 0.01f);
  // 0.5 / x = 20 at 25 m: the closing point lies there, inside the lower
  // level's 50 m.
  EXPECT_NEAR(r.points.back().x_km, 0.025f, 0.006f);
  EXPECT_LT(r.points.back().x_km, first.points.back().x_km);
}

TEST(HazardSearch, FineWalkFromTheFirstPointPastAPeakIsNotReached) {
  // Elevated-release shape: rising to 8 at 0.15 km, then falling. A fine walk
  // from 0.1 km meets the fall past the peak; the restart from 0.01 km walks
  // up to the same peak and ends five steps past it.
  FakeField f([](float x, float) { return 8 - 40 * std::fabs(x - 0.15f); });
  const ContourSearchResult r = search_contour(f, steady_search_input(10, 1));
  EXPECT_EQ(r.outcome, ContourOutcome::NotReached);
  EXPECT_NEAR(r.peak_x_km, 0.15f, 1e-4f);
  EXPECT_NEAR(r.peak_mg_m3, 8, 1e-3f);
  EXPECT_LT(r.evaluations, 40);
}

TEST(HazardSearch, NotReachedCasesGiveThePeakAndWhereItWas) {
  {
    // A fall already at 0.02 km after the fine restart: peak at 0.01 km.
    FakeField f([](float x, float) { return 5 - x; });
    const ContourSearchResult r = search_contour(f, steady_search_input(10));
    EXPECT_EQ(r.outcome, ContourOutcome::NotReached);
    EXPECT_TRUE(r.fine_restart);
    EXPECT_NEAR(r.peak_x_km, 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(r.peak_mg_m3, 5 - 0.01f);
    EXPECT_TRUE(r.points.empty());
  }
  {
    // Rising to 9 at 2 km, then falling: five steps past the peak.
    FakeField f([](float x, float) { return 9 - std::fabs(x - 2); });
    const ContourSearchResult r = search_contour(f, steady_search_input(10));
    EXPECT_EQ(r.outcome, ContourOutcome::NotReached);
    EXPECT_NEAR(r.peak_x_km, 2, 1e-4f);
    EXPECT_NEAR(r.peak_mg_m3, 9, 1e-4f);
    EXPECT_NEAR(r.stop_x_km, 2.6f, 1e-4f);
    EXPECT_FALSE(r.fine_restart);
  }
  {
    // Rising all the way, below the level: the walk gives up past 100 km,
    // and the peak it gives is the value met at the distance it gives.
    const auto rising = [](float x, float) { return 0.05f * x; };
    FakeField f(rising);
    const ContourSearchResult r = search_contour(f, steady_search_input(10));
    EXPECT_EQ(r.outcome, ContourOutcome::NotReached);
    EXPECT_GT(r.stop_x_km, 100);
    EXPECT_NEAR(r.peak_x_km, 100, 0.11f);
    EXPECT_EQ(r.peak_mg_m3, rising(r.peak_x_km, 0));
  }
  {
    // Nothing anywhere: the walk gives up past 100 km with no peak.
    FakeField f([](float, float) { return 0.0f; });
    const ContourSearchResult r = search_contour(f, steady_search_input(10));
    EXPECT_EQ(r.outcome, ContourOutcome::NotReached);
    EXPECT_EQ(r.peak_mg_m3, 0);
    EXPECT_GT(r.stop_x_km, 100);
    EXPECT_LT(r.evaluations, 1100);
  }
}

TEST(HazardSearch, EveryPathEndsBeyondOneHundredKilometres) {
  struct Case {
    const char* name;
    std::function<float(float, float)> f;
  } cases[] = {
      {"above everywhere on a narrow band", [](float, float y) { return std::fabs(y) < 30 ? 20.0f : 1.0f; }},
      {"above on the whole plane", [](float, float) { return 20.0f; }},
      // After an outward step the concentration is 0: x moves on, y goes
      // back to the axis, and so on for ever unless bounded.
      {"zero after each outward step", [](float, float y) { return y < 5 ? 20.0f : 0.0f; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeField f(c.f);
    const ContourSearchResult r = search_contour(f, steady_search_input(10));
    EXPECT_EQ(r.outcome, ContourOutcome::Beyond100km);
    EXPECT_FLOAT_EQ(r.max_distance, 100);
    EXPECT_LT(f.calls.size(), 200000u);
  }
  // An English station gives the limit in miles.
  ContourSearchInput english = steady_search_input(10);
  english.station_units = 2;
  FakeField f([](float, float y) { return std::fabs(y) < 30 ? 20.0f : 1.0f; });
  EXPECT_NEAR(search_contour(f, english).max_distance, 62.137f, 1e-4f);
}

TEST(HazardSearch, SigmasAreReusedOnlyAtTheSameDistance) {
  // The branch that meets 0 after an outward step moves x on with the
  // outward count kept; the next call is at another x and must not reuse.
  // A widening area (15 m + 100 m per km) with nothing beyond 55 m at 0.4 km.
  FakeField f([](float x, float y) {
    if (x > 1.0f) return 1.0f;
    if (x > 0.35f && x < 0.45f) return y < 55 ? 20.0f : 0.0f;
    return std::fabs(y) < 100 * x + 15 ? 20.0f : 1.0f;
  });
  search_contour(f, steady_search_input(10));
  int reused = 0;
  for (std::size_t k = 1; k < f.calls.size(); ++k) {
    if (!f.calls[k].same) continue;
    ++reused;
    EXPECT_EQ(f.calls[k].x, f.calls[k - 1].x) << k;
  }
  EXPECT_GT(reused, 0);  // outward steps at one x do reuse
  // The call right after the zero branch is the axis of the next x.
  bool seen = false;
  for (std::size_t k = 1; k < f.calls.size(); ++k) {
    if (f.calls[k - 1].x > 0.35f && f.calls[k - 1].x < 0.45f && f.calls[k - 1].y > 0 &&
        f.calls[k].x > f.calls[k - 1].x) {
      seen = true;
      EXPECT_FALSE(f.calls[k].same);
    }
  }
  EXPECT_TRUE(seen);
}

// Records the calls of a real field.
class RecordingField : public ConcentrationField {
 public:
  explicit RecordingField(ConcentrationField& f) : f_(f) {}
  float at(float x_km, float y_m, bool same_distance) override {
    const float c = f_.at(x_km, y_m, same_distance);
    calls.push_back({x_km, y_m, c, same_distance});
    return c;
  }
  struct Call {
    float x, y, c;
    bool same;
  };
  std::vector<Call> calls;

 private:
  ConcentrationField& f_;
};

TEST(HazardSearch, OneKilogramPuffMeetsZeroAfterAnOutwardStepAndStillCloses) {
  // 1 kg puff from 0.5 m, 1 m/s, class F, 1-minute averaging, roughness
  // 0.5 cm, level 1 mg/m3, half a minute after the release (the puff 30 m
  // out, so thin that 10 m off the axis its value is 0).
  CaseRecord r;
  r.pi = 3.141593f;
  r.emission_rate = 4000;  // 1000 g in a quarter minute
  r.release_duration = kInstantaneous;
  r.elapsed_time = 0.5f;
  r.source_diameter = 0.5f;
  r.release_height = 0.5f;
  r.height_of_interest = 2;
  r.wind_speed = 1;
  r.wind_speed_10m = 1;
  r.horizontal_stability = 6;
  r.vertical_stability = 6;
  r.sd_available = 1;
  r.averaging_time = 1;
  r.spill_roughness = 0.5f;
  r.wind_roughness = 0.5f;
  r.inversion_height = kNoInversion;
  const EngineInput input = first_stage_input(r);
  const float scale = plot_scale_from_scan(preliminary_scan_km(input, 1), 1);
  CaseField field(input);
  RecordingField rec(field);
  ContourSearchInput in = steady_search_input(1, scale);
  in.elapsed_time = 0.5f;
  in.release_duration = kInstantaneous;
  in.wind_speed = 1;
  const ContourSearchResult res = search_contour(rec, in);
  EXPECT_EQ(res.outcome, ContourOutcome::Closed);
  EXPECT_LT(res.evaluations, 1000);
  int zero_branches = 0;
  for (std::size_t k = 1; k < rec.calls.size(); ++k) {
    const auto& before = rec.calls[k - 1];
    const auto& now = rec.calls[k];
    if (before.y > 0 && before.c == 0 && now.x > before.x && now.y == 0) {
      ++zero_branches;
      EXPECT_FALSE(now.same);  // new distance, new sigmas
    }
  }
  EXPECT_GE(zero_branches, 1);
}

TEST(HazardSearch, ContoursLongerThanFiveHundredPointsAreKeptWhole) {
  // Constant width: the step stays 0.1 km, so 90 km take about 900 points.
  FakeField f = area([](float) { return 45.0f; }, 90.0f);
  const ContourSearchResult r = search_contour(f, steady_search_input(10));
  ASSERT_EQ(r.outcome, ContourOutcome::Closed);
  EXPECT_GT(r.points.size(), 800u);
  EXPECT_NEAR(r.points.back().x_km, 90, 0.1f);
  EXPECT_FLOAT_EQ(r.points.back().y_m, 0);
  EXPECT_NEAR(r.max_distance, 90, 0.1f);
}

TEST(HazardSearch, FinishedReleaseStartsNearTheCloudTail) {
  // 20 minutes after the end at 2 m/s: the tail is at 20 x 2 x 0.042 km.
  FakeField f([](float x, float y) { return x > 1.5f && x < 2.6f && std::fabs(y) < 25 ? 20.0f : 1.0f; });
  ContourSearchInput in = steady_search_input(10);
  in.elapsed_time = 50;
  in.release_duration = 30;
  search_contour(f, in);
  ASSERT_FALSE(f.calls.empty());
  EXPECT_NEAR(f.calls.front().x, 1.68f, 1e-5f);
}

TEST(HazardSearch, DistanceThatIsNotANumberEndsTheWalk) {
  // A wind speed that overflowed puts the cloud's tail at no number.
  FakeField f([](float x, float) { return x > 0 ? 20.0f : 0.0f; });
  ContourSearchInput in = steady_search_input(10);
  in.elapsed_time = 50;
  in.release_duration = 30;
  in.wind_speed = std::nanf("");
  const ContourSearchResult r = search_contour(f, in);
  EXPECT_EQ(r.outcome, ContourOutcome::NotReached);
  EXPECT_LT(f.calls.size(), 10u);
}

TEST(HazardSearch, PlotScaleFromTheScanDistance) {
  struct Case {
    float scan, units, want;
  } cases[] = {
      {2, 1, 5}, {0.1f, 1, 0.5f}, {105, 1, 200}, {105, 2, 100}, {10, 2, 11}, {0.5f, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scan);
    EXPECT_FLOAT_EQ(plot_scale_from_scan(c.scan, c.units), c.want);
  }
}

}  // namespace
}  // namespace korva
