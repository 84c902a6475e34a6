#pragma once

namespace korva {

// One traced edge point of a contour: x km downwind, y m to the left of the
// axis (the right side is the mirror image).
struct ContourPoint {
  float x_km = 0;
  float y_m = 0;
  bool operator==(const ContourPoint&) const = default;
};

}  // namespace korva
