#include "dispersion/maximum_search.h"

#include "common/number_format.h"

namespace korva {

namespace {

constexpr float kCoarseStepKm = 0.1f;
constexpr float kFineStepKm = 0.01f;
constexpr float kNearSourceKm = 0.03f;
// A fine-march point counts as the 30 m point within half a fine step, so
// float drift of the 10 m steps does not move it across the boundary.
constexpr float kNearSourceLimitKm = kNearSourceKm + 0.5f * kFineStepKm;

}  // namespace

float maximum_search_start_km(const MaximumSearchInput& in) {
  const float t = in.elapsed_time;
  const float T = in.release_duration;
  if (t > T) return (t - T) * in.wind_speed * 0.06f;
  return kNearSourceKm;
}

MaximumSearchResult search_maximum(const MaximumSearchInput& in, const AxisConcentration& concentration) {
  MaximumSearchResult r;
  const float t = in.elapsed_time;
  const float T = in.release_duration;
  r.limit_km = in.wind_speed * t * 0.072f;
  r.start_km = maximum_search_start_km(in);

  auto c_at = [&](float x) {
    ++r.evaluations;
    return concentration(x);
  };

  float x = r.start_km;
  r.c_max_mg_m3 = c_at(x);
  r.x_max_km = x;
  // A receptor at the release height while the release goes on: the highest
  // value is at the source.
  if (in.height_of_interest == in.release_height && t <= T) {
    r.outcome = MaximumOutcome::Within30m;
    return r;
  }

  // Coarse march: equal values count as a rise, so a run of zeros goes on
  // to the limit.
  for (;;) {
    const float next = x + kCoarseStepKm;
    if (next == x) {  // the step no longer moves x: nothing more to find
      r.outcome = MaximumOutcome::Negligible;
      return r;
    }
    x = next;
    const float c = c_at(x);
    if (x > r.limit_km) {
      r.outcome = MaximumOutcome::Negligible;
      return r;
    }
    if (!(c >= r.c_max_mg_m3)) break;
    r.c_max_mg_m3 = c;
    r.x_max_km = x;
  }

  // Fine march back from one coarse step beyond the peak to one before it.
  x = r.x_max_km + kCoarseStepKm;
  const float x_low = r.x_max_km - kCoarseStepKm;
  for (;;) {
    x -= kFineStepKm;
    if (x < kNearSourceKm || x < x_low) {
      // Below 30 m the march stops; the peak is "at the source" only when
      // the best point found lies there too.
      r.outcome = r.x_max_km < kNearSourceLimitKm ? MaximumOutcome::Within30m : MaximumOutcome::Normal;
      return r;
    }
    const float c = c_at(x);
    if (c >= r.c_max_mg_m3) {
      r.c_max_mg_m3 = c;
      r.x_max_km = x;
    }
  }
}

float cut_maximum_shown(float value) { return value >= 0.1f ? cut_to_decimals(value, 2) : value; }

}  // namespace korva
