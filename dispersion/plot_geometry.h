// Geometry of the corridor plot, without I/O: where a point in metres around
// the source lands on the 640-wide graphics screen, and the shape of the
// corridor.
#pragma once

#include <vector>

namespace korva {

struct PixelPoint {
  float x = 0;
  float y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// How the plot maps metres to pixels for one drawing.
struct PlotPlacement {
  float center_x = 316;
  float center_y = 160;
  float aspect = 1;        // vertical / horizontal, for circles and points
  float direction = 0;     // downwind, radians counter-clockwise from east
  float pixel_scale = 1;   // metres per pixel
};

// Height of the graphics screen of graphics_code: 350 (1), 200 (0), 0 (none).
int screen_height(float graphics_code);

// Downwind direction in degrees, counter-clockwise from east, for a wind
// coming from wind_direction degrees (270 gives 0: the plume points east).
float plot_direction_degrees(float wind_direction);

// The placement of a drawing: graphics_code, printout_mode, station_units
// (1 metric, 2 English), plot_scale (km or mi to the outer circle).
PlotPlacement plot_placement(float graphics_code, bool printout_mode, float station_units,
                             float plot_scale, float wind_direction, float pi);

// A point X m downwind and Y m to the left of the axis, rotated into the
// downwind direction and scaled to pixels.
PixelPoint place(const PlotPlacement& p, float x_m, float y_m);

// The drawn shape of the corridor: lines from the plot centre (through the
// width reference points when the near part is wide) to the sector ends, and
// an arc of radius corridor_radius pixels from start to end angle
// (counter-clockwise, radians; the arc passes 0 when end < start).
struct CorridorShape {
  struct Segment {
    PixelPoint from;
    PixelPoint to;
  };
  std::vector<Segment> lines;
  bool uses_width_points = false;
  float arc_start = 0;
  float arc_end = 0;
  float radius = 0;
};

CorridorShape corridor_shape(const PlotPlacement& p, float corridor_angle, float corridor_radius,
                             float width_ref_x, float width_ref_y, float pi);

}  // namespace korva
