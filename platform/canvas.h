// The graphics screen of the plot: 640 x 350 (16 colours) or 640 x 200 pixels,
// kept as the list of what was drawn (lines and elliptic arcs in pixel
// coordinates, y downwards) so that it can be written as vector graphics or
// rasterised at any resolution.  Text on the graphics screen stays in the
// console's 80 x 25 cells, 8 pixels wide and height / 25 high.
#pragma once

#include <vector>

namespace korva {

struct Primitive {
  enum class Kind { Line, Arc };
  Kind kind = Kind::Line;
  int colour = 15;
  // Line: from (x1, y1) to (x2, y2).
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Arc: centre (x1, y1), horizontal radius, vertical radius = radius *
  // aspect; counter-clockwise from start to end (radians from the positive x
  // axis, upwards on the screen); a full ellipse when full is set.
  float radius = 0;
  float aspect = 1;
  float start = 0;
  float end = 0;
  bool full = false;
};

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr float kTwoPi = 6.2831853f;

  explicit Canvas(int height = 350) : height_(height) {}

  // Empties the screen and sets its size and background colour; the display
  // shape goes back to the 4:3 monitor.
  void reset(int height, int background);
  // The vertical/horizontal ratio the drawing gives equal lengths (a circle
  // is drawn `aspect` times as high as wide, in pixels): the screen's pixels
  // are displayed 1 / aspect times as tall as wide, so the drawing looks
  // round.  Not set (or not a positive number), the pixel grid fills a 4:3
  // display as on the monitor.
  void set_plot_aspect(float aspect);
  // The height, in widths of a pixel, the 640-pixel-wide screen is displayed
  // with.
  float display_height() const;
  void clear(int background);

  // The text of the screen scrolled up: the drawing moves up with it (what
  // leaves the top is gone from view).
  void scroll_up(float pixels);

  void line(float x1, float y1, float x2, float y2, int colour);
  void circle(float cx, float cy, float radius, float aspect, int colour);
  // Angles are normalised to 0 .. 2 pi; an end below the start passes 0.
  void arc(float cx, float cy, float radius, float start, float end, float aspect, int colour);

  int width() const { return kWidth; }
  int height() const { return height_; }
  int background() const { return background_; }
  // 640 x 200 is a two-colour screen: everything shows in colour 15 on 0.
  bool monochrome() const { return height_ == 200; }
  const std::vector<Primitive>& primitives() const { return primitives_; }
  bool empty() const { return primitives_.empty(); }
  // Changes with every drawing operation, so a back-end can tell when to show it again.
  unsigned revision() const { return revision_; }

  // Height of a text cell in pixels.
  float cell_height() const { return static_cast<float>(height_) / 25.0f; }
  static constexpr float cell_width() { return 8.0f; }

 private:
  int height_;
  float plot_aspect_ = 0;  // 0: a 4:3 display
  int background_ = 0;
  unsigned revision_ = 0;
  std::vector<Primitive> primitives_;
};

// The 16-colour palette as RGB (0xRRGGBB): 0 black, 1 blue, ... 15 white.
unsigned palette_rgb(int colour);

// The points of an arc primitive in pixels, start to end, at most
// max_step_px apart.
struct ArcPoint {
  float x;
  float y;
};
std::vector<ArcPoint> arc_points(const Primitive& arc, float max_step_px);

}  // namespace korva
