#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {
int clamp_colour(int c) { return c < 0 || c > 15 ? 15 : c; }

// fmod keeps the sign, so a negative angle needs one more turn: -pi/2 becomes 3 pi/2.
float normal_angle(float a) {
  if (!std::isfinite(a)) return 0;
  a = std::fmod(a, Canvas::kTwoPi);
  if (a < 0) a += Canvas::kTwoPi;
  return a;
}
}  // namespace

void Canvas::reset(int height, int background) {
  height_ = height;
  plot_aspect_ = 0;
  clear(background);
}

void Canvas::set_plot_aspect(float aspect) { plot_aspect_ = std::isfinite(aspect) && aspect > 0 ? aspect : 0; }

float Canvas::display_height() const {
  // For example, 350 rows at an aspect of 0.7 display 500 pixel widths high; without an aspect the
  // result is 480.
  if (plot_aspect_ > 0) return static_cast<float>(height_) / plot_aspect_;
  return static_cast<float>(kWidth) * 3 / 4;
}

void Canvas::clear(int background) {
  primitives_.clear();
  // A background out of range becomes 0, while a drawing colour out of range becomes 15, so the
  // two stay distinct.
  background_ = background < 0 || background > 15 ? 0 : background;
  ++revision_;
}

void Canvas::scroll_up(float pixels) {
  for (Primitive& p : primitives_) {
    p.y1 -= pixels;
    // An arc has only its centre to move. Primitives scrolled off the top stay in the list.
    if (p.kind == Primitive::Kind::Line) p.y2 -= pixels;
  }
  ++revision_;
}

void Canvas::line(float x1, float y1, float x2, float y2, int colour) {
  Primitive p;
  p.kind = Primitive::Kind::Line;
  p.colour = clamp_colour(colour);
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  primitives_.push_back(p);
  ++revision_;
}

void Canvas::circle(float cx, float cy, float radius, float aspect, int colour) {
  Primitive p;
  p.kind = Primitive::Kind::Arc;
  p.colour = clamp_colour(colour);
  p.x1 = cx;
  p.y1 = cy;
  p.radius = radius;
  p.aspect = aspect;
  p.start = 0;
  p.end = kTwoPi;
  p.full = true;
  primitives_.push_back(p);
  ++revision_;
}

void Canvas::arc(float cx, float cy, float radius, float start, float end, float aspect, int colour) {
  Primitive p;
  p.kind = Primitive::Kind::Arc;
  p.colour = clamp_colour(colour);
  p.x1 = cx;
  p.y1 = cy;
  p.radius = radius;
  p.aspect = aspect;
  // An end of a whole turn (0 to 2 pi) is the full ellipse.
  const bool whole = end - start >= kTwoPi - 1e-4f;
  // The end of a whole turn is left beyond 2 pi; normalised, it would fall back onto the start.
  p.start = normal_angle(start);
  p.end = whole ? p.start + kTwoPi : normal_angle(end);
  p.full = whole;
  primitives_.push_back(p);
  ++revision_;
}

unsigned palette_rgb(int colour) {
  static constexpr unsigned kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[clamp_colour(colour)];
}

std::vector<ArcPoint> arc_points(const Primitive& arc, float max_step_px) {
  float sweep = arc.full ? Canvas::kTwoPi : arc.end - arc.start;
  // An arc through angle 0 has its end below its start: from 3 pi/2 to pi/2 the difference -pi
  // becomes a sweep of pi.
  if (sweep < 0) sweep += Canvas::kTwoPi;
  const float r = std::fabs(arc.radius);
  const float length = r * sweep;
  // A radius from a zero scale draws nothing.
  if (!std::isfinite(length) || !std::isfinite(arc.x1) || !std::isfinite(arc.y1)) return {};
  // Bounded before the conversion, so a huge radius is no overflow.
  const float wanted = std::ceil(length / std::max(max_step_px, 0.1f));
  // A full circle of radius 100 at 2 pixels is 628.3 long, giving 315 steps and 316 points. At
  // least one step keeps the division below valid.
  const int steps = wanted >= 20000.0f ? 20000 : std::max(1, static_cast<int>(wanted));
  std::vector<ArcPoint> pts;
  pts.reserve(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    const float a = arc.start + sweep * static_cast<float>(k) / static_cast<float>(steps);
    // The sine is subtracted because y grows downwards.
    pts.push_back({arc.x1 + r * std::cos(a), arc.y1 - r * arc.aspect * std::sin(a)});
  }
  return pts;
}

}  // namespace korva
