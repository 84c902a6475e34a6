// The toxic corridor plot: frame with range circles and header, each traced
// contour point as it is traced, and the corridor sector or circle.  The
// placement values (centre, aspect, direction, metres per pixel) and the
// per-contour counters (points drawn, first drawn index, width reference
// point) live here; the search and the corridor computations are the
// caller's.  Every call also works without graphics (graphics_code 2): the
// values are kept and the text is written, only nothing is drawn.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "session/session.h"
#include "model/dispersion/plot_geometry.h"

namespace korva {

class CorridorPlot {
 public:
  explicit CorridorPlot(Session& session) : session_(session) {}

  // Clears the screen, switches to the graphics screen of graphics_code
  // (640 x 350, 640 x 200, or text), draws the range circles with their
  // ticks, the axes and the scale labels at plot_scale (km or mi), and the
  // text header (chemical, station, date, time; "PLEASE WAIT" without
  // graphics).  printout_mode 1 gives the printer layout: aspect 0.45, white
  // on black, no header.  Sets the direction and metres per pixel from the
  // record's wind_direction and station_units.
  void draw_frame(float plot_scale, bool printout_mode);

  // Before each contour (and by the change menu): no point drawn yet, width
  // reference point 0.
  void start_contour();

  // Point i (1-based index of the contour's points; x km downwind, y m to the
  // left of the axis), called as it is traced.  previous_x_km is the x of
  // point i - 1, used when this is the first drawn point and i > 1 (the
  // contour then starts from that point on the axis).  The first drawn point
  // with i <= 1 starts from the ends of the source segment.  Returns the new
  // max_distance (km metric, mi English) when the point closes the contour on
  // the axis (y <= 0, not the first point).
  std::optional<float> draw_point(int i, float x_km, float y_m, float previous_x_km);

  // The corridor after the first contour: corridor_angle (radians; 6.28 or
  // more is the full circle) and corridor_radius (pixels), using the width
  // reference point of the contour just drawn.  Sets the colour of the
  // length and direction lines that follow (also without graphics).
  void draw_corridor(float corridor_angle, float corridor_radius);

  // Writes the finished plot, as shown on the screen, to PLOT.SVG in the
  // working folder (call it when the drawing is complete, also when a later
  // contour was not reached).  Returns the file written; nothing without
  // graphics, before a frame, or for the printout layout.  A file that
  // cannot be written throws OutputError (the run ends with status 4).
  std::optional<std::filesystem::path> finish();

  // The screen dump of the printout layout: writes the screen to the first
  // free PLOT1.SVG, PLOT2.SVG, ... and notes its name in the print file (or
  // that it could not be written, then throws OutputError).  Returns the
  // file name; nothing without graphics.
  std::optional<std::string> save_printout();

  int drawn_points() const { return drawn_points_; }
  int first_drawn_index() const { return first_drawn_index_; }
  float width_ref_x() const { return width_ref_x_; }
  float width_ref_y() const { return width_ref_y_; }
  const PlotPlacement& placement() const { return placement_; }
  bool frame_drawn() const { return frame_drawn_; }

 private:
  bool graphics() const;
  bool ega() const;
  void draw_line(PixelPoint a, PixelPoint b);

  Session& session_;
  PlotPlacement placement_{};
  bool printout_mode_ = false;
  bool frame_drawn_ = false;
  int drawn_points_ = 0;
  int first_drawn_index_ = 0;
  PixelPoint previous_left_{};
  PixelPoint previous_right_{};
  float width_ref_x_ = 0;
  float width_ref_y_ = 0;
};

}  // namespace korva
