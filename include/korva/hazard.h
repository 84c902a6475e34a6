// What a case gives: the hazard distances (for each level of concern, from
// the lowest up, how far downwind the area at or above it reaches and its
// edge, and the toxic corridor of the lowest level), and the concentration
// at a place.  The numbers are the dialogue's hazard-distance option (1)
// and location option (2) for the same case, with the names RESULTS.JSON
// gives them.
#pragma once

#include <optional>
#include <vector>

#include "korva/case.h"

namespace korva {

struct EdgePoint {
  double x_km = 0;  // downwind
  double y_m = 0;   // crosswind, left of the axis; the right side mirrors it
};

struct LevelResult {
  double level_mg_m3 = 0;
  // With a known molecular weight: the level in ppm as given, or converted
  // (the result table shows it rounded to tenths).
  std::optional<double> level_ppm;
  bool searched = false;  // false after a lower level that was not reached
  bool reached = false;
  bool beyond_100km = false;  // the area reaches past 100 km: not traced further
  // How far the area reaches downwind; a higher level reaches no farther
  // than the one below it.  Set when reached.
  std::optional<double> max_distance_m;
  std::vector<EdgePoint> points;  // upwind tip, edge points, closing point
};

struct CorridorResult {
  double length_m = 0;
  double bearing_deg = 0;                     // where the plume goes to
  double half_width_deg = 0;                  // whole degrees; 180: a full circle
  std::optional<double> max_extent_time_min;  // a release that ends
};

struct HazardResult {
  std::optional<double> ppm_per_mg_m3;     // with a known molecular weight
  std::vector<LevelResult> levels;         // ascending by mg/m3
  std::optional<CorridorResult> corridor;  // when the lowest level is reached
  // The release lies above the inversion and so does the receptor: the
  // inversion was left out, as the dialogue does after its warning.
  bool inversion_ignored = false;
};

// The hazard distances of the case.  Throws CaseError with validate's words
// for a case that cannot be computed, and also when the receptor lies on the
// other side of the inversion from the release (no pollutant reaches it).
HazardResult hazard_distances(const Case& c);

struct LocationResult {
  // The receptor lies on the other side of the inversion from the release:
  // the plume is taken not to cross it, and the concentration is 0.
  bool beyond_inversion = false;
  double concentration_mg_m3 = 0;           // as computed (the dialogue shows it cut)
  std::optional<double> concentration_ppm;  // with a known molecular weight
};

// The concentration at x_m downwind (above 0) and y_m crosswind of the
// source, at the case's receptor height and elapsed time (levels of concern
// are not needed).  Throws CaseError as hazard_distances does, and for an
// x_m that is not above 0.
LocationResult concentration_at_location(const Case& c, double x_m, double y_m);

}  // namespace korva
