#include "model/dispersion/plot_geometry.h"

#include <cmath>

namespace korva {

int screen_height(float graphics_code) {
  if (graphics_code == 1) return 350;
  if (graphics_code == 0) return 200;
  return 0;
}

float plot_direction_degrees(float wind_direction) {
  float a = 270 - wind_direction;
  if (wind_direction + 180 > 360) a += 360;
  if (a > 360) a -= 360;
  return a;
}

PlotPlacement plot_placement(float graphics_code, bool printout_mode, float station_units, float plot_scale,
                             float wind_direction, float pi) {
  PlotPlacement p;
  const bool cga = graphics_code == 0;
  const bool none = graphics_code != 0 && graphics_code != 1;
  p.center_x = 316;
  p.center_y = 160 * (cga ? 0.57f : 1.0f);
  if (none) {
    p.aspect = 1;
  } else if (cga || printout_mode) {
    p.aspect = 0.45f;
  } else {
    p.aspect = 0.72f;
  }
  p.direction = plot_direction_degrees(wind_direction) * pi / 180;
  p.pixel_scale = plot_scale * (station_units == 2 ? 9.817608f : 6.1f);
  return p;
}

PixelPoint place(const PlotPlacement& p, float x_m, float y_m) {
  const float c = std::cos(p.direction);
  const float s = std::sin(p.direction);
  const float xr = x_m * c - y_m * s;
  const float yr = x_m * s + y_m * c;
  return {p.center_x + xr / p.pixel_scale, p.center_y - yr * p.aspect / p.pixel_scale};
}

CorridorEdges corridor_edges(float corridor_angle, float length_m, float width_ref_x, float width_ref_y) {
  CorridorEdges e;
  if (corridor_angle >= 6.28f) {
    e.circle = true;
    return e;
  }
  const float half = corridor_angle / 2;
  e.half_angle = half;
  const float ex = length_m * std::cos(half);
  const float ey = length_m * std::cos(half) * std::tan(half);
  e.e_left = {ex, ey};
  e.e_right = {ex, -ey};
  // A wide near part (width over 0.4 of its distance) bends the sector edges
  // out through the width reference points.  Written as a product so that
  // no reference point (0, 0) is no division.
  if (corridor_angle <= 1.6f && width_ref_x > 0 && width_ref_y > 0.4f * width_ref_x) {
    e.bends = true;
    e.w_left = {width_ref_x, width_ref_y};
    e.w_right = {width_ref_x, -width_ref_y};
  }
  return e;
}

CorridorShape corridor_shape(const PlotPlacement& p, float corridor_angle, float corridor_radius, float width_ref_x,
                             float width_ref_y, float pi) {
  CorridorShape shape;
  shape.radius = corridor_radius;
  const float two_pi = 2 * pi;
  const CorridorEdges e = corridor_edges(corridor_angle, corridor_radius * p.pixel_scale, width_ref_x, width_ref_y);
  if (e.circle) {
    shape.arc_start = 0;
    shape.arc_end = two_pi;
    return shape;
  }
  const float half = e.half_angle;
  const PixelPoint centre{p.center_x, p.center_y};
  const PixelPoint e_plus = place(p, e.e_left.x_m, e.e_left.y_m);
  const PixelPoint e_minus = place(p, e.e_right.x_m, e.e_right.y_m);
  if (e.bends) {
    const PixelPoint w_plus = place(p, e.w_left.x_m, e.w_left.y_m);
    const PixelPoint w_minus = place(p, e.w_right.x_m, e.w_right.y_m);
    shape.uses_width_points = true;
    shape.lines = {{centre, w_plus}, {w_plus, e_plus}, {centre, w_minus}, {w_minus, e_minus}};
  } else {
    shape.lines = {{centre, e_plus}, {centre, e_minus}};
  }
  shape.arc_start = p.direction - half;
  if (shape.arc_start < 0) shape.arc_start += two_pi;
  shape.arc_end = p.direction + half;
  if (shape.arc_end > two_pi) shape.arc_end -= two_pi;
  return shape;
}

DrawingStart drawing_start(int i, float previous_x_km, float source_diameter) {
  if (i <= 1) {
    const float half = source_diameter / 2;
    return {{0, half}, {0, -half}};
  }
  const MetrePoint axis{1000 * previous_x_km, 0};
  return {axis, axis};
}

std::vector<MetrePoint> contour_drawing(const std::vector<ContourPoint>& points, int first_drawn_index,
                                        float source_diameter) {
  const int n = static_cast<int>(points.size());
  const int first = first_drawn_index < 1 ? 1 : first_drawn_index;
  if (first > n) return {};
  const float previous_x = first > 1 ? points[static_cast<std::size_t>(first - 2)].x_km : points.front().x_km;
  const DrawingStart start = drawing_start(first, previous_x, source_diameter);
  std::vector<MetrePoint> out;
  out.reserve(2 * static_cast<std::size_t>(n - first + 2));
  out.push_back(start.left);
  for (int i = first; i <= n; ++i) {
    const ContourPoint& p = points[static_cast<std::size_t>(i - 1)];
    out.push_back({1000 * p.x_km, p.y_m});
  }
  for (int i = n; i >= first; --i) {
    const ContourPoint& p = points[static_cast<std::size_t>(i - 1)];
    out.push_back({1000 * p.x_km, -p.y_m});
  }
  out.push_back(start.right);
  return out;
}

}  // namespace korva
