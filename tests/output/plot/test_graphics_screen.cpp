// The graphics screen: canvas, SVG image and the braille view of the terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/braille.h"
#include "platform/canvas.h"
#include "console/svg.h"
#include "console/terminal_console.h"
#include "support/test_console.h"

namespace korva {
namespace {

constexpr float kDeg = 3.14159265f / 180;

std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(Canvas, ArcAnglesAreNormalisedAndAWholeTurnIsFull) {
  Canvas c;
  c.arc(100, 100, 50, -30 * kDeg, 10 * kDeg, 0.5f, 4);
  c.arc(100, 100, 50, 0, Canvas::kTwoPi, 0.5f, 4);
  c.arc(100, 100, 50, 400 * kDeg, 420 * kDeg, 0.5f, 99);
  const auto& p = c.primitives();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[0].start, 330 * kDeg, 1e-5f);
  EXPECT_NEAR(p[0].end, 10 * kDeg, 1e-5f);
  EXPECT_FALSE(p[0].full);
  EXPECT_TRUE(p[1].full);
  EXPECT_NEAR(p[2].start, 40 * kDeg, 1e-4f);
  EXPECT_EQ(p[2].colour, 15);  // out-of-palette colour shows white
  const unsigned before = c.revision();
  c.clear(1);
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(c.background(), 1);
  EXPECT_NE(c.revision(), before);
}

TEST(Canvas, ArcFrom330To10PassesThroughZero) {
  Canvas c;
  c.arc(300, 100, 100, 330 * kDeg, 10 * kDeg, 0.5f, 12);
  const std::vector<ArcPoint> pts = arc_points(c.primitives()[0], 1.0f);
  ASSERT_GT(pts.size(), 60u);  // 40 deg of a 100 px radius is 70 px
  EXPECT_NEAR(pts.front().x, 300 + 100 * std::cos(30 * kDeg), 0.01f);
  EXPECT_NEAR(pts.front().y, 100 + 50 * 0.5f, 0.01f);  // below the axis at 330 deg
  EXPECT_NEAR(pts.back().y, 100 - 50 * std::sin(10 * kDeg), 0.01f);
  bool crosses_zero = false;
  for (const ArcPoint& q : pts) {
    EXPECT_GE(q.x, 300 + 100 * std::cos(30 * kDeg) - 0.01f);  // never the long way round
    if (std::fabs(q.y - 100) < 0.5f && std::fabs(q.x - 400) < 0.1f) crosses_zero = true;
  }
  EXPECT_TRUE(crosses_zero);
}

TEST(Canvas, ClearingTheGraphicsScreenClearsTheDrawing) {
  TestConsole con;
  con.canvas().line(0, 0, 10, 10, 15);
  con.set_graphics_mode(true);  // a mode change starts an empty screen
  EXPECT_TRUE(con.canvas().empty());
  con.background(1);
  con.canvas().line(0, 0, 10, 10, 15);
  con.clear();
  EXPECT_TRUE(con.canvas().empty());
  EXPECT_EQ(con.canvas().background(), 1);
}

TEST(Canvas, ScrollingTheGraphicsScreenMovesTheDrawingUpWithTheText) {
  TestConsole con;
  con.set_graphics_mode(true);
  con.canvas().line(141, 160, 491, 160, 14);
  con.canvas().circle(316, 160, 166, 0.72f, 15);
  con.locate(12, 17);
  con.text("W");
  con.locate(25, 1);
  con.end_line();  // one row of 14 px up
  con.end_line();
  const auto& p = con.canvas().primitives();
  EXPECT_FLOAT_EQ(p[0].y1, 132);
  EXPECT_FLOAT_EQ(p[0].y2, 132);
  EXPECT_FLOAT_EQ(p[0].x1, 141);
  EXPECT_FLOAT_EQ(p[1].y1, 132);
  EXPECT_FLOAT_EQ(p[1].radius, 166);
  EXPECT_EQ(con.cell(10, 17).ch, 'W');
  // In text mode the (hidden) drawing stays.
  TestConsole text;
  text.canvas().line(0, 100, 10, 100, 15);
  text.locate(25, 1);
  text.end_line();
  EXPECT_FLOAT_EQ(text.canvas().primitives()[0].y1, 100);
}

TEST(Svg, LinesEllipsesArcsAndTextInTheScreenColours) {
  Canvas c(350);
  c.clear(1);
  c.line(141, 160, 491, 160, 14);
  c.circle(316, 160, 166, 0.72f, 15);
  c.arc(316, 160, 100, 330 * kDeg, 10 * kDeg, 0.72f, 12);
  const std::vector<TextRun> text = {{22, 44, 14, "TOXIC CORRIDOR LENGTH = 3.15 KM"}};
  const std::string svg = svg_document(c, text);
  // The 350 pixel rows fill a 4:3 display, as on the monitor.
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
                     "viewBox=\"0 0 640 350\" preserveAspectRatio=\"none\">"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"640\" height=\"350\" fill=\"#0000AA\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<line x1=\"141\" y1=\"160\" x2=\"491\" y2=\"160\" stroke=\"#FFFF55\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<ellipse cx=\"316\" cy=\"160\" rx=\"166\" ry=\"119.52\" stroke=\"#FFFFFF\"/>"),
            std::string::npos);
  // 330 deg: (316 + 86.60, 160 + 36); 10 deg: (316 + 98.48, 160 - 12.50); the
  // short way (no large arc), counter-clockwise on the screen (sweep 0).
  EXPECT_NE(svg.find("<path d=\"M 402.6 196 A 100 72 0 0 0 414.48 147.5\" stroke=\"#FF5555\"/>"), std::string::npos);
  // Row 22 of 14-px cells: text starts at x = 43 * 8.
  EXPECT_NE(svg.find("<text x=\"344\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#FFFF55\">TOXIC CORRIDOR LENGTH = 3.15 KM</text>"), std::string::npos);
}

// The image is displayed so that the drawing's aspect is undone: a circle
// drawn with the plot's aspect is as high as it is wide on the display.
TEST(Svg, DisplayShapeUndoesThePlotAspect) {
  struct Case {
    int height;
    float aspect;
  } cases[] = {{350, 0.72f}, {200, 0.45f}, {350, 0.45f}};
  for (const Case& k : cases) {
    Canvas c(k.height);
    c.reset(k.height, 0);
    c.set_plot_aspect(k.aspect);
    c.circle(316, 100, 80, k.aspect, 15);
    const std::string svg = svg_document(c, {});
    float width = 0, height = 0, box_w = 0, box_h = 0, rx = 0, ry = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + svg.find("<svg"),
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%f\" "
                          "height=\"%f\" viewBox=\"0 0 %f %f\"",
                          &width, &height, &box_w, &box_h),
              4);
    ASSERT_EQ(std::sscanf(svg.c_str() + svg.find("<ellipse"), "<ellipse cx=\"316\" cy=\"100\" rx=\"%f\" ry=\"%f\"", &rx,
                          &ry),
              2);
    EXPECT_EQ(box_w, 640);
    EXPECT_EQ(box_h, static_cast<float>(k.height));
    EXPECT_NEAR((ry * height / box_h) / (rx * width / box_w), 1, 1e-3) << k.height << " " << k.aspect;
    EXPECT_NE(svg.find("preserveAspectRatio=\"none\""), std::string::npos);
  }
  // A new screen is back on the monitor's 4:3.
  Canvas c(200);
  c.set_plot_aspect(0.45f);
  c.reset(200, 0);
  EXPECT_FLOAT_EQ(c.display_height(), 480);
}

TEST(Svg, PrimitivesWithNonFiniteValuesAreLeftOut) {
  Canvas c(350);
  c.line(0, 0, NAN, 10, 12);
  c.line(0, 0, 10, INFINITY, 12);
  c.circle(316, 160, INFINITY, 0.72f, 12);
  c.arc(NAN, 160, 10, 0, 1, 0.72f, 12);
  c.line(1, 2, 3, 4, 12);
  const std::string svg = svg_document(c, {});
  EXPECT_EQ(svg.find("<ellipse"), std::string::npos);
  EXPECT_EQ(svg.find("<path"), std::string::npos);
  EXPECT_EQ(svg.find("<line"), svg.rfind("<line"));  // only the last line
  EXPECT_NE(svg.find("<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\""), std::string::npos);
}

TEST(Svg, CgaScreenIsWhiteOnBlack) {
  Canvas c(200);
  c.clear(1);
  c.line(0, 0, 10, 0, 12);
  const std::string svg = svg_document(c, {{1, 1, 14, "X"}});
  EXPECT_NE(svg.find("height=\"200\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#000000\"/>"), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#FFFFFF\""), std::string::npos);
  EXPECT_EQ(svg.find("#FF5555"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#FFFFFF\">X</text>"), std::string::npos);
}

// The text of both screens fills its 8-pixel cells also in a renderer that
// ignores textLength: a monospace font (advance 0.6 em) of one cell per
// character, squeezed upright into the cell height, with its baseline in the
// cell's row.
TEST(Svg, ScreenTextFillsItsCellsOnBothScreens) {
  for (const int height : {350, 200}) {
    SCOPED_TRACE(height);
    const Canvas c(height);
    const std::string svg = svg_document(c, {{22, 44, 14, "TOXIC CORRIDOR LENGTH"}});
    const std::size_t group = svg.find("<g font-family=\"monospace\"");
    ASSERT_NE(group, std::string::npos);
    const std::string tag = svg.substr(group, svg.find('>', group) - group);
    const auto attr = [&](const std::string& text, const std::string& key) {
      const std::size_t at = text.find(key + "=\"");
      return at == std::string::npos ? NAN : std::atof(text.c_str() + at + key.size() + 2);
    };
    const double font = attr(tag, "font-size");
    const std::size_t scale_at = tag.find("scale(1 ");
    const double squeeze = scale_at == std::string::npos ? 1 : std::atof(tag.c_str() + scale_at + 8);
    const double cell_h = height / 25.0;
    EXPECT_NEAR(font * 0.6, 8, 0.05);
    EXPECT_LE(font * squeeze, cell_h);
    EXPECT_GE(font * squeeze, 0.8 * cell_h);
    const std::string text = svg.substr(svg.find("<text ", group));
    const double baseline = attr(text, "y") * squeeze;
    EXPECT_GT(baseline, 21 * cell_h + 0.5 * cell_h);
    EXPECT_LT(baseline, 22 * cell_h);
    EXPECT_DOUBLE_EQ(attr(text, "x"), 43 * 8);
  }
}

TEST(Svg, ScreenTextRunsFollowColoursAndGaps) {
  TestConsole con;
  con.locate(3, 5);
  con.color(14);
  con.text("DIRECTION & WIDTH  90 +/- 22 DEG");
  con.color(12);
  con.text("X");
  const std::vector<TextRun> runs = screen_text(con);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].column, 5);
  EXPECT_EQ(runs[0].text, "DIRECTION & WIDTH");
  EXPECT_EQ(runs[1].column, 24);
  EXPECT_EQ(runs[1].text, "90 +/- 22 DEG");
  EXPECT_EQ(runs[2].colour, 12);
}

// Text printed on the graphics screen covers the drawing in its cells, blanks
// too, as the terminal view shows it: the "S" under the end of the vertical
// axis reads as S, not as a letter struck through.
TEST(Svg, PrintedCellsCoverTheDrawingUnderThem) {
  TestConsole con;
  con.set_graphics_mode(true);
  con.background(1);
  con.clear();
  con.canvas().line(316, 30, 316, 300, 14);
  con.locate(22, 40);
  con.text("S");
  con.locate(23, 1);
  con.text("   ");
  const std::vector<CellSpan> spans = written_cells(con);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].row, 22);
  EXPECT_EQ(spans[0].column, 40);
  EXPECT_EQ(spans[0].count, 1);
  EXPECT_EQ(spans[1].count, 3);

  const std::string svg = svg_document(con.canvas(), screen_text(con), spans);
  const std::string cover = "<rect x=\"312\" y=\"294\" width=\"8\" height=\"14\" fill=\"#0000AA\"/>";
  const std::size_t at = svg.find(cover);
  ASSERT_NE(at, std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"308\" width=\"24\" height=\"14\" fill=\"#0000AA\"/>"), std::string::npos);
  // Over the line, under the letter.
  EXPECT_LT(svg.find("<line x1=\"316\""), at);
  EXPECT_LT(at, svg.find(">S</text>"));
  // Nothing else is covered.
  EXPECT_EQ(occurrences(svg, "<rect "), 3u);
}

TEST(Braille, HorizontalAndVerticalLinesFillTheirDotRowAndColumn) {
  Canvas c(350);
  c.line(0, 0, 639, 0, 14);
  c.line(316, 0, 316, 349, 12);
  const BrailleScreen b(c);
  for (int col = 1; col <= 80; ++col) {
    SCOPED_TRACE(col);
    // Top dot row: dots 1 and 4 of every cell of row 1.
    if (col == 40) continue;
    EXPECT_EQ(b.cell(1, col).dots, 0x01 | 0x08);
    EXPECT_EQ(b.cell(2, col).dots, 0);
  }
  // x = 316 is dot column 79: the right column of cell 40 (dots 4, 5, 6, 8).
  for (int row = 2; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(b.cell(row, 40).dots, 0x08 | 0x10 | 0x20 | 0x80);
    EXPECT_EQ(b.cell(row, 40).colour, 12);
    EXPECT_EQ(b.cell(row, 39).dots, 0);
  }
  EXPECT_EQ(b.cell(1, 40).colour, 12);  // the later line shows where they meet
  EXPECT_EQ(b.glyph(2, 40), "\u28B8");
  EXPECT_EQ(b.glyph(2, 39), "\u2800");
}

TEST(Braille, CircleDotsLieOnTheEllipse) {
  Canvas c(350);
  c.circle(316, 160, 166, 0.72f, 15);
  const BrailleScreen b(c);
  // Dots are 4 x 3.5 px: the ellipse of 166 x 119.52 px is 41.5 x 34.1 dots
  // around dot (79, 45.7).
  const float cx = 316 / 4.0f, cy = 160 / 3.5f, rx = 166 / 4.0f, ry = 166 * 0.72f / 3.5f;
  int set = 0;
  for (int y = 0; y < BrailleScreen::kDotRows; ++y) {
    for (int x = 0; x < BrailleScreen::kDotColumns; ++x) {
      if (!b.dot(x, y)) continue;
      ++set;
      const float u = (static_cast<float>(x) + 0.5f - cx) / rx, v = (static_cast<float>(y) + 0.5f - cy) / ry;
      EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0f, 0.06f) << x << "," << y;
    }
  }
  // Roughly the perimeter in dots (about 238), each dot once.
  EXPECT_GT(set, 180);
  EXPECT_LT(set, 320);
  EXPECT_TRUE(b.dot(120, 45));  // right end (482 px, 160 px)
  EXPECT_TRUE(b.dot(37, 45));   // left end (150 px)
  EXPECT_TRUE(b.dot(79, 11));   // top (40.5 px)
  EXPECT_FALSE(b.dot(79, 45));  // not the centre
}

TEST(Braille, FarOffLinesAreClippedAndBadValuesSkipped) {
  Canvas c(350);
  c.line(-1e7f, 175, 1e7f, 175, 12);
  c.line(NAN, 0, 10, 10, 12);
  c.arc(316, 160, INFINITY, 0, 1, 0.72f, 12);  // a radius from a zero scale
  c.circle(316, 160, NAN, 0.72f, 12);
  EXPECT_TRUE(arc_points(c.primitives()[2], 2.0f).empty());
  EXPECT_TRUE(arc_points(c.primitives()[3], 2.0f).empty());
  // A huge finite radius is drawn in a bounded number of chords.
  c.arc(316, 160, 1e30f, 0, 1, 0.72f, 12);
  EXPECT_EQ(arc_points(c.primitives()[4], 2.0f).size(), 20001u);
  const BrailleScreen b(c);
  // y = 175 px is dot row 50: the third dot row (dots 3 and 6) of cell row 13.
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(b.cell(13, col).dots, 0x04 | 0x20) << col;
  EXPECT_EQ(b.cell(1, 1).dots, 0);
}

// Standard input and output of the process swapped for strings.
struct SwappedStreams {
  explicit SwappedStreams(const std::string& input) : in(input) {
    old_in = std::cin.rdbuf(in.rdbuf());
    old_out = std::cout.rdbuf(out.rdbuf());
  }
  ~SwappedStreams() {
    std::cin.rdbuf(old_in);
    std::cout.rdbuf(old_out);
  }
  std::istringstream in;
  std::ostringstream out;
  std::streambuf* old_in;
  std::streambuf* old_out;
};

TEST(TerminalView, GraphicsScreenShowsBrailleWithTheTextOnTop) {
  SwappedStreams io("Y\n");
  std::string answer;
  std::size_t prompt_screen_end = 0;
  {
    TerminalConsole con(0);
    con.background(1);  // the blue screen of a colour monitor
    con.set_graphics_mode(true);
    con.canvas().line(0, 0, 639, 0, 12);
    con.canvas().line(0, 315, 639, 315, 12);  // under the prompt on row 23
    con.locate(1, 10);
    con.color(14);
    con.text("AB");
    con.locate(1, 30);
    con.text(" ");  // a printed blank covers the drawing too
    con.locate(23, 1);
    answer = con.ask_text("dispersion.change", "CHANGE ANYTHING(Y/N)? <N>", false);
    con.locate(24, 1);
    con.text("LAST WORDS");
    prompt_screen_end = io.out.str().size();
  }
  EXPECT_EQ(answer, "Y");
  const std::string all = io.out.str();
  // What is written after the last question shows when the console ends.
  EXPECT_NE(all.find("LAST WORDS", prompt_screen_end), std::string::npos);
  // The full screen shown at the question starts at its first row.
  const std::string out = all.substr(0, prompt_screen_end);
  const std::string screen = out.substr(out.rfind("\x1b[1;1H"));
  const std::string row1 = screen.substr(0, screen.find("\x1b[2;1H"));
  // Row 1: braille in red (ANSI 91) on blue (44) up to column 9, then the
  // text in yellow over the line, then braille again.
  EXPECT_NE(row1.find("\x1b[91;44m\u2809\u2809"), std::string::npos);
  EXPECT_NE(row1.find("\u2809\x1b[93;44mAB\x1b[91;44m\u2809"), std::string::npos);
  EXPECT_NE(row1.find("\u2809\x1b[93;44m \x1b[91;44m\u2809"), std::string::npos);
  // 78 cells of the line show, the two letters and the blank do not.
  std::size_t dots = 0;
  for (std::size_t at = row1.find("\u2809"); at != std::string::npos; at = row1.find("\u2809", at + 1)) ++dots;
  EXPECT_EQ(dots, 77u);
  // The prompt (yellow, the colour still set) stands whole over the line
  // under it, and the line goes on after it.
  const std::string row23 = screen.substr(screen.find("\x1b[23;1H"));
  EXPECT_NE(row23.find("\x1b[23;1H\x1b[93;44mCHANGE ANYTHING(Y/N)? <N>\x1b[91;44m\u2824"), std::string::npos) << row23;
  // The cursor goes to the end of the prompt before the answer is read.
  EXPECT_NE(out.find("\x1b[23;26H"), std::string::npos);
}

TEST(TerminalView, PlainTranscriptHasNoBraille) {
  TestConsole con({"N"});
  con.set_graphics_mode(true);
  con.canvas().circle(316, 160, 166, 0.72f, 15);
  con.locate(2, 40);
  con.text("N");
  (void)con.ask_text("test.question", "Q", false);
  const std::string t = con.transcript();
  EXPECT_EQ(t.find("\xE2\xA0"), std::string::npos);
  EXPECT_EQ(t.find("\xE2\xA1"), std::string::npos);
  EXPECT_NE(t.find('N'), std::string::npos);
}

}  // namespace
}  // namespace korva
