// The corridor plot drawn on the test console: frame, traced points,
// corridor, and the SVG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "session/session.h"
#include "output/plot/corridor_plot.h"
#include "support/test_console.h"
#include "support/records.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::ScratchDir;

constexpr float kPi = 3.141593f;

struct Plot {
  explicit Plot(float graphics_code, float monitor_code = 1) : session(con, dir.settings()) {
    CaseRecord& r = session.record;
    r.graphics_code = graphics_code;
    r.monitor_code = monitor_code;
    testing::set_stage_start(r);
    r.station_units = 1;
    r.wind_direction = 270;
    r.source_diameter = 10;
    r.chemical_name = "CHLORINE";
    r.station_name = "RIVER WORKS";
    r.release_date = "06-15-1992";
    r.release_time = "1430";
    r.output_route = 1;
    con.set_graphics_mode(graphics_code == 1);
  }
  std::string text_at(int row, int column, std::size_t n) const {
    return con.row_text(row).substr(static_cast<std::size_t>(column - 1), n);
  }
  std::size_t count(Primitive::Kind kind) const {
    const auto& p = con.canvas().primitives();
    return static_cast<std::size_t>(
        std::count_if(p.begin(), p.end(), [&](const Primitive& q) { return q.kind == kind; }));
  }

  ScratchDir dir;
  TestConsole con;
  Session session;
  CorridorPlot plot{session};
};

bool has_line(const Canvas& c, float x1, float y1, float x2, float y2, float tol = 0.02f) {
  for (const Primitive& p : c.primitives()) {
    if (p.kind != Primitive::Kind::Line) continue;
    if (std::fabs(p.x1 - x1) < tol && std::fabs(p.y1 - y1) < tol && std::fabs(p.x2 - x2) < tol &&
        std::fabs(p.y2 - y2) < tol)
      return true;
  }
  return false;
}

TEST(PlotFrame, EgaColourScreenHasCirclesTicksAxesLabelsAndHeader) {
  Plot p(1);
  p.plot.draw_frame(5, false);
  const Canvas& c = p.con.canvas();
  EXPECT_TRUE(p.con.graphics_mode());
  EXPECT_EQ(c.height(), 350);
  EXPECT_EQ(c.background(), 1);  // blue for a colour monitor
  // Two circles and 36 ticks on each, two horizontal axes and one vertical.
  ASSERT_EQ(p.count(Primitive::Kind::Arc), 2u);
  EXPECT_FLOAT_EQ(c.primitives()[0].radius, 83);
  EXPECT_FLOAT_EQ(c.primitives()[1].radius, 166);
  EXPECT_FLOAT_EQ(c.primitives()[1].aspect, 0.72f);
  EXPECT_TRUE(c.primitives()[1].full);
  EXPECT_EQ(p.count(Primitive::Kind::Line), 72u + 3u);
  // Tick at 0 deg of the outer circle: 161 to 171 px right of the centre.
  EXPECT_TRUE(has_line(c, 316 + 161, 160, 316 + 171, 160));
  // Tick at 90 deg of the inner circle: 78 to 88 px times the aspect below.
  EXPECT_TRUE(has_line(c, 316, 160 + 78 * 0.72f, 316, 160 + 88 * 0.72f, 0.01f));
  EXPECT_TRUE(has_line(c, 316, 30, 316, 300));
  EXPECT_TRUE(has_line(c, 141, 160, 491, 160));
  // Circles in the prompt colour, axes and labels in the text colour.
  EXPECT_EQ(c.primitives()[0].colour, 15);
  EXPECT_EQ(c.primitives().back().colour, 14);
  EXPECT_EQ(p.text_at(6, 23, 5), " 5 km");
  EXPECT_EQ(p.text_at(9, 31, 7), " 2.5 km");
  EXPECT_EQ(p.con.cell(6, 24).fg, 14);
  EXPECT_EQ(p.text_at(2, 40, 1), "N");
  EXPECT_EQ(p.text_at(22, 40, 1), "S");
  EXPECT_EQ(p.text_at(12, 17, 1), "W");
  EXPECT_EQ(p.text_at(12, 63, 1), "E");
  EXPECT_EQ(p.text_at(2, 4, 8), "CHLORINE");
  EXPECT_EQ(p.text_at(4, 1, 14), "   RIVER WORKS");
  EXPECT_EQ(p.text_at(5, 1, 19), "   DATE: 06-15-1992");
  EXPECT_EQ(p.text_at(6, 1, 17), "   TIME: 1430 LST");
}

TEST(PlotFrame, PrinterLayoutIsWhiteOnBlackWithoutHeader) {
  Plot p(1);
  p.session.record.station_units = 2;
  p.plot.draw_frame(4, true);
  const Canvas& c = p.con.canvas();
  EXPECT_EQ(c.background(), 0);
  EXPECT_FLOAT_EQ(p.plot.placement().aspect, 0.45f);
  EXPECT_FLOAT_EQ(c.primitives()[1].aspect, 0.45f);
  EXPECT_TRUE(has_line(c, 316, 56, 316, 264));
  EXPECT_TRUE(has_line(c, 130, 160, 500, 160));
  EXPECT_FALSE(has_line(c, 141, 160, 491, 160));
  for (const Primitive& q : c.primitives()) EXPECT_EQ(q.colour, 15);
  EXPECT_EQ(p.text_at(8, 22, 5), " 4 mi");
  EXPECT_EQ(p.text_at(10, 31, 5), " 2 mi");
  EXPECT_EQ(p.text_at(5, 40, 1), "N");
  EXPECT_EQ(p.text_at(19, 40, 1), "S");
  EXPECT_EQ(p.text_at(2, 40, 1), " ");
  EXPECT_EQ(p.con.row_text(2).find("CHLORINE"), std::string::npos);
}

TEST(PlotFrame, CgaScreenIsLowerAndFlatter) {
  Plot p(0);
  p.plot.draw_frame(5, false);
  const Canvas& c = p.con.canvas();
  EXPECT_TRUE(p.con.graphics_mode());
  EXPECT_EQ(c.height(), 200);
  EXPECT_TRUE(c.monochrome());
  EXPECT_NEAR(c.primitives()[0].y1, 91.2f, 1e-4f);
  EXPECT_FLOAT_EQ(c.primitives()[0].aspect, 0.45f);
  EXPECT_TRUE(has_line(c, 316, 16, 316, 171));
}

TEST(PlotFrame, WithoutGraphicsOnlyTheHeaderAndPleaseWait) {
  Plot p(2);
  p.plot.draw_frame(5, false);
  EXPECT_FALSE(p.con.graphics_mode());
  EXPECT_TRUE(p.con.canvas().empty());
  EXPECT_EQ(p.text_at(2, 4, 8), "CHLORINE");
  EXPECT_EQ(p.text_at(9, 2, 11), "PLEASE WAIT");
  EXPECT_EQ(p.text_at(12, 17, 1), " ");
  // The placement is still set for the computations.
  EXPECT_FLOAT_EQ(p.plot.placement().aspect, 1);
  EXPECT_NEAR(p.plot.placement().pixel_scale, 5 * 6.1f, 1e-4f);
  EXPECT_FALSE(p.plot.finish().has_value());
  EXPECT_FALSE(p.dir.exists("PLOT.SVG"));
}

TEST(PlotContour, PointsAfterTheTipStartOnTheAxisAndTheClosingPointSetsTheDistance) {
  Plot p(1);
  p.plot.draw_frame(1, false);
  const std::size_t frame_lines = p.con.canvas().primitives().size();
  // Tip (0.1 km, 0) is recorded, not drawn; drawing starts at point 2.
  EXPECT_FALSE(p.plot.draw_point(2, 0.2f, 20, 0.1f).has_value());
  EXPECT_EQ(p.plot.first_drawn_index(), 2);
  EXPECT_EQ(p.plot.drawn_points(), 1);
  const auto& prims = p.con.canvas().primitives();
  ASSERT_EQ(prims.size(), frame_lines + 2);
  // From the tip on the axis (100 m: 316 + 16.393) to the two edge points.
  const float tip_x = 316 + 100 / 6.1f;
  EXPECT_TRUE(has_line(p.con.canvas(), tip_x, 160, 316 + 200 / 6.1f, 160 - 20 * 0.72f / 6.1f));
  EXPECT_TRUE(has_line(p.con.canvas(), tip_x, 160, 316 + 200 / 6.1f, 160 + 20 * 0.72f / 6.1f));
  EXPECT_EQ(prims.back().colour, 12);  // warning colour on the screen
  // The width reference keeps three times the half-width that set it.
  EXPECT_FLOAT_EQ(p.plot.width_ref_y(), 60);
  EXPECT_FLOAT_EQ(p.plot.width_ref_x(), 200);
  EXPECT_FALSE(p.plot.draw_point(3, 0.3f, 50, 0.2f).has_value());
  EXPECT_FLOAT_EQ(p.plot.width_ref_y(), 60);  // 50 < 60
  EXPECT_FALSE(p.plot.draw_point(4, 0.4f, 60, 0.3f).has_value());
  EXPECT_FLOAT_EQ(p.plot.width_ref_y(), 180);
  EXPECT_FLOAT_EQ(p.plot.width_ref_x(), 400);
  // Edges continue from the previous edge points.
  EXPECT_TRUE(
      has_line(p.con.canvas(), 316 + 300 / 6.1f, 160 - 50 * 0.72f / 6.1f, 316 + 400 / 6.1f, 160 - 60 * 0.72f / 6.1f));
  const std::optional<float> end = p.plot.draw_point(5, 0.75f, 0, 0.4f);
  ASSERT_TRUE(end.has_value());
  EXPECT_NEAR(*end, 0.75f, 1e-6f);
  EXPECT_EQ(p.plot.drawn_points(), 4);
  p.plot.start_contour();
  EXPECT_EQ(p.plot.drawn_points(), 0);
  EXPECT_FLOAT_EQ(p.plot.width_ref_y(), 0);
}

TEST(PlotContour, FirstPointStartsFromTheEndsOfTheSource) {
  Plot p(1);
  p.session.record.station_units = 2;  // English: closing distance in miles
  p.plot.draw_frame(1, true);
  p.plot.draw_point(1, 0.1f, 30, 0);
  const float px = 9.817608f;
  EXPECT_TRUE(has_line(p.con.canvas(), 316, 160 - 5 * 0.45f / px, 316 + 100 / px, 160 - 30 * 0.45f / px));
  EXPECT_TRUE(has_line(p.con.canvas(), 316, 160 + 5 * 0.45f / px, 316 + 100 / px, 160 + 30 * 0.45f / px));
  EXPECT_EQ(p.con.canvas().primitives().back().colour, 15);  // prompt colour when printing
  const std::optional<float> end = p.plot.draw_point(2, 1.609f, 0, 0.1f);
  ASSERT_TRUE(end.has_value());
  EXPECT_NEAR(*end, 1.0f, 1e-5f);  // 1609 m is one mile
}

TEST(PlotContour, WithoutGraphicsNothingIsDrawnButTheValuesAreKept) {
  Plot p(2);
  p.plot.draw_frame(1, false);
  p.plot.draw_point(1, 0.1f, 30, 0);
  const std::optional<float> end = p.plot.draw_point(2, 0.5f, 0, 0.1f);
  EXPECT_TRUE(p.con.canvas().empty());
  ASSERT_TRUE(end.has_value());
  EXPECT_NEAR(*end, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(p.plot.width_ref_y(), 90);
  p.plot.draw_corridor(1.0f, 50);
  EXPECT_TRUE(p.con.canvas().empty());
  EXPECT_EQ(p.con.foreground(), 12);  // the length lines come in the warning colour
}

TEST(PlotCorridor, SectorAndCircleAreDrawnAroundTheCentre) {
  Plot p(1);
  p.plot.draw_frame(1, false);
  p.plot.draw_point(1, 0.5f, 300, 0);  // wide near part: ref (500 m, 900 m)
  const std::size_t before = p.con.canvas().primitives().size();
  p.plot.draw_corridor(1.0f, 100);
  const auto& prims = p.con.canvas().primitives();
  ASSERT_EQ(prims.size(), before + 5);  // four edges through W+ and W-, one arc
  const Primitive& arc = prims.back();
  EXPECT_EQ(arc.kind, Primitive::Kind::Arc);
  EXPECT_FALSE(arc.full);
  EXPECT_FLOAT_EQ(arc.radius, 100);
  EXPECT_EQ(arc.colour, 12);
  EXPECT_EQ(p.con.foreground(), 14);  // then the text colour for the length lines

  Plot calm(1);
  calm.plot.draw_frame(1, false);
  const std::size_t frame = calm.con.canvas().primitives().size();
  calm.plot.draw_corridor(2 * kPi, 60);
  ASSERT_EQ(calm.con.canvas().primitives().size(), frame + 1);
  EXPECT_TRUE(calm.con.canvas().primitives().back().full);
}

// A small checker of well-formed XML: balanced tags, quoted attributes,
// escaped text.
bool well_formed(const std::string& s, std::string& why) {
  std::vector<std::string> open;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      const std::size_t end = s.find('>', i);
      if (end == std::string::npos) return why = "unclosed tag", false;
      std::string tag = s.substr(i + 1, end - i - 1);
      i = end + 1;
      if (tag.starts_with("?")) continue;
      if (std::count(tag.begin(), tag.end(), '"') % 2 != 0) return why = "quote in " + tag, false;
      if (tag.starts_with("/")) {
        if (open.empty() || open.back() != tag.substr(1)) return why = "mismatched " + tag, false;
        open.pop_back();
        continue;
      }
      const bool self = tag.ends_with("/");
      const std::string name = tag.substr(0, tag.find_first_of(" /"));
      if (!self) open.push_back(name);
    } else if (s[i] == '&') {
      const std::size_t semi = s.find(';', i);
      const std::string ent = s.substr(i, semi == std::string::npos ? 1 : semi - i + 1);
      if (ent != "&amp;" && ent != "&lt;" && ent != "&gt;" && ent != "&quot;") return why = "bad entity", false;
      ++i;
    } else {
      ++i;
    }
  }
  if (!open.empty()) return why = "unclosed " + open.back(), false;
  return true;
}

std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(PlotFiles, FinishedPlotIsWrittenAsSvgWithTheScreenText) {
  Plot p(1);
  p.session.record.chemical_name = "A&B <MIX>";
  p.plot.draw_frame(2, false);
  p.plot.draw_point(1, 0.1f, 20, 0);
  p.plot.draw_point(2, 0.3f, 0, 0.1f);
  p.plot.draw_corridor(1.2f, 90);
  const std::optional<std::filesystem::path> file = p.plot.finish();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->filename(), "PLOT.SVG");
  const std::string svg = p.dir.read("PLOT.SVG");
  std::string why;
  EXPECT_TRUE(well_formed(svg, why)) << why;
  EXPECT_NE(svg.find("width=\"640\" height=\"350\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#0000AA\""), std::string::npos);  // blue background
  EXPECT_EQ(occurrences(svg, "<ellipse"), 2u);
  EXPECT_EQ(occurrences(svg, "<path"), 1u);                  // the corridor arc
  EXPECT_EQ(occurrences(svg, "<line"), 75u + 2u + 2u + 4u);  // frame, two points, bent sector
  EXPECT_NE(svg.find(">A&amp;B &lt;MIX&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find(">TIME: 1430 LST</text>"), std::string::npos);
  EXPECT_NE(svg.find(">N</text>"), std::string::npos);
  EXPECT_FALSE(p.dir.exists("PLOT.SVG.part"));
}

TEST(PlotFiles, EachPrintoutTakesTheNextFreeNumberAndIsNotedInThePrintFile) {
  Plot p(1);
  p.dir.write("PLOT1.SVG", "kept");
  p.plot.draw_frame(2, true);
  EXPECT_EQ(p.plot.save_printout(), std::optional<std::string>("PLOT2.SVG"));
  EXPECT_EQ(p.plot.save_printout(), std::optional<std::string>("PLOT3.SVG"));
  EXPECT_EQ(p.dir.read("PLOT1.SVG"), "kept");
  const std::string svg = p.dir.read("PLOT3.SVG");
  std::string why;
  EXPECT_TRUE(well_formed(svg, why)) << why;
  EXPECT_NE(svg.find("fill=\"#000000\""), std::string::npos);  // black for the printer
  const std::vector<std::string> printed = testing::crlf_lines(p.dir.read("PRINTER.TXT"));
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_NE(printed[0].find("PLOT2.SVG"), std::string::npos);
  EXPECT_NE(printed[1].find("PLOT3.SVG"), std::string::npos);
}

TEST(PlotFiles, ADumpThatCannotBeWrittenIsNotedAsMissingAndEndsTheRun) {
  Plot p(1);
  p.session.settings.work_dir = p.dir.file("no such folder");
  p.plot.draw_frame(2, true);
  try {
    p.plot.save_printout();
    ADD_FAILURE() << "no error";
  } catch (const OutputError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("THE PLOT IMAGE PLOT1.SVG CANNOT BE WRITTEN: ", 0), 0u) << e.what();
  }
  const std::vector<std::string> printed = testing::crlf_lines(p.dir.read("PRINTER.TXT"));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "SCREEN DUMP OF THE PLUME PLOT COULD NOT BE WRITTEN: PLOT1.SVG");
}

}  // namespace
}  // namespace korva
