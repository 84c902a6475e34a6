#include "model/dispersion/hazard_search.h"

#include <algorithm>
#include <utility>

#include "model/files/number_format.h"
#include "model/files/units.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_sigmas.h"

namespace korva {

namespace {
// Beyond the search limits.  A distance that is not a number (from inputs
// that overflow) counts as beyond, so that no march can go on without end.
bool past_limit(float x_km) { return !(x_km <= kSearchLimitKm); }
bool past_crosswind_limit(float y_m) { return !(y_m <= kCrosswindLimitM); }
}  // namespace

float CaseField::at(float x_km, float y_m, bool same_distance) {
  ++evaluations_;
  return 1000.0f * evaluator_.at(1, x_km, y_m, same_distance);
}

float preliminary_scan_km(const EngineInput& input, float lowest_level_mg_m3) {
  const float u = input.wind_speed_m_s;
  if (input.elapsed_time_min > input.release_duration_min) return u * input.elapsed_time_min * 0.06f;

  // On the axis at the end of the release, at the release height.
  CaseField field(input.at_time(input.release_duration_min).at_height(input.release_height_m));
  float x = 0.5f;
  for (;;) {
    if (field.at(x, 0, false) < lowest_level_mg_m3) break;
    if (x == 0.5f) {
      x += 0.5f;
    } else if (x <= 5) {
      x += 1;
    } else if (x < 10) {
      x += 2;
    } else {
      x += 5;
    }
    if (past_limit(x)) break;
  }
  return x;
}

float plot_scale_from_scan(float scan_km, float station_units) {
  float scale = 2 * scan_km;
  if (scale >= 200) scale = 199;
  if (station_units != 1) scale = scale / 2;
  if (scale < 0.5f) return 0.5f;
  return whole_part(scale + 1);
}

float closing_max_distance(float x_km, float station_units) {
  const float metres = 1000 * x_km;
  return station_units == 1 ? metres / 1000 : metres / units::kMetresPerMile;
}

float next_downwind_step(float x_step, int n, float y_n, float y_prev, float x_km) {
  // A previous half-width of 0 makes the growth unbounded: the step goes
  // straight to its cap.  (The search never passes the tip's 0: the first
  // edge point after it takes no step rule.)
  const float cap = n <= 10 ? 0.1f : (n <= 20 ? 0.2f : 0.4f);
  float step = y_prev > 0 ? x_step * (1 + 5 * (y_n - y_prev) / y_prev) : cap;
  if (!(step >= 0.1f)) step = 0.1f;
  if (x_km < 0.1f) step = 0.01f;
  return std::min(step, cap);
}

namespace {

enum class Step { Start, Reset, AxisWalk, LevelReached, EdgeTrace, Close, Beyond, NotReached };

class ContourTracer {
 public:
  ContourTracer(ConcentrationField& field, const ContourSearchInput& in, SearchObserver* observer)
      : field_(field), in_(in), observer_(observer) {
    result_.plot_scale = in.plot_scale;
    // Room for the points of a usual contour, so the list seldom grows.
    result_.points.reserve(kUsualPoints);
  }

  // Runs the search; called once, it hands its result over.
  ContourSearchResult run();

 private:
  float c_at(float x, float y) {
    // The sigmas of the previous call are reused at that same distance, on
    // outward and inward steps alike (they depend on the distance alone).
    const bool same = evaluated_ && x == last_x_;
    evaluated_ = true;
    last_x_ = x;
    ++result_.evaluations;
    return field_.at(x, y, same);
  }
  // The upwind tip: recorded as the first point, not drawn.
  void record_tip(float x) { result_.points.push_back({x, 0}); }
  // An edge point: recorded, then rule S (none until a point has been
  // drawn, so the tip's half-width of 0 never enters it), then drawn.
  void record_edge_point(float x, float y) {
    result_.points.push_back({x, y});
    if (drawn_ > 0) {
      const int n = static_cast<int>(result_.points.size());
      x_step_ = next_downwind_step(x_step_, n, result_.points[n - 1].y_m, result_.points[n - 2].y_m, x);
    }
    draw_last();
  }
  // The closing point on the axis: recorded and drawn, no rule S.
  void record_closing_point(float x) {
    result_.points.push_back({x, 0});
    draw_last();
  }
  void draw_last() {
    const std::size_t n = result_.points.size();
    const float previous_x = n > 1 ? result_.points[n - 2].x_km : result_.points.back().x_km;
    if (observer_ != nullptr) observer_->point_recorded(static_cast<int>(n), result_.points.back(), previous_x);
    ++drawn_;
  }

  static constexpr std::size_t kUsualPoints = 64;

  ConcentrationField& field_;
  const ContourSearchInput& in_;
  SearchObserver* observer_;
  ContourSearchResult result_;

  float x_ = 0, y_ = 0;
  float x_step_ = 0, y_step_ = 0, x_start_ = 0;
  float peak_ = 0, narrowing_ = 0;
  float peak_x_ = 0;  // where the walk met peak_
  int extra_steps_ = 0, outward_steps_ = 0;
  int drawn_ = 0;  // points drawn so far
  float last_x_ = 0;
  bool evaluated_ = false;
};

ContourSearchResult ContourTracer::run() {
  const float L = in_.level_mg_m3;
  const float u = in_.wind_speed;
  for (Step step = Step::Start;;) {
    switch (step) {
      case Step::Start:
        x_step_ = result_.plot_scale > 1 ? 0.1f : 0.01f;
        y_step_ = 10;
        x_start_ = 0.1f;
        step = Step::Reset;
        break;

      case Step::Reset:
        result_.points.clear();
        drawn_ = 0;
        y_ = 0;
        peak_ = 0;
        peak_x_ = 0;
        outward_steps_ = 0;
        narrowing_ = 0;
        extra_steps_ = 0;
        x_ = x_start_;
        // A cloud that has left the source: start near its tail.
        if (in_.elapsed_time > in_.release_duration && result_.plot_scale != 0.1f)
          x_ = (in_.elapsed_time - in_.release_duration) * u * 0.042f;
        step = Step::AxisWalk;
        break;

      case Step::AxisWalk: {
        const float c = c_at(x_, 0);
        const auto rule_p = [&] {
          if (extra_steps_ == 5) return Step::NotReached;
          ++extra_steps_;
          x_ += x_step_;
          return Step::AxisWalk;
        };
        // The rules in their order; two of them take the same step.
        if (c >= L) {
          step = Step::LevelReached;
        } else if (c < peak_ && x_ == 0.02f) {
          step = Step::NotReached;
        } else if (c < peak_ && x_ > 0.2f) {  // NOLINT(bugprone-branch-clone)
          step = rule_p();
        } else if (!(c < peak_)) {
          // The peak is the value just met, also when the walk gives up here.
          peak_ = c;
          peak_x_ = x_;
          x_ += x_step_;
          extra_steps_ = 0;
          step = past_limit(x_) ? Step::NotReached : Step::AxisWalk;
        } else if (x_step_ == 0.01f && x_start_ != 0.1f) {
          step = rule_p();
        } else {
          // Falling already near the source: start again with fine steps,
          // also when the walk from 0.1 km was fine already (a small plot
          // scale, or a lower level's restart); otherwise a level exceeded
          // nearer the source than 0.1 km is reported as too high.
          if (L == in_.lowest_level_mg_m3) result_.plot_scale = 0.1f;
          x_step_ = 0.01f;
          y_step_ = 2;
          x_start_ = 0.01f;
          result_.fine_restart = true;
          step = Step::Reset;
        }
        break;
      }

      case Step::LevelReached:
        if (observer_ != nullptr) observer_->level_reached(result_.plot_scale);
        if (x_ != x_start_) {
          if (past_limit(x_)) {
            step = Step::Beyond;
            break;
          }
          const float tip = std::max(x_ - x_step_, 0.0f);
          record_tip(tip);
          x_ = tip + x_step_;
        }
        y_ = 0;
        outward_steps_ = 0;
        narrowing_ = 0;
        step = Step::EdgeTrace;
        break;

      case Step::EdgeTrace: {
        if (past_crosswind_limit(y_)) {
          step = Step::Beyond;
          break;
        }
        const float c = c_at(x_, y_);
        if (c == 0 && result_.points.empty()) {
          x_ += x_step_;
          y_ = 0;
          if (past_limit(x_)) step = Step::Beyond;
        } else if (c <= L) {
          if (outward_steps_ == 0) {
            // No outward step at this x: the edge lies further in.
            y_ -= y_step_;
            if (y_ > 0) {
              narrowing_ = c;
            } else {
              step = Step::Close;
            }
          } else if (c <= 0) {
            x_ += x_step_;
            y_ = 0;
            if (past_limit(x_)) step = Step::Beyond;
          } else {
            if (past_limit(x_)) {
              step = Step::Beyond;
              break;
            }
            record_edge_point(x_, y_);
            x_ += x_step_;
            outward_steps_ = 0;
          }
        } else if (narrowing_ == 0) {
          y_ += y_step_;
          peak_ = c;
          ++outward_steps_;
        } else {
          if (past_limit(x_)) {
            step = Step::Beyond;
            break;
          }
          record_edge_point(x_, y_ + y_step_);
          x_ += x_step_;
          y_ += y_step_;
        }
        break;
      }

      case Step::Close: {
        x_ -= x_step_;
        y_ = 0;
        outward_steps_ = 0;
        float c = c_at(x_, 0);
        bool beyond = false;
        while (c >= L) {
          peak_ = c;
          x_ += x_step_;
          if (past_limit(x_)) {
            beyond = true;
            break;
          }
          c = c_at(x_, 0);
        }
        if (beyond) {
          step = Step::Beyond;
          break;
        }
        // Linear interpolation between the last two axis points.
        const float fall = peak_ - c;
        float x_end = fall > 0 ? x_ - x_step_ * (L - c) / fall : x_ - x_step_;
        if (x_end < 0) x_end = 0;
        record_closing_point(x_end);
        result_.max_distance = closing_max_distance(x_end, in_.station_units);
        result_.outcome = ContourOutcome::Closed;
        return std::move(result_);
      }

      case Step::Beyond:
        result_.outcome = ContourOutcome::Beyond100km;
        result_.beyond_x_km = x_;
        result_.max_distance = in_.station_units == 1 ? kSearchLimitKm : kSearchLimitKm * units::kMilesPerKilometre;
        return std::move(result_);

      case Step::NotReached:
        result_.outcome = ContourOutcome::NotReached;
        result_.points.clear();
        result_.max_distance = 0;
        result_.peak_mg_m3 = peak_;
        // Where the peak was met: the same point as x - (extra_steps + 1) x_step,
        // without the rounding of the steps added and taken off again.
        result_.peak_x_km = peak_x_;
        result_.stop_x_km = x_;
        return std::move(result_);
    }
  }
}

}  // namespace

ContourSearchInput contour_search_input(const CaseRecord& record, int i, float plot_scale) {
  ContourSearchInput in;
  in.level_mg_m3 = record.contour_mg_m3[i];
  in.lowest_level_mg_m3 = record.lowest_contour_mg_m3;
  in.elapsed_time = record.elapsed_time;
  in.release_duration = record.release_duration;
  in.wind_speed = record.wind_speed_10m;
  in.station_units = record.station_units;
  in.plot_scale = plot_scale;
  return in;
}

ContourSearchResult search_contour(ConcentrationField& field, const ContourSearchInput& in, SearchObserver* observer) {
  ContourTracer tracer(field, in, observer);
  return tracer.run();
}

}  // namespace korva
