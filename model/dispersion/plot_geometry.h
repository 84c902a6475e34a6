// Geometry of the corridor plot, without I/O: where a point in metres around
// the source lands on the 640-wide graphics screen, and the shape of the
// corridor.
#pragma once

#include <vector>

#include "model/dispersion/contour_point.h"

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
  float aspect = 1;       // vertical / horizontal, for circles and points
  float direction = 0;    // downwind, radians counter-clockwise from east
  float pixel_scale = 1;  // metres per pixel
};

// Height of the graphics screen of graphics_code: 350 (1), 200 (0), 0 (none).
int screen_height(float graphics_code);

// Downwind direction in degrees, counter-clockwise from east, for a wind
// coming from wind_direction degrees (270 gives 0: the plume points east).
float plot_direction_degrees(float wind_direction);

// The placement of a drawing: graphics_code, printout_mode, station_units
// (1 metric, 2 English), plot_scale (km or mi to the outer circle).
PlotPlacement plot_placement(float graphics_code, bool printout_mode, float station_units, float plot_scale,
                             float wind_direction, float pi);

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

CorridorShape corridor_shape(const PlotPlacement& p, float corridor_angle, float corridor_radius, float width_ref_x,
                             float width_ref_y, float pi);

// The same drawings in metres around the source (x downwind, y to the left
// of the axis), for outputs that draw them at their true size.
struct MetrePoint {
  float x_m = 0;
  float y_m = 0;
  bool operator==(const MetrePoint&) const = default;
};

// Where the drawing of a contour starts when point i (1-based) is the first
// one drawn: the two ends of the source segment (0, +-source_diameter / 2)
// for point 1, else the axis point at previous_x_km, the point before it.
// Left end first.
struct DrawingStart {
  MetrePoint left;
  MetrePoint right;
};
DrawingStart drawing_start(int i, float previous_x_km, float source_diameter);

// The outline a traced contour is drawn with: from the start (above) out
// along the left edge through every point from first_drawn_index (1-based)
// to the closing point on the axis, and back along the mirror image to the
// start's right end.  Open: the last point joins the first across the
// source segment.  Empty when no point was drawn.
std::vector<MetrePoint> contour_drawing(const std::vector<ContourPoint>& points, int first_drawn_index,
                                        float source_diameter);

// The corridor's edges: from the source through the width reference point
// W (when the near part is wide, as corridor_shape decides) to the sector
// end E on the arc of radius length_m, each side; the arc runs between the
// two ends.  A full circle when corridor_angle is 6.28 or more.
struct CorridorEdges {
  bool circle = false;
  bool bends = false;    // the edges pass through the width reference points
  float half_angle = 0;  // radians
  MetrePoint w_left, w_right;
  MetrePoint e_left, e_right;
};
CorridorEdges corridor_edges(float corridor_angle, float length_m, float width_ref_x, float width_ref_y);

}  // namespace korva
