// The corridor plot of whole hazard computations: the dispersion stage runs
// on a continuous spill with three contours, and the images it leaves
// (PLOT.SVG, PLOT1.SVG, ...) are read back and checked against the
// distances the report gives and the geometry worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "session/session.h"
#include "dialogues/dispersion/dispout.h"
#include "support/test_console.h"
#include "support/records.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::ScratchDir;

constexpr double kDeg = 3.14159265358979 / 180;

// One element of an SVG written by the plot: its name, attributes and text.
struct Element {
  std::string name;
  std::map<std::string, std::string> attr;
  std::string text;
  double num(const std::string& key) const {
    const auto it = attr.find(key);
    return it == attr.end() ? NAN : std::atof(it->second.c_str());
  }
  std::string get(const std::string& key) const {
    const auto it = attr.find(key);
    return it == attr.end() ? "" : it->second;
  }
};

std::string unescaped(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},
                                                          {"&gt;", ">"},
                                                          {"&quot;", "\""},
                                                          {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::string(from).size(), to);
  return s;
}

std::vector<Element> elements(const std::string& svg) {
  std::vector<Element> out;
  for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    const std::size_t end = svg.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = svg.substr(at + 1, end - at - 1);
    if (tag.empty() || tag[0] == '/' || tag[0] == '?') continue;
    Element e;
    e.name = tag.substr(0, tag.find_first_of(" /"));
    for (std::size_t eq = tag.find("=\""); eq != std::string::npos; eq = tag.find("=\"", eq + 2)) {
      const std::size_t key_start = tag.rfind(' ', eq) + 1;
      const std::size_t value_end = tag.find('"', eq + 2);
      e.attr[tag.substr(key_start, eq - key_start)] = tag.substr(eq + 2, value_end - eq - 2);
    }
    if (e.name == "text") e.text = unescaped(svg.substr(end + 1, svg.find("</text>", end) - end - 1));
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<Element> named(const std::vector<Element>& all, const std::string& name, const std::string& colour = "") {
  std::vector<Element> out;
  for (const Element& e : all) {
    if (e.name != name) continue;
    if (!colour.empty() && e.get(name == "text" ? "fill" : "stroke") != colour) continue;
    out.push_back(e);
  }
  return out;
}

bool has_text(const std::vector<Element>& all, const std::string& text) {
  for (const Element& e : named(all, "text"))
    if (e.text == text) return true;
  return false;
}

// The points where both edges of a contour meet on the axis: the ends shared
// by two contour lines, in the order drawn.
std::vector<std::pair<double, double>> closing_points(const std::vector<Element>& lines) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    const Element& a = lines[k];
    const Element& b = lines[k + 1];
    if (a.get("x2") == b.get("x2") && a.get("y2") == b.get("y2")) out.emplace_back(a.num("x2"), a.num("y2"));
  }
  return out;
}

// Distance in the report line "THE MAXIMUM DISTANCE FOR <c> MG/M3 IS <d> KM"
// (or M), in km.
double reported_km(const std::vector<std::string>& report, const std::string& level) {
  const std::string head = "THE MAXIMUM DISTANCE FOR " + level + " MG/M3 IS ";
  for (const std::string& line : report) {
    if (!line.starts_with(head)) continue;
    const double v = std::atof(line.c_str() + head.size());
    return line.ends_with(" KM") ? v : v / 1000;
  }
  return NAN;
}

// DISPOUT entered with the record of a continuous chlorine spill, a wind of
// 3 m/s from 250 degrees (the plume points to bearing 70: 20 degrees above
// east on the screen), class D, on an EGA screen with a colour monitor.
struct PlotCase {
  explicit PlotCase(float output_route, std::vector<std::string> answers)
      : console(std::move(answers)), session(console, dir.settings()) {
    CaseRecord& r = session.record;
    r.output_route = output_route;
    r.report_file_open = 1;
    r.station_units = 1;
    r.release_type = 1;
    r.chemical_number = 3;
    r.chemical_name = "CHLORINE";
    r.station_name = "RIVER WORKS";
    r.release_date = "06-15-1992";
    r.release_time = "1430";
    r.ppm_per_mg_m3 = 0.345f;
    r.molecular_weight = 70.9f;
    r.stel_ppm = 1;
    r.stel_mg_m3 = 2.9f;
    r.twa_ppm = 0.5f;
    r.twa_mg_m3 = 1.5f;
    testing::set_steady_release(r);
    r.source_diameter = 5;
    r.height_of_interest = 2;
    r.wind_speed = 3;
    r.wind_speed_10m = 3;
    r.wind_direction = 250;
    testing::set_class_d(r);  // DISPOUT asks the averaging time anew
    testing::set_stage_start(r);
    r.graphics_code = 1;
    r.monitor_code = 1;
    // As KORVA leaves the screen for this device.
    console.color(15);
    console.background(1);
    console.set_graphics_mode(true);
  }

  ScratchDir dir;
  TestConsole console;
  Session session;
};

// Up to the end of the first computation: averaging time, option 1, own
// levels in mg/m3 (50, 20 and 5), height of interest.
std::vector<std::string> computation(std::vector<std::string> after) {
  std::vector<std::string> a = {"", "1", "N", "1", "3", "50", "20", "5", ""};
  a.insert(a.end(), after.begin(), after.end());
  return a;
}

TEST(PlotOfACase, ThreeNestedContoursDownwindInsideTheCorridorWithFrameAndHeader) {
  PlotCase c(2, computation({"", ""}));  // no change, no other case
  EXPECT_EQ(run_dispout(c.session), StageId::End);
  ASSERT_TRUE(c.dir.exists("PLOT.SVG"));
  // The piped console wrote no braille; the image is written all the same.
  EXPECT_EQ(c.console.transcript().find("\xE2\xA0"), std::string::npos);
  const std::vector<Element> svg = elements(c.dir.read("PLOT.SVG"));
  const std::vector<std::string> report = testing::crlf_lines(c.dir.read("KRV.DAT"));

  ASSERT_FALSE(svg.empty());
  // The pixel grid is displayed with the plot's aspect undone: 350 rows as
  // 350 / 0.72 pixel widths, so the circles are round on the display.
  EXPECT_EQ(svg[0].get("width"), "640");
  EXPECT_EQ(svg[0].get("viewBox"), "0 0 640 350");
  EXPECT_EQ(svg[0].get("preserveAspectRatio"), "none");
  const double stretch = svg[0].num("height") / 350;
  EXPECT_EQ(named(svg, "rect")[0].get("fill"), "#0000AA");
  // Frame: two white circles with 36 ticks each and the first horizontal
  // axis; the vertical axis and the horizontal one again in yellow.
  const std::vector<Element> circles = named(svg, "ellipse");
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_DOUBLE_EQ(circles[1].num("rx"), 166);
  EXPECT_NEAR(circles[1].num("ry"), 166 * 0.72, 0.01);
  for (const Element& circle : circles) EXPECT_NEAR(circle.num("ry") * stretch / circle.num("rx"), 1, 1e-3);
  EXPECT_EQ(named(svg, "line", "#FFFFFF").size(), 73u);
  EXPECT_EQ(named(svg, "line", "#FFFF55").size(), 2u);
  // Header, compass letters, scale labels and the corridor lines as text.
  for (const char* t : {"CHLORINE", "RIVER WORKS", "DATE: 06-15-1992", "TIME: 1430 LST", "N", "S", "W", "E"})
    EXPECT_TRUE(has_text(svg, t)) << t;
  std::string outer_label;
  for (const Element& e : named(svg, "text"))
    if (e.text.ends_with(" km") && outer_label.empty()) outer_label = e.text;
  const double scale_km = std::atof(outer_label.c_str());
  ASSERT_GT(scale_km, 0) << outer_label;
  bool length_line = false;
  for (const Element& e : named(svg, "text"))
    length_line = length_line || e.text.starts_with("TOXIC CORRIDOR LENGTH =");
  EXPECT_TRUE(length_line);
  EXPECT_TRUE(has_text(svg, "DIRECTION & WIDTH"));
  EXPECT_TRUE(has_text(svg, "70 +/- 45 DEG"));
  // The "S" printed over the end of the vertical axis covers it in its cell.
  bool s_cell_covered = false;
  for (const Element& e : named(svg, "rect"))
    s_cell_covered = s_cell_covered || (e.num("x") <= 312 && e.num("x") + e.num("width") >= 320 && e.num("y") == 294 &&
                                        e.num("height") == 14 && e.get("fill") == "#0000AA");
  EXPECT_TRUE(s_cell_covered);

  // Each contour closes on the downwind axis at the distance the report
  // gives: 5 mg/m3 farthest, 50 mg/m3 nearest.
  const double metres_per_px = scale_km * 6.1;
  const std::vector<Element> red = named(svg, "line", "#FF5555");
  const auto closing = closing_points(red);
  ASSERT_EQ(closing.size(), 3u);
  const char* levels[3] = {"5", "20", "50"};
  double previous_km = 1e9;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(levels[k]);
    const double dx = closing[static_cast<std::size_t>(k)].first - 316;
    const double up = (160 - closing[static_cast<std::size_t>(k)].second) / 0.72;
    EXPECT_NEAR(std::atan2(up, dx) / kDeg, 20, 0.2);
    // On the display the closing point lies 20 degrees above east as well:
    // a kilometre north is as long as a kilometre east.
    const double shown_up = (160 - closing[static_cast<std::size_t>(k)].second) * stretch;
    EXPECT_NEAR(std::atan2(shown_up, dx) / kDeg, 20, 0.2);
    const double km = std::hypot(dx, up) * metres_per_px / 1000;
    const double shown = reported_km(report, levels[k]);
    // The report cuts to hundredths of a km, or to whole metres.
    EXPECT_GE(km, shown - 1e-4);
    EXPECT_LT(km, shown + (shown >= 1 ? 0.0101 : 0.0011));
    EXPECT_LT(km, previous_km);
    previous_km = km;
  }

  // The corridor: an arc 2.1 times the farthest distance, from 20 - 45 to
  // 20 + 45 degrees, and every contour edge inside it.
  const std::vector<Element> arcs = named(svg, "path", "#FF5555");
  ASSERT_EQ(arcs.size(), 1u);
  const std::string d = arcs[0].get("d");
  double x0, y0, rx, ry, rot, large, sweep, x1, y1;
  ASSERT_EQ(std::sscanf(d.c_str(), "M %lf %lf A %lf %lf %lf %lf %lf %lf %lf", &x0, &y0, &rx, &ry, &rot, &large, &sweep,
                        &x1, &y1),
            9)
      << d;
  const double d1_km = std::hypot(closing[0].first - 316, (160 - closing[0].second) / 0.72) * metres_per_px / 1000;
  EXPECT_NEAR(rx, 2100 * d1_km / metres_per_px, 0.05);
  EXPECT_NEAR(ry, rx * 0.72, 0.01);
  EXPECT_NEAR(x0, 316 + rx * std::cos(-25 * kDeg), 0.02);
  EXPECT_NEAR(y0, 160 - ry * std::sin(-25 * kDeg), 0.02);
  EXPECT_NEAR(x1, 316 + rx * std::cos(65 * kDeg), 0.02);
  EXPECT_NEAR(y1, 160 - ry * std::sin(65 * kDeg), 0.02);
  EXPECT_EQ(large, 0);
  for (const Element& line : red) {
    for (const char* end : {"1", "2"}) {
      const double dx = line.num(std::string("x") + end) - 316;
      const double up = (160 - line.num(std::string("y") + end)) / 0.72;
      if (std::hypot(dx, up) < 1) continue;  // at the source
      EXPECT_NEAR(std::atan2(up, dx) / kDeg, 20, 45.1);
      EXPECT_LE(std::hypot(dx, up), rx + 0.05);
    }
  }
}

TEST(PlotOfACase, CalmWindGivesAFullCircleCorridor) {
  PlotCase c(2, computation({"", ""}));
  c.session.record.wind_speed = 1.5f;  // at most 1.8 m/s: 360 degrees
  c.session.record.wind_speed_10m = 1.5f;
  EXPECT_EQ(run_dispout(c.session), StageId::End);
  const std::vector<Element> svg = elements(c.dir.read("PLOT.SVG"));
  // No sector edges: the only red lines are the contours, and the corridor
  // is a whole ellipse around the source, 2.1 times the farthest distance.
  EXPECT_TRUE(named(svg, "path", "#FF5555").empty());
  const std::vector<Element> rings = named(svg, "ellipse", "#FF5555");
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_DOUBLE_EQ(rings[0].num("cx"), 316);
  EXPECT_DOUBLE_EQ(rings[0].num("cy"), 160);
  EXPECT_NEAR(rings[0].num("ry"), rings[0].num("rx") * 0.72, 0.01);
  const auto closing = closing_points(named(svg, "line", "#FF5555"));
  ASSERT_EQ(closing.size(), 3u);
  EXPECT_NEAR(rings[0].num("rx"), 2.1 * std::hypot(closing[0].first - 316, (160 - closing[0].second) / 0.72), 0.05);
  EXPECT_TRUE(has_text(svg, "(CIRCLE)"));
}

TEST(PlotOfACase, PrintoutsGoToNumberedFilesAndANewScaleRedrawsThePlot) {
  PlotCase c(1, computation({"",             // no change
                             "Y", "", "",    // printout, <ENTER>, the Print Screen and <ENTER>
                             "Y", "7", "4",  // change: scale 4 km
                             "",             // no change
                             "Y", "", "",    // a second printout
                             "", ""}));      // no change, no other case
  EXPECT_EQ(run_dispout(c.session), StageId::End);
  ASSERT_TRUE(c.dir.exists("PLOT1.SVG"));
  ASSERT_TRUE(c.dir.exists("PLOT2.SVG"));
  EXPECT_FALSE(c.dir.exists("PLOT3.SVG"));

  // The printer layout: white on black, flatter circles, no header.
  const std::vector<Element> first = elements(c.dir.read("PLOT1.SVG"));
  EXPECT_EQ(named(first, "rect")[0].get("fill"), "#000000");
  ASSERT_EQ(named(first, "ellipse").size(), 2u);
  EXPECT_NEAR(named(first, "ellipse")[1].num("ry"), 166 * 0.45, 0.01);
  // Displayed round too: 350 rows as 350 / 0.45 pixel widths.
  EXPECT_EQ(first[0].get("viewBox"), "0 0 640 350");
  EXPECT_NEAR(named(first, "ellipse")[1].num("ry") * first[0].num("height") / 350 / 166, 1, 1e-3);
  for (const char* kind : {"line", "ellipse", "path"})
    for (const Element& e : named(first, kind)) EXPECT_EQ(e.get("stroke"), "#FFFFFF") << kind;
  EXPECT_FALSE(has_text(first, "CHLORINE"));
  EXPECT_FALSE(has_text(first, "PRESS <ENTER> <Print Scrn> <ENTER>"));
  EXPECT_EQ(closing_points(named(first, "line")).size(), 3u);

  // The print file names each dump in turn.
  const std::string printed = c.dir.read("PRINTER.TXT");
  const std::size_t one = printed.find("PLOT1.SVG");
  const std::size_t two = printed.find("PLOT2.SVG");
  ASSERT_NE(one, std::string::npos);
  ASSERT_NE(two, std::string::npos);
  EXPECT_LT(one, two);

  // PLOT.SVG is the screen plot of the last redraw, at the new scale; the
  // second dump shows the new scale too.
  const std::vector<Element> screen = elements(c.dir.read("PLOT.SVG"));
  EXPECT_EQ(named(screen, "rect")[0].get("fill"), "#0000AA");
  EXPECT_NEAR(named(screen, "ellipse")[1].num("ry"), 166 * 0.72, 0.01);
  EXPECT_TRUE(has_text(screen, "4 km"));
  EXPECT_TRUE(has_text(screen, "2 km"));
  EXPECT_TRUE(has_text(screen, "CHLORINE"));
  EXPECT_TRUE(has_text(elements(c.dir.read("PLOT2.SVG")), "4 km"));
  // Contour 1 closes at the reported 5 mg/m3 distance on the 4 km scale.
  const auto closing = closing_points(named(screen, "line", "#FF5555"));
  ASSERT_EQ(closing.size(), 3u);
  const double km = std::hypot(closing[0].first - 316, (160 - closing[0].second) / 0.72) * 4 * 6.1 / 1000;
  const std::string report = c.dir.read("PRINTER.TXT");
  const std::size_t at = report.find("THE MAXIMUM DISTANCE FOR 5 MG/M3 IS ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(km, std::atof(report.c_str() + at + 36), 0.0101);
}

// The questions at the foot of the plot screen take their answers on rows
// 22 and 23 beside the corridor lines: a long answer is typed over them, and
// once read the cells are shown again as they were, the drawing included.
TEST(PlotOfACase, AnswersAtTheFootOfThePlotLeaveTheCorridorLinesWhole) {
  const std::string wrong(30, 'X');
  // The change-anything question (row 23, column 5) answered N with a long
  // tail, the run-another-case question refused, then N to both.
  PlotCase c(2, computation({}));
  c.console.add_answer("N," + std::string(60, 'Q'));  // the comma ends the answer, not the echo
  c.console.add_answer(wrong);
  c.console.add_answer("");
  const std::string direction = "DIRECTION & WIDTH  70 +/- 45 DEG";
  c.console.add_answer("");
  EXPECT_EQ(run_dispout(c.session), StageId::End);
  EXPECT_EQ(c.console.row_text(23).substr(44, direction.size()), direction);
  EXPECT_EQ(c.console.row_text(22).substr(43, 23), "TOXIC CORRIDOR LENGTH =");
  EXPECT_EQ(c.console.row_text(23).find('X'), std::string::npos);
  EXPECT_EQ(c.console.row_text(23).find('Q'), std::string::npos);
  // Past the corridor lines the cells are unprinted again: the drawing shows.
  EXPECT_FALSE(c.console.cell(23, 80).written);
}

TEST(PlotOfACase, PlotIsSavedAlsoWhenALaterContourIsNotReached) {
  // 5 mg/m3 is traced; 100000 mg/m3 occurs nowhere.
  PlotCase c(2, {"", "1", "N", "1", "2", "100000", "5", "", "", ""});
  EXPECT_EQ(run_dispout(c.session), StageId::End);
  ASSERT_TRUE(c.dir.exists("PLOT.SVG"));
  const std::vector<Element> svg = elements(c.dir.read("PLOT.SVG"));
  EXPECT_EQ(closing_points(named(svg, "line", "#FF5555")).size(), 1u);
  EXPECT_EQ(named(svg, "path", "#FF5555").size(), 1u);
  bool message = false;
  for (const Element& e : named(svg, "text"))
    message = message || e.text.starts_with("NO PLOT - GIVEN CONC IS TOO HIGH.");
  EXPECT_TRUE(message);
}

TEST(PlotOfACase, ALaterComputationWithoutAPlotKeepsTheLastPlotImage) {
  // After the plot, new contours (code 5) at one level that occurs nowhere:
  // that computation draws no frame, and the screen then holds only the
  // dialogue, which is no plot to save.
  PlotCase c(2, computation({"Y", "5", "N", "1", "1", "100000", "", ""}));
  EXPECT_EQ(run_dispout(c.session), StageId::End);
  ASSERT_NE(c.console.transcript().find("NO PLOT - GIVEN CONC IS TOO HIGH."), std::string::npos);
  const std::vector<Element> svg = elements(c.dir.read("PLOT.SVG"));
  EXPECT_EQ(named(svg, "ellipse").size(), 2u);
  EXPECT_EQ(closing_points(named(svg, "line", "#FF5555")).size(), 3u);
  EXPECT_TRUE(has_text(svg, "CHLORINE"));
  EXPECT_FALSE(has_text(svg, "NO PLOT - GIVEN CONC IS TOO HIGH."));
}

}  // namespace
}  // namespace korva
