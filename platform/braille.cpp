/*
 * Rasterises a canvas once, in the constructor, into a grid of braille cells that is only read
 * afterwards. Lines, and the chords of arcs, pass through segment, which scales pixels to dots,
 * clips and samples; set then adds each sample's dot to its cell and settles the colour by drawing
 * order.
 */
#include "platform/braille.h"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {
// Bit of the dot at (column 0..1, row 0..3) of a cell.
constexpr unsigned char kDotBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// Clips the segment to [lo, hi] in both axes (Liang-Barsky); false when
// nothing of it is inside.
bool clip(float& x1, float& y1, float& x2, float& y2, float xmax, float ymax) {
  // t0 to t1 is the part of the segment still inside. An edge being entered (p < 0) raises t0, one
  // being left lowers t1. From x = -10 to 10, the left edge gives t = -10 / -20 = 0.5, so the
  // segment starts at x = 0.
  float t0 = 0, t1 = 1;
  const float dx = x2 - x1, dy = y2 - y1;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {x1, xmax - x1, y1, ymax - y1};
  for (int k = 0; k < 4; ++k) {
    // Parallel to this edge: there is no crossing to divide for, and a negative q puts the whole
    // segment outside.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const float t = q[k] / p[k];
    if (p[k] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // The new start waits in ax, ay because the new end is still computed from the old x1, y1.
  const float ax = x1 + t0 * dx, ay = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  return true;
}
}  // namespace

std::string braille_utf8(unsigned char dots) {
  // The code point always takes three UTF-8 bytes: dots 0xFF gives U+28FF, written E2 A3 BF.
  const unsigned code = 0x2800u + dots;
  std::string s;
  s += static_cast<char>(0xE0 | (code >> 12));
  s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (code & 0x3F));
  return s;
}

BrailleScreen::BrailleScreen(const Canvas& canvas)
    : px_per_dot_x_(static_cast<float>(canvas.width()) / kDotColumns),
      px_per_dot_y_(static_cast<float>(canvas.height()) / kDotRows) {
  for (auto& r : order_) r.fill(-1);
  const bool mono = canvas.monochrome();
  int order = 0;
  for (const Primitive& p : canvas.primitives()) {
    const int colour = mono ? 15 : p.colour;
    if (p.kind == Primitive::Kind::Line) {
      segment(p.x1, p.y1, p.x2, p.y2, colour, order);
    } else {
      // Chords of at most 2 pixels follow the arc closely at this resolution.
      const std::vector<ArcPoint> pts = arc_points(p, 2.0f);
      // Starting at 1 also covers an arc that yields no points.
      for (std::size_t k = 1; k < pts.size(); ++k)
        segment(pts[k - 1].x, pts[k - 1].y, pts[k].x, pts[k].y, colour, order);
    }
    ++order;
  }
}

void BrailleScreen::set(float dot_x, float dot_y, int colour, int order) {
  // Floor, not a plain cast, which would pull -0.5 into dot 0.
  const int dx = static_cast<int>(std::floor(dot_x));
  const int dy = static_cast<int>(std::floor(dot_y));
  if (dx < 0 || dy < 0 || dx >= kDotColumns || dy >= kDotRows) return;
  const auto r = static_cast<std::size_t>(dy / 4);
  const auto c = static_cast<std::size_t>(dx / 2);
  BrailleCell& cell = cells_[r][c];
  cell.dots |= kDotBit[dx % 2][dy % 4];
  // Dots of all primitives add up in a cell, but it has one colour; >= lets later samples of the
  // same primitive pass.
  if (order >= order_[r][c]) {
    order_[r][c] = order;
    cell.colour = colour;
  }
}

void BrailleScreen::segment(float x1, float y1, float x2, float y2, int colour, int order) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  // Into dot units, then clipped to the dot grid (so a far-off end costs nothing).
  x1 /= px_per_dot_x_;
  x2 /= px_per_dot_x_;
  y1 /= px_per_dot_y_;
  y2 /= px_per_dot_y_;
  // The limits lie just under 160 and 100, so an end on the far edge still floors to the last dot.
  if (!clip(x1, y1, x2, y2, kDotColumns - 0.001f, kDotRows - 0.001f)) return;
  const float length = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
  // Two samples per dot along the longer axis leave no gaps: 10 dots take 20 steps. A single point
  // takes 0 steps and still sets one dot.
  const int steps = static_cast<int>(std::ceil(length * 2.0f));
  for (int k = 0; k <= steps; ++k) {
    const float t = steps == 0 ? 0.0f : static_cast<float>(k) / static_cast<float>(steps);
    set(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, colour, order);
  }
}

const BrailleCell& BrailleScreen::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(std::clamp(row, 1, kRows) - 1)]
               [static_cast<std::size_t>(std::clamp(column, 1, kColumns) - 1)];
}

bool BrailleScreen::dot(int dot_x, int dot_y) const {
  // Checked here because cell clamps, and would answer for an edge cell instead.
  if (dot_x < 0 || dot_y < 0 || dot_x >= kDotColumns || dot_y >= kDotRows) return false;
  return (cell(dot_y / 4 + 1, dot_x / 2 + 1).dots & kDotBit[dot_x % 2][dot_y % 4]) != 0;
}

std::string BrailleScreen::glyph(int row, int column) const { return braille_utf8(cell(row, column).dots); }

}  // namespace korva
