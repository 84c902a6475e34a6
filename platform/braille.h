// The canvas shown on an 80 x 25 text screen in braille patterns: each cell
// holds 2 x 4 dots (U+2800 .. U+28FF), so the 640-wide screen becomes 160 x
// 100 dots.  A cell takes the colour of the last drawn line or arc that
// reached it, so later drawing (the contours, the corridor) shows over the
// frame.
#pragma once

#include <array>
#include <string>

#include "platform/canvas.h"

namespace korva {

struct BrailleCell {
  unsigned char dots = 0;  // bit k is dot k + 1 of the braille pattern
  int colour = 15;
  bool operator==(const BrailleCell&) const = default;
};

class BrailleScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kDotColumns = kColumns * 2;
  static constexpr int kDotRows = kRows * 4;

  explicit BrailleScreen(const Canvas& canvas);

  // Row 1 .. 25, column 1 .. 80.
  const BrailleCell& cell(int row, int column) const;
  // Dot (0 .. 159, 0 .. 99) set?
  bool dot(int dot_x, int dot_y) const;
  // The UTF-8 braille character of a cell (U+2800 for no dots).
  std::string glyph(int row, int column) const;

 private:
  void set(float dot_x, float dot_y, int colour, int order);
  void segment(float x1, float y1, float x2, float y2, int colour, int order);

  float px_per_dot_x_;
  float px_per_dot_y_;
  std::array<std::array<BrailleCell, kColumns>, kRows> cells_{};
  std::array<std::array<int, kColumns>, kRows> order_{};
};

// UTF-8 of a braille pattern U+2800 + dots.
std::string braille_utf8(unsigned char dots);

}  // namespace korva
