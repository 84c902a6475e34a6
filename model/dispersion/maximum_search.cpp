#include "model/dispersion/maximum_search.h"

#include "model/files/number_format.h"

namespace korva {

namespace {

constexpr float kCoarseStepKm = 0.1f;
constexpr float kFineStepKm = 0.01f;
constexpr float kNearSourceKm = 0.03f;
// The 30 m point of the fine march lands a little off 0.03 km after its
// float steps; a best point up to 1 cm beyond still counts as that point.
constexpr float kNearSourceLimitKm = kNearSourceKm + 0.00001f;

}  // namespace

MaximumSearchInput maximum_search_input(const CaseRecord& r) {
  MaximumSearchInput in;
  in.elapsed_time = r.elapsed_time;
  in.release_duration = r.release_duration;
  in.wind_speed = r.wind_speed_10m;
  in.height_of_interest = r.height_of_interest;
  in.release_height = r.release_height;
  return in;
}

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
    const float next = x - kFineStepKm;
    if (next == x) {  // far out the 10 m step no longer moves x
      r.outcome = MaximumOutcome::Normal;
      return r;
    }
    x = next;
    if (x < kNearSourceKm) {
      // Below 30 m the march stops; the peak is "at the source" only when
      // the best point found lies at 30 m or closer.
      r.outcome = r.x_max_km <= kNearSourceLimitKm ? MaximumOutcome::Within30m : MaximumOutcome::Normal;
      return r;
    }
    if (x < x_low) {
      r.outcome = MaximumOutcome::Normal;
      return r;
    }
    const float c = c_at(x);
    if (c >= r.c_max_mg_m3) {
      r.c_max_mg_m3 = c;
      r.x_max_km = x;
    }
  }
}

float whole_march_distance(float value) { return whole_part(value + 0.01f); }

float cut_maximum_shown(float value) { return value >= 0.1f ? cut_to_decimals(value, 2) : value; }

}  // namespace korva
