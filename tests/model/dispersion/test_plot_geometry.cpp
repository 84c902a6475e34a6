// Placement of plot points and the corridor shape.  Expected pixels are
// worked by hand from the placement rule: centre (316, 160), 6.1 m per pixel
// per km of plot scale (metric), aspect 0.72 on the 640 x 350 screen.
#include <gtest/gtest.h>

#include <cmath>

#include "model/dispersion/plot_geometry.h"

namespace korva {
namespace {

constexpr float kPi = 3.141593f;
constexpr float kPx = 0.02f;  // pixels, single precision

TEST(PlotGeometry, DownwindDirectionAndPlacementOfOneKilometre) {
  // 1000 m at scale 1 km is 1000 / 6.1 = 163.934 px from the centre.
  struct Case {
    float wind_from;
    float direction_deg;
    float x, y;
  };
  const Case cases[] = {
      {270, 360, 316 + 163.934f, 160},                   // from the west: east
      {0, 270, 316, 160 + 163.934f * 0.72f},             // from the north: down
      {200, 70, 316 + 56.069f, 160 - 154.046f * 0.72f},  // cos 70 = .34202, sin 70 = .93969
      {180, 90, 316, 160 - 163.934f * 0.72f},            // from the south: up
      {90, 180, 316 - 163.934f, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wind_from);
    EXPECT_NEAR(plot_direction_degrees(c.wind_from), c.direction_deg, 1e-4f);
    const PlotPlacement p = plot_placement(1, false, 1, 1, c.wind_from, kPi);
    const PixelPoint pt = place(p, 1000, 0);
    EXPECT_NEAR(pt.x, c.x, kPx);
    EXPECT_NEAR(pt.y, c.y, kPx);
  }
}

TEST(PlotGeometry, CrosswindOffsetGoesToTheLeftOfTheDownwindAxis) {
  // Plume to the east: +y (left of the axis) is north, up on the screen.
  const PlotPlacement p = plot_placement(1, false, 1, 1, 270, kPi);
  const PixelPoint left = place(p, 0, 100);
  const PixelPoint right = place(p, 0, -100);
  EXPECT_NEAR(left.x, 316, kPx);
  EXPECT_NEAR(left.y, 160 - 100 * 0.72f / 6.1f, kPx);  // 148.197
  EXPECT_NEAR(right.y, 160 + 100 * 0.72f / 6.1f, kPx);
}

TEST(PlotGeometry, CentreAspectAndScaleOfEachScreen) {
  struct Case {
    float graphics_code;
    bool printout;
    float units;
    float center_y, aspect, metres_per_px;
  };
  const Case cases[] = {
      {1, false, 1, 160, 0.72f, 2 * 6.1f},
      {1, true, 1, 160, 0.45f, 2 * 6.1f},           // printer layout is flatter
      {0, false, 1, 160 * 0.57f, 0.45f, 2 * 6.1f},  // 640 x 200
      {0, true, 2, 160 * 0.57f, 0.45f, 2 * 9.817608f},
      {2, false, 2, 160, 1, 2 * 9.817608f},  // no graphics: values only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graphics_code * 10 + (c.printout ? 1 : 0));
    const PlotPlacement p = plot_placement(c.graphics_code, c.printout, c.units, 2, 270, kPi);
    EXPECT_FLOAT_EQ(p.center_x, 316);
    EXPECT_NEAR(p.center_y, c.center_y, 1e-4f);
    EXPECT_FLOAT_EQ(p.aspect, c.aspect);
    EXPECT_NEAR(p.pixel_scale, c.metres_per_px, 1e-4f);
  }
  EXPECT_EQ(screen_height(1), 350);
  EXPECT_EQ(screen_height(0), 200);
  EXPECT_EQ(screen_height(2), 0);
}

TEST(PlotGeometry, OuterCircleStandsForThePlotScale) {
  // 166 px times the metres per pixel is about one plot scale: 1013 m per
  // km, 1630 m per mile.
  const PlotPlacement km = plot_placement(1, false, 1, 3, 270, kPi);
  const PlotPlacement mi = plot_placement(1, false, 2, 3, 270, kPi);
  EXPECT_NEAR(166 * km.pixel_scale / 3000, 1.0f, 0.02f);
  EXPECT_NEAR(166 * mi.pixel_scale / (3 * 1609.0f), 1.0f, 0.02f);
}

TEST(PlotGeometry, ArcOfTheCorridorPassesZeroDegrees) {
  // Wind from 280: downwind 350 deg; a 40 deg corridor runs from 330 through 0 to 10.
  const PlotPlacement p = plot_placement(1, false, 1, 1, 280, kPi);
  EXPECT_NEAR(p.direction, 350 * kPi / 180, 1e-5f);
  const CorridorShape s = corridor_shape(p, 40 * kPi / 180, 100, 0, 0, kPi);
  EXPECT_NEAR(s.arc_start, 330 * kPi / 180, 1e-4f);
  EXPECT_NEAR(s.arc_end, 10 * kPi / 180, 1e-4f);
  // Wind from 260 (downwind 10 deg): the start wraps below 0 to 350.
  const PlotPlacement q = plot_placement(1, false, 1, 1, 260, kPi);
  const CorridorShape t = corridor_shape(q, 40 * kPi / 180, 100, 0, 0, kPi);
  EXPECT_NEAR(t.arc_start, 350 * kPi / 180, 1e-4f);
  EXPECT_NEAR(t.arc_end, 30 * kPi / 180, 1e-4f);
}

TEST(PlotGeometry, SectorEdgesWithAndWithoutTheWidthPoints) {
  const PlotPlacement p = plot_placement(1, false, 1, 1, 270, kPi);
  const PixelPoint centre{316, 160};
  // Half angle 0.5 rad, radius 100 px: E+ = (316 + 100 cos .5, 160 - 100 sin .5 * .72).
  const PixelPoint e_plus{316 + 87.758f, 160 - 47.943f * 0.72f};
  struct Case {
    float angle, ref_x, ref_y;
    bool bends;
  };
  const Case cases[] = {
      {1.0f, 1000, 500, true},                             // near part wide: 500 / 1000 > 0.4
      {1.0f, 1000, 400, false},                            // exactly 0.4 does not bend
      {1.0f, 1000, 300, false}, {2.0f, 1000, 900, false},  // wider than 1.6 rad: always straight edges
      {1.0f, 0, 0, false},                                 // no point set the reference
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref_y);
    const CorridorShape s = corridor_shape(p, c.angle, 100, c.ref_x, c.ref_y, kPi);
    EXPECT_EQ(s.uses_width_points, c.bends);
    ASSERT_EQ(s.lines.size(), c.bends ? 4u : 2u);
    EXPECT_EQ(s.lines[0].from, centre);
    if (c.bends) {
      const PixelPoint w_plus = place(p, c.ref_x, c.ref_y);
      EXPECT_NEAR(s.lines[0].to.x, 316 + c.ref_x / 6.1f, kPx);
      EXPECT_EQ(s.lines[1].from, w_plus);
      EXPECT_NEAR(s.lines[1].to.x, e_plus.x, kPx);
      EXPECT_NEAR(s.lines[1].to.y, e_plus.y, kPx);
      EXPECT_NEAR(s.lines[3].to.y, 160 + 47.943f * 0.72f, kPx);  // E- mirrored
    } else if (c.angle == 1.0f) {
      EXPECT_NEAR(s.lines[0].to.x, e_plus.x, kPx);
      EXPECT_NEAR(s.lines[0].to.y, e_plus.y, kPx);
      EXPECT_NEAR(s.lines[1].to.y, 160 + 47.943f * 0.72f, kPx);
    }
  }
}

TEST(PlotGeometry, FullTurnIsACircleWithoutEdges) {
  // A calm wind gives a 360 deg corridor: the arc runs 0 to 2 pi, no edge lines.
  const PlotPlacement p = plot_placement(1, false, 1, 1, 200, kPi);
  const CorridorShape s = corridor_shape(p, 2 * kPi, 80, 1000, 900, kPi);
  EXPECT_TRUE(s.lines.empty());
  EXPECT_FLOAT_EQ(s.arc_start, 0);
  EXPECT_NEAR(s.arc_end, 2 * kPi, 1e-5f);
  EXPECT_FLOAT_EQ(s.radius, 80);
}

}  // namespace
}  // namespace korva
