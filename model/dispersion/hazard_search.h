// The hazard-distance search of option 1: a preliminary scan along the axis
// that sets the plot scale, then for each concentration of interest a walk
// downwind until the level is reached and a trace of the edge of the area at
// or above it, point by point, until the area closes on the axis.  No console
// I/O: the concentration comes from a field, and the drawing of each point is
// left to an observer.
#pragma once

#include <vector>

#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/engine_input.h"
#include "model/dispersion/contour_point.h"

namespace korva {

// Concentration in mg/m3 at x km downwind and y m crosswind.  same_distance:
// x is the x of the previous call (the sigmas may be reused).
class ConcentrationField {
 public:
  virtual ~ConcentrationField() = default;
  virtual float at(float x_km, float y_m, bool same_distance) = 0;
};

// The case's field: concentration_at for option 1 at the input's height of
// interest and elapsed time, in mg/m3.
class CaseField : public ConcentrationField {
 public:
  explicit CaseField(const EngineInput& input) : evaluator_(input) {}
  float at(float x_km, float y_m, bool same_distance) override;
  int evaluations() const { return evaluations_; }

 private:
  CaseEvaluator evaluator_;
  int evaluations_ = 0;
};

// The search stops a trace that passes this distance (km).
inline constexpr float kSearchLimitKm = 100.0f;
// A crosswind half-width past this (m) is treated as reaching past the limit.
inline constexpr float kCrosswindLimitM = 100000.0f;

// Preliminary scan: the distance (km) where the lowest level is no longer met
// on the axis at the end of the release and at the release height, or, for a
// cloud that has left, the distance its front has travelled.
float preliminary_scan_km(const EngineInput& input, float lowest_level_mg_m3);

// Plot scale (km metric, mi English) from the scan distance.
float plot_scale_from_scan(float scan_km, float station_units);

enum class ContourOutcome {
  Closed,       // the area closed on the axis downwind
  Beyond100km,  // the trace (or its tip) passed 100 km
  NotReached,   // the level was not met on the axis
};

struct ContourSearchInput {
  float level_mg_m3 = 0;         // L
  float lowest_level_mg_m3 = 0;  // a fine restart of the lowest level sets the plot scale
  float elapsed_time = 0;        // min
  float release_duration = 0;    // min
  float wind_speed = 0;          // m/s (wind_speed_10m)
  float station_units = 1;       // 1 metric, 2 English
  float plot_scale = 0;          // at the start of this contour
};

// The search input of contour i (1 to 3) of the case, starting at plot_scale.
ContourSearchInput contour_search_input(const CaseRecord& record, int i, float plot_scale);

struct ContourSearchResult {
  ContourOutcome outcome = ContourOutcome::NotReached;
  std::vector<ContourPoint> points;  // tip, edge points, closing point
  float max_distance = 0;            // km metric, mi English; 0 not reached
  float beyond_x_km = 0;             // x that passed 100 km
  float peak_mg_m3 = 0;              // highest axis value on the way (not reached)
  float peak_x_km = 0;               // where it was met
  float stop_x_km = 0;               // x where the walk gave up
  float plot_scale = 0;              // as left by a fine restart
  bool fine_restart = false;
  int evaluations = 0;
};

// Told of the events the plot draws: the level reached on the axis (before
// the first point) and each point to draw as it is recorded: every edge
// point and the closing point, not the upwind tip (the first edge point
// after a tip is index 2, drawn from the tip on the axis).  previous_x_km is
// the x of the point before it (its own x for the first point).
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  virtual void level_reached(float /*plot_scale*/) {}
  virtual void point_recorded(int /*index*/, const ContourPoint& /*point*/, float /*previous_x_km*/) {}
};

// One contour.  Every path ends: the walk gives up past 100 km or five steps
// past the peak, the trace stops past 100 km downwind or crosswind.  The
// point list grows as needed (no fixed number of points).
ContourSearchResult search_contour(ConcentrationField& field, const ContourSearchInput& in,
                                   SearchObserver* observer = nullptr);

// max_distance of a contour closing on the axis at x km: km for a metric
// station, mi for an English one (as the plot converts it).
float closing_max_distance(float x_km, float station_units);

// The downwind step after an edge point (n points recorded, the last two
// half-widths y_n and y_prev, x the point's distance).
float next_downwind_step(float x_step, int n, float y_n, float y_prev, float x_km);

}  // namespace korva
