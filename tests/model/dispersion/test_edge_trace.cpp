// The edge trace after an upwind tip: the tip is recorded as the first point
// but not drawn, and the downwind step rule is applied after each recorded
// edge point once a point has been drawn, so the first edge point keeps the
// step it was reached with.  Checked on a made-up field and, point by point,
// on a real cloud against a walk of the rules written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "model/case/case_record.h"
#include "model/dispersion/hazard_search.h"
#include "model/dispersion/record_input.h"
#include "model/dispersion/steady_search_input.h"

namespace korva {
namespace {

class FunctionField : public ConcentrationField {
 public:
  explicit FunctionField(std::function<float(float, float)> f) : f_(std::move(f)) {}
  float at(float x_km, float y_m, bool) override { return f_(x_km, y_m); }

 private:
  std::function<float(float, float)> f_;
};

// The points the plot is told to draw.
class DrawnPoints : public SearchObserver {
 public:
  struct Drawn {
    int index;
    ContourPoint point;
    float previous_x_km;
  };
  void point_recorded(int index, const ContourPoint& p, float previous_x_km) override {
    drawn.push_back({index, p, previous_x_km});
  }
  std::vector<Drawn> drawn;
};

TEST(EdgeTrace, TipIsNotDrawnAndTheFirstEdgePointKeepsItsStep) {
  // Above 10 from 0.445 km on, widening by 100 m per km; a plot scale of
  // 1 km walks in 0.01 km steps.  Reached at 0.45: tip 0.44, edge points
  // at 0.45 and (the step kept) 0.46; only then does the rule raise the
  // step to its floor of 0.1 km.
  FunctionField f(
      [](float x, float y) { return x > 0.445f && x < 1.2f && std::fabs(y) < 20 + 100 * (x - 0.445f) ? 20.0f : 1.0f; });
  DrawnPoints plot;
  const ContourSearchResult r = search_contour(f, steady_search_input(10, 1), &plot);
  ASSERT_EQ(r.outcome, ContourOutcome::Closed);
  ASSERT_GE(r.points.size(), 5u);
  EXPECT_NEAR(r.points[0].x_km, 0.44f, 1e-5f);
  EXPECT_FLOAT_EQ(r.points[0].y_m, 0);
  EXPECT_NEAR(r.points[1].x_km, 0.45f, 1e-5f);
  EXPECT_NEAR(r.points[2].x_km, 0.46f, 1e-5f);
  EXPECT_NEAR(r.points[3].x_km - r.points[2].x_km, 0.1f, 1e-5f);

  // Drawn: every point but the tip, the first of them from the tip's x.
  ASSERT_EQ(plot.drawn.size(), r.points.size() - 1);
  EXPECT_EQ(plot.drawn.front().index, 2);
  EXPECT_EQ(plot.drawn.front().point, r.points[1]);
  EXPECT_NEAR(plot.drawn.front().previous_x_km, 0.44f, 1e-5f);
  EXPECT_EQ(plot.drawn.back().point, r.points.back());

  // Reached at the first point: no tip, point 1 is drawn and the rule
  // applies from the second edge point on (there is no earlier one).
  FunctionField g([](float x, float y) { return x < 0.6f && std::fabs(y) < 20 + 100 * x ? 20.0f : 1.0f; });
  DrawnPoints first;
  const ContourSearchResult s = search_contour(g, steady_search_input(10, 1), &first);
  ASSERT_EQ(s.outcome, ContourOutcome::Closed);
  ASSERT_GE(s.points.size(), 4u);
  EXPECT_NEAR(s.points[0].x_km, 0.1f, 1e-6f);
  EXPECT_NEAR(s.points[1].x_km, 0.11f, 1e-5f);
  EXPECT_NEAR(s.points[2].x_km, 0.21f, 1e-5f);
  ASSERT_FALSE(first.drawn.empty());
  EXPECT_EQ(first.drawn.front().index, 1);
}

// One traced point and the downwind step in force after it.
struct Traced {
  float x_km, y_m, step_km;
};

// The trace of a level first met downwind of the walk's start, as the
// rules read: tip one step upwind (recorded, not drawn); at each x step out
// from the axis by 10 m while inside, in while outside; an edge point is
// recorded, then (once a point has been drawn) the step rule, then drawn;
// the contour closes on the axis by interpolation.
std::vector<Traced> walk_of_the_rules(ConcentrationField& c, float level, float x, float x_step) {
  constexpr float y_step = 10;
  while (c.at(x, 0, false) < level) x += x_step;
  std::vector<Traced> pts;
  const float tip = std::max(x - x_step, 0.0f);
  pts.push_back({tip, 0, x_step});
  x = tip + x_step;
  int drawn = 0;
  const auto edge = [&](float y_edge) {
    pts.push_back({x, y_edge, 0});
    if (drawn > 0) {
      const std::size_t n = pts.size();
      const float y_prev = pts[n - 2].y_m;
      float s = x_step * (1 + 5 * (y_edge - y_prev) / y_prev);
      if (s < 0.1f) s = 0.1f;
      if (x < 0.1f) s = 0.01f;
      x_step = std::min(s, n <= 10 ? 0.1f : (n <= 20 ? 0.2f : 0.4f));
    }
    ++drawn;
    pts.back().step_km = x_step;
  };
  float y = 0, narrowing = 0, peak = 0;
  int outward = 0;
  for (;;) {
    const float v = c.at(x, y, false);
    if (v <= level) {
      if (outward == 0) {
        y -= y_step;
        if (y <= 0) break;
        narrowing = v;
      } else if (v <= 0) {
        x += x_step;
        y = 0;
      } else {
        edge(y);
        x += x_step;
        outward = 0;
      }
    } else if (narrowing == 0) {
      y += y_step;
      peak = v;
      ++outward;
    } else {
      edge(y + y_step);
      x += x_step;
      y += y_step;
    }
  }
  x -= x_step;
  float v = c.at(x, 0, false);
  while (v >= level) {
    peak = v;
    x += x_step;
    v = c.at(x, 0, false);
  }
  pts.push_back({x - x_step * (level - v) / (peak - v), 0, 0});
  return pts;
}

TEST(EdgeTrace, InstantaneousCloudIsTracedPointByPointAsTheRulesRead) {
  // The record DISPOUT gets for 100 kg of carbon monoxide released at once
  // at station 5 (metric, roughness 100 cm), 7 C, wind 0.8 m/s from 180 at
  // night (stability 6), averaging time 1 min, ten minutes after the
  // release, one level of 5 ppm.
  CaseRecord r;
  r.pi = 3.141593f;
  r.station_units = 1;
  r.emission_rate = 400000;
  r.release_duration = kInstantaneous;
  r.elapsed_time = 10;
  r.wind_speed_10m = 0x1.978956p-1f;  // 0.79597 m/s
  r.horizontal_stability = 6;
  r.vertical_stability = 6;
  r.averaging_time = 1;
  r.spill_roughness = 100;
  r.wind_roughness = 100;
  r.sd_available = 1;
  r.release_height = 0;
  r.height_of_interest = 2;
  r.inversion_height = kNoInversion;
  r.source_diameter = 0x1.7954fp+2f;   // 5.896 m
  const float level = 0x1.807e4cp+2f;  // 5 ppm in mg/m3

  // The cloud's front has come u t 0.06 = 0.478 km: plot scale INT(2 x
  // 0.478 + 1) = 1 km, so the walk steps 0.01 km; it starts near the tail,
  // (t - T) u 0.042 km from the source.
  const float u = r.wind_speed_10m;
  const float front = u * r.elapsed_time * 0.06f;
  ASSERT_FLOAT_EQ(plot_scale_from_scan(front, 1), 1);
  const float start = (r.elapsed_time - r.release_duration) * u * 0.042f;

  CaseField ref_field(first_stage_input(r));
  const std::vector<Traced> want = walk_of_the_rules(ref_field, level, start, 0.01f);

  CaseField field(first_stage_input(r));
  ContourSearchInput in;
  in.level_mg_m3 = level;
  in.lowest_level_mg_m3 = level;
  in.elapsed_time = r.elapsed_time;
  in.release_duration = r.release_duration;
  in.wind_speed = u;
  in.station_units = 1;
  in.plot_scale = 1;
  const ContourSearchResult got = search_contour(field, in);
  ASSERT_EQ(got.outcome, ContourOutcome::Closed);
  ASSERT_EQ(got.points.size(), want.size());
  ASSERT_GE(want.size(), 5u);
  for (std::size_t j = 0; j < want.size(); ++j) {
    SCOPED_TRACE(::testing::Message() << "point " << j + 1 << " at " << want[j].x_km << " km");
    EXPECT_NEAR(got.points[j].x_km, want[j].x_km, 1e-6f);
    EXPECT_FLOAT_EQ(got.points[j].y_m, want[j].y_m);
    // The step after a point is where the next one lies (no column of this
    // trace is skipped), up to the last edge point.
    if (j + 2 < want.size()) {
      EXPECT_NEAR(got.points[j + 1].x_km - got.points[j].x_km, want[j].step_km, 1e-5f);
    }
  }
  // The first edge point keeps the walk's 0.01 km step.
  EXPECT_NEAR(want[1].step_km, 0.01f, 1e-7f);
  EXPECT_NEAR(got.max_distance, want.back().x_km, 1e-6f);
  // The real cloud (centre 0.478 km): the contour reaches beyond 0.6 km.
  EXPECT_GT(got.max_distance, 0.6f);
}

}  // namespace
}  // namespace korva
