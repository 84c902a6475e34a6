#include "dispersion/plot_geometry.h"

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

PlotPlacement plot_placement(float graphics_code, bool printout_mode, float station_units,
                             float plot_scale, float wind_direction, float pi) {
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

CorridorShape corridor_shape(const PlotPlacement& p, float corridor_angle, float corridor_radius,
                             float width_ref_x, float width_ref_y, float pi) {
  CorridorShape shape;
  shape.radius = corridor_radius;
  const float two_pi = 2 * pi;
  if (corridor_angle >= 6.28f) {
    shape.arc_start = 0;
    shape.arc_end = two_pi;
    return shape;
  }
  const float half = corridor_angle / 2;
  const float length_m = corridor_radius * p.pixel_scale;
  const float ex = length_m * std::cos(half);
  const float ey = length_m * std::cos(half) * std::tan(half);
  const PixelPoint centre{p.center_x, p.center_y};
  const PixelPoint e_plus = place(p, ex, ey);
  const PixelPoint e_minus = place(p, ex, -ey);
  // A wide near part (width over 0.4 of its distance) bends the sector edges
  // out through the width reference points.  Written as a product so that
  // no reference point (0, 0) is no division.
  if (corridor_angle <= 1.6f && width_ref_x > 0 && width_ref_y > 0.4f * width_ref_x) {
    const PixelPoint w_plus = place(p, width_ref_x, width_ref_y);
    const PixelPoint w_minus = place(p, width_ref_x, -width_ref_y);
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

}  // namespace korva
