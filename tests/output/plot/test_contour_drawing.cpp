// The outline other outputs take for a contour and a corridor is the one the
// plot draws: every line the plot puts on the screen for a traced contour is
// an edge of contour_drawing, placed as the plot places points, and the
// corridor's straight lines run through the points corridor_edges gives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "session/session.h"
#include "output/plot/corridor_plot.h"
#include "model/dispersion/plot_geometry.h"
#include "support/test_console.h"
#include "support/records.h"
#include "support/test_support.h"

namespace korva {
namespace {

constexpr float kPi = 3.141593f;

struct Screen {
  Screen() : session(con, dir.settings()) {
    CaseRecord& r = session.record;
    r.graphics_code = 1;
    r.monitor_code = 1;
    testing::set_stage_start(r);
    r.station_units = 1;
    r.wind_direction = 200;  // the plume to 20 deg: no edge lies along a pixel axis
    r.source_diameter = 12;
    con.set_graphics_mode(true);
    plot.draw_frame(2, false);
  }
  // The lines drawn after the frame.
  std::vector<Primitive> lines_since(std::size_t first) const {
    std::vector<Primitive> out;
    const auto& all = con.canvas().primitives();
    for (std::size_t i = first; i < all.size(); ++i)
      if (all[i].kind == Primitive::Kind::Line) out.push_back(all[i]);
    return out;
  }

  testing::ScratchDir dir;
  TestConsole con;
  Session session;
  CorridorPlot plot{session};
};

bool near(PixelPoint a, float x, float y) { return std::fabs(a.x - x) < 1e-3f && std::fabs(a.y - y) < 1e-3f; }

// Whether the outline, placed on the screen, has the segment from a to b
// as one of its edges (either way round).
bool outline_has(const std::vector<MetrePoint>& outline, const PlotPlacement& p, const Primitive& line) {
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PixelPoint a = place(p, outline[i].x_m, outline[i].y_m);
    const PixelPoint b = place(p, outline[(i + 1) % n].x_m, outline[(i + 1) % n].y_m);
    if ((near(a, line.x1, line.y1) && near(b, line.x2, line.y2)) ||
        (near(b, line.x1, line.y1) && near(a, line.x2, line.y2)))
      return true;
  }
  return false;
}

TEST(ContourDrawing, IsTheOutlineThePlotDrawsFromTheSourceOrFromTheTip) {
  const std::vector<ContourPoint> traced = {{0.1f, 30}, {0.2f, 45}, {0.3f, 50}, {0.5f, 35}, {0.7f, 0}};
  const std::vector<ContourPoint> with_tip = {{0.2f, 0}, {0.3f, 20}, {0.4f, 25}, {0.6f, 0}};
  struct Case {
    const char* what;
    const std::vector<ContourPoint>* points;
    int first_drawn;
  };
  for (const Case& c : {Case{"traced from the first point", &traced, 1}, Case{"tip drawn", &with_tip, 1},
                        Case{"tip not drawn", &with_tip, 2}}) {
    SCOPED_TRACE(c.what);
    Screen s;
    s.plot.start_contour();
    const std::size_t before = s.con.canvas().primitives().size();
    const auto& pts = *c.points;
    for (std::size_t j = static_cast<std::size_t>(c.first_drawn - 1); j < pts.size(); ++j) {
      const float previous_x = j > 0 ? pts[j - 1].x_km : pts[j].x_km;
      s.plot.draw_point(static_cast<int>(j) + 1, pts[j].x_km, pts[j].y_m, previous_x);
    }
    const std::vector<Primitive> lines = s.lines_since(before);
    const std::vector<MetrePoint> outline = contour_drawing(pts, c.first_drawn, 12);
    ASSERT_EQ(lines.size(), 2 * (pts.size() - static_cast<std::size_t>(c.first_drawn) + 1));
    for (const Primitive& l : lines) EXPECT_TRUE(outline_has(outline, s.plot.placement(), l));
    // The outline's own edges are those lines, the source segment (or the
    // point where it starts on the axis) and the closing point's join.
    EXPECT_EQ(outline.size(), lines.size() + 2);
    if (c.first_drawn == 1) {
      EXPECT_EQ(outline.front(), (MetrePoint{0, 6}));
      EXPECT_EQ(outline.back(), (MetrePoint{0, -6}));
    } else {
      EXPECT_EQ(outline.front(), (MetrePoint{200, 0}));
      EXPECT_EQ(outline.back(), (MetrePoint{200, 0}));
    }
  }
}

TEST(ContourDrawing, TheCorridorLinesRunThroughItsEdgePoints) {
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    Screen s;
    s.plot.start_contour();
    // A near part 3 x 45 m wide at 100 m (wide), or 3 x 10 m (narrow).
    s.plot.draw_point(1, 0.1f, wide ? 45.0f : 10.0f, 0.1f);
    s.plot.draw_point(2, 0.3f, 0, 0.1f);
    const std::size_t before = s.con.canvas().primitives().size();
    const float angle = 60 * kPi / 180;
    const float radius = 50;
    s.plot.draw_corridor(angle, radius);
    const std::vector<Primitive> lines = s.lines_since(before);
    const PlotPlacement& p = s.plot.placement();
    const CorridorEdges e = corridor_edges(angle, radius * p.pixel_scale, s.plot.width_ref_x(), s.plot.width_ref_y());
    EXPECT_EQ(e.bends, wide);
    const auto px = [&](MetrePoint m) { return place(p, m.x_m, m.y_m); };
    std::vector<PixelPoint> expected_ends = {px(e.e_left), px(e.e_right)};
    if (wide) {
      EXPECT_EQ(e.w_left, (MetrePoint{100, 135}));
      expected_ends.push_back(px(e.w_left));
      expected_ends.push_back(px(e.w_right));
    }
    ASSERT_EQ(lines.size(), wide ? 4u : 2u);
    for (const PixelPoint& end : expected_ends) {
      bool found = false;
      for (const Primitive& l : lines) found = found || near(end, l.x2, l.y2) || near(end, l.x1, l.y1);
      EXPECT_TRUE(found) << end.x << " " << end.y;
    }
  }
}

}  // namespace
}  // namespace korva
