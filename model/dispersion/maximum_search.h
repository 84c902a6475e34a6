// The search along the plume axis (crosswind 0) for the highest concentration
// at one height and time: a coarse march outward in 100 m steps until the
// first fall, then a fine march back over the peak in 10 m steps.  Pure: the
// concentration comes from the caller, so the march can be tested on any
// profile and the stage keeps the console work.
#pragma once

#include <functional>

#include "model/case/case_record.h"

namespace korva {

struct MaximumSearchInput {
  float elapsed_time = 0;        // t, min; 10000 steady state
  float release_duration = 0;    // T, min; 10000 still going on
  float wind_speed = 0;          // u, m/s
  float height_of_interest = 0;  // z, m
  float release_height = 0;      // H, m
};

// The search input of a case: its times, the wind at 10 m and the heights.
MaximumSearchInput maximum_search_input(const CaseRecord& r);

enum class MaximumOutcome {
  Within30m,   // the peak lies at the source, 30 m or closer
  Negligible,  // the coarse march passed its limit without a fall
  Normal,      // the peak lies at x_max_km
};

struct MaximumSearchResult {
  MaximumOutcome outcome = MaximumOutcome::Negligible;
  float c_max_mg_m3 = 0;  // the highest value met by the search
  float x_max_km = 0;     // where it was met
  float start_km = 0;     // first distance evaluated
  float limit_km = 0;     // the coarse march gives up beyond this distance
  int evaluations = 0;    // calls of the concentration
};

// The concentration in mg/m3 on the plume axis at a downwind distance (km).
using AxisConcentration = std::function<float(float x_km)>;

// Distance the search starts from: where the cloud's tail is after the end
// of the release (t > T), else 30 m.
float maximum_search_start_km(const MaximumSearchInput& in);

// The search.  The coarse march is bounded by 1.2 times the wind's travel
// distance in t minutes; the fine march evaluates at most 20 points.
MaximumSearchResult search_maximum(const MaximumSearchInput& in, const AxisConcentration& concentration);

// Whole metres (or feet) of a distance the march reached.  Its float steps
// land just short of the 10 m points (69.99995 m for 70 m), so a value
// within 1 cm below a whole number counts as that number.
float whole_march_distance(float value);

// Value shown for the normal result: cut to two decimals from 0.1 up, shown
// as it is below 0.1.
float cut_maximum_shown(float value);

}  // namespace korva
