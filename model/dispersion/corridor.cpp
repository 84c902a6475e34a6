#include "model/dispersion/corridor.h"

#include <algorithm>
#include <cmath>

#include "model/files/number_format.h"
#include "model/files/line.h"
#include "model/files/units.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_sigmas.h"

namespace korva {

float corridor_angle_degrees(const CaseRecord& r) {
  if (r.wind_speed <= 1.8f) return 360;
  if (r.sd_available == 2) {
    const float ta = std::min(r.release_duration, 60.0f);
    const float s = std::pow(ta / r.sd_averaging_time, 0.2f) * r.sigma_theta;
    float angle = std::max(6 * s, 30.0f);
    if (angle > 180) angle = 180.5f;
    return angle;
  }
  if (r.horizontal_stability < 3.5f) return 165 - 30 * r.horizontal_stability;
  return r.wind_speed > 5.15f ? 45.0f : 90.0f;
}

namespace {

// The concentration on the axis at x km and t min.  A march that stays at
// one distance while the time moves on reuses that distance's sigmas (they
// do not depend on the time).
class AxisMarch {
 public:
  AxisMarch(const EngineInput& in, int& evaluations) : evaluator_(in), evaluations_(evaluations) {}
  float at(float x_km, float t) {
    evaluator_.set_time(t);
    ++evaluations_;
    const bool same = evaluated_ && x_km == last_x_;
    evaluated_ = true;
    last_x_ = x_km;
    return 1000.0f * evaluator_.at(1, x_km, 0, same);
  }

 private:
  CaseEvaluator evaluator_;  // at the march's time
  int& evaluations_;
  bool evaluated_ = false;
  float last_x_ = 0;
};

}  // namespace

CorridorMarch instantaneous_march(const EngineInput& r, float level) {
  CorridorMarch m;
  const float u = r.wind_speed_m_s;
  const float t0 = r.elapsed_time_min;
  float t = t0;
  bool before_above = false;
  AxisMarch axis(r, m.evaluations);
  for (;;) {
    const float x = u * t * 0.06f;
    if (x > kMarchLimitKm || t - t0 > kMarchLimitMinutes) {
      m.distance_km = std::min(x, kMarchLimitKm);
      break;
    }
    const float c = axis.at(x, t);
    if (c > level) {
      before_above = true;
      t += 1;
      continue;
    }
    m.distance_km = x;
    break;
  }
  if (before_above) t -= 1;
  m.time_min = t;
  return m;
}

CorridorMarch finite_march(const EngineInput& r, float level, float plot_scale) {
  CorridorMarch m;
  const float T = r.release_duration_min;
  const float u = r.wind_speed_m_s;
  float x = plot_scale > 0.1f ? 0.1f : 0.01f;
  float t = std::max(T, 1.0f);
  const int patience = t < 90 ? 5 : (t < 150 ? 4 : (t < 210 ? 3 : 2));
  const float dt = 1;
  // Past this time the tail of the cloud has gone beyond the march's reach.
  float t_limit = t + kMarchLimitMinutes;
  if (u > 0) t_limit = std::min(t_limit, t + kMarchLimitKm / (0.06f * u) + 1);
  int k = 0;
  float previous = 0;
  const auto advance = [&] { x += std::clamp(0.02f * x, 0.01f, 0.1f); };
  AxisMarch axis(r, m.evaluations);
  for (;;) {
    const float c = axis.at(x, t);
    // The rules in their order; two of them take the same step.
    if (c > level) {  // NOLINT(bugprone-branch-clone)
      advance();
      previous = c;
      k = 0;
    } else if (previous > level) {
      previous = 0;
      t += dt;
    } else if (c < level && t == T) {
      advance();
      previous = c;
      k = 0;
    } else {
      ++k;
      if (k == patience) break;
      previous = 0;
      t += dt;
    }
    if (x > kMarchLimitKm) {
      x = kMarchLimitKm;
      break;
    }
    if (t > t_limit) break;
  }
  m.time_min = t - dt * static_cast<float>(k);
  m.distance_km = x;
  return m;
}

float continuous_corridor_km(float max_distance, float station_units) {
  return station_units == 1 ? max_distance : max_distance * units::kKilometresPerMile;
}

float corridor_floor_km(float march_km, float max_distance, float station_units) {
  return std::max(march_km, continuous_corridor_km(max_distance, station_units));
}

float corridor_length_m(float distance_km) { return 2100 * distance_km; }

float pixel_scale(float plot_scale, float station_units) {
  return station_units == 1 ? plot_scale * 6.1f : plot_scale * 9.817608f;
}

std::string corridor_length_screen(float length_m, float station_units) {
  Line line("TOXIC CORRIDOR LENGTH =");
  if (station_units == 1) {
    if (length_m <= 1000) return line.number(whole_part(length_m)).text("M").str();
    return line.number(whole_part(length_m / 10) / 100).text("KM").str();
  }
  if (length_m <= units::kMetresPerMile)
    return line.number(whole_part(length_m * units::kFeetPerMetre4)).text("FT").str();
  return line.number(whole_part(length_m * units::kHundredthMilesPerMetre) / 100).text("MI").str();
}

std::string corridor_length_report(float length_m, float station_units, float output_route, bool finite,
                                   float corridor_time) {
  Line line("MAXIMUM TOXIC CORRIDOR LENGTH =");
  if (station_units == 1) {
    if (length_m <= 1000) {
      line.number(whole_part(length_m)).text("M ");
    } else {
      line.number(whole_part(length_m / 10) / 100).text(output_route == 1 ? "KM" : "KM ");
    }
  } else if (length_m <= units::kMetresPerMile) {
    line.number(whole_part(length_m * units::kFeetPerMetre4)).text("FT ");
  } else {
    line.number(whole_part(length_m * units::kHundredthMilesPerMetre) / 100).text("MI ");
  }
  if (finite) line.text(" AT").number(whole_part(corridor_time + 0.5f)).text("MIN");
  return line.str();
}

float corridor_bearing(float wind_direction) {
  float bearing = wind_direction + 180;
  if (bearing > 360) bearing -= 360;
  return bearing;
}

float corridor_half_width(float angle_degrees) { return whole_part(angle_degrees / 2); }

std::string corridor_direction_screen(float bearing, float half_width) {
  if (half_width == 180) return Line("DIRECTION & WIDTH").number(bearing).text(" (CIRCLE)").str();
  return Line("DIRECTION & WIDTH ").number(bearing).text("+/-").number(half_width).text("DEG").str();
}

std::string corridor_direction_report(float bearing, float half_width) {
  return Line(" DIRECTION & WIDTH ").number(bearing).text("+/-").number(half_width).text("DEG").str();
}

}  // namespace korva
