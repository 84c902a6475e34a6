#include "output/maps/map_features.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>

#include "model/files/number_format.h"
#include "model/dispersion/corridor.h"
#include "model/dispersion/plot_geometry.h"
#include "results/file_text.h"

namespace korva::maps {

using results::CaseResults;
using results::Computation;
using results::ContourLevel;

namespace {

// The longitude nearest the station's among lon + k x 360: longitudes
// unwrapped around the station, so that a ring crossing the antimeridian
// stays continuous until it is cut.  Both lie within -180..180, so one turn
// at most, exact as the remainder by 360 is and a tenth of its cost.
double unwrapped(double station_lon, double lon) {
  double d = lon - station_lon;
  if (d > 180) {
    d -= 360;
  } else if (d < -180) {
    d += 360;
  }
  return station_lon + d;
}

// The direct geodesic problem from the station.
LonLat direct(double station_lat, double station_lon, double azimuth_deg, double distance_m) {
  double lat = 0;
  double lon = 0;
  GeographicLib::Geodesic::WGS84().Direct(station_lat, station_lon, azimuth_deg, distance_m, lat, lon);
  return {unwrapped(station_lon, lon), lat};
}

bool finite(const LonLat& p) { return std::isfinite(p.lon) && std::isfinite(p.lat); }

}  // namespace

LonLat place_from_station(double station_lat, double station_lon, double bearing_deg, double x_m, double y_m) {
  // Half way round the earth and more is no place a distance leads to (a
  // typed 3.4E+38 m): none.
  constexpr double kFarthest = 2.0e7;
  if (!(std::fabs(x_m) <= kFarthest && std::fabs(y_m) <= kFarthest)) return {std::nan(""), std::nan("")};
  // Metres of a contour (under 10^6) square without overflow: no need of
  // hypot's care, which costs a tenth of the geodesic.
  const double distance = std::sqrt(x_m * x_m + y_m * y_m);
  if (distance == 0) return {station_lon, station_lat};
  // Left of the axis is counter-clockwise, so a smaller compass azimuth.
  const double azimuth = bearing_deg - std::atan2(y_m, x_m) * 180.0 / std::numbers::pi;
  return direct(station_lat, station_lon, azimuth, distance);
}

namespace {

bool same(const LocalPoint& a, const LocalPoint& b) { return a.x_m == b.x_m && a.y_m == b.y_m; }

// Twice the signed area in local metres: positive counter-clockwise.
double local_area(const std::vector<LocalPoint>& ring) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) a += ring[i].x_m * ring[i + 1].y_m - ring[i + 1].x_m * ring[i].y_m;
  return a;
}

// A closed path that passes a point twice split there into loops, each
// closed, that touch at that point: a ring of the drawing is then simple.
std::vector<std::vector<LocalPoint>> loops_of(const std::vector<LocalPoint>& path) {
  std::vector<std::vector<LocalPoint>> out;
  std::vector<LocalPoint> open;
  open.reserve(path.size());
  // Where each point of the open path is, to find a second pass at once.
  std::map<std::pair<double, double>, std::size_t> at;
  for (const LocalPoint& p : path) {
    if (!open.empty() && same(open.back(), p)) continue;
    const auto again = at.find({p.x_m, p.y_m});
    if (again != at.end()) {
      const std::size_t first = again->second;
      std::vector<LocalPoint> loop(open.begin() + static_cast<std::ptrdiff_t>(first), open.end());
      loop.push_back(p);
      out.push_back(std::move(loop));
      for (std::size_t i = first + 1; i < open.size(); ++i) at.erase({open[i].x_m, open[i].y_m});
      open.resize(first + 1);
      continue;
    }
    at.emplace(std::make_pair(p.x_m, p.y_m), open.size());
    open.push_back(p);
  }
  std::vector<std::vector<LocalPoint>> rings;
  for (auto& loop : out) {
    if (loop.size() >= 4 && std::fabs(local_area(loop)) > 0) rings.push_back(std::move(loop));
  }
  for (auto& ring : rings) {
    if (local_area(ring) < 0) std::reverse(ring.begin(), ring.end());
  }
  return rings;
}

}  // namespace

std::vector<std::vector<LocalPoint>> contour_rings(const ContourLevel& level, float source_diameter_m) {
  std::vector<ContourPoint> points;
  points.reserve(level.points.size());
  for (const results::TracedPoint& p : level.points) points.push_back({p.x_km, p.y_m});
  const std::vector<MetrePoint> drawing = contour_drawing(points, level.first_drawn_index, source_diameter_m);
  if (drawing.empty()) return {};
  std::vector<LocalPoint> path;
  path.reserve(drawing.size() + 40);
  for (const MetrePoint& p : drawing) path.push_back({p.x_m, p.y_m});
  // Drawn from the source's ends: closed round the upwind half of the
  // source (a pool or puff of its diameter), from its right end to its
  // left, so that the source itself lies inside.
  const double r = static_cast<double>(source_diameter_m) / 2;
  if (level.first_drawn_index <= 1 && r > 0) {
    constexpr int kSteps = 36;
    for (int s = 1; s < kSteps; ++s) {
      const double a = -std::numbers::pi / 2 - std::numbers::pi * s / kSteps;
      path.push_back({r * std::cos(a), r * std::sin(a)});
    }
  }
  path.push_back(path.front());
  return loops_of(path);
}

namespace {

// Twice the signed area in degrees squared: positive counter-clockwise.
double signed_area(const Ring& ring) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) a += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
  return a;
}

void drop_repeats(Ring& ring) {
  ring.erase(std::unique(ring.begin(), ring.end(),
                         [](const LonLat& a, const LonLat& b) { return a.lon == b.lon && a.lat == b.lat; }),
             ring.end());
}

// The meridian an unwrapped ring goes past: 180 east, -180 west, 0 none.
double crossed_antimeridian(const Ring& unwrapped) {
  double lo = 0;
  double hi = 0;
  for (const LonLat& p : unwrapped) {
    lo = std::min(lo, p.lon);
    hi = std::max(hi, p.lon);
  }
  if (hi <= 180 && lo >= -180) return 0;
  return hi > 180 ? 180.0 : -180.0;
}

// The part of a closed ring on one side of the meridian m (west: lon <= m).
Ring clip(const Ring& ring, double m, bool west) {
  Ring out;
  const auto inside = [&](const LonLat& p) { return west ? p.lon <= m : p.lon >= m; };
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const LonLat& a = ring[i];
    const LonLat& b = ring[i + 1];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b) && a.lon != m && b.lon != m) {
      const double t = (m - a.lon) / (b.lon - a.lon);
      out.push_back({m, a.lat + t * (b.lat - a.lat)});
    }
  }
  drop_repeats(out);
  if (!out.empty()) out.push_back(out.front());
  return out;
}

}  // namespace

std::vector<Ring> cut_at_antimeridian(const Ring& unwrapped) {
  const double m = crossed_antimeridian(unwrapped);
  if (m == 0) return {unwrapped};
  std::vector<Ring> out;
  for (const bool west : {true, false}) {
    Ring part = clip(unwrapped, m, west);
    if (part.size() < 4) continue;
    // The part beyond the meridian comes back by a whole turn.
    const bool beyond = (m > 0) != west;
    if (beyond) {
      for (LonLat& p : part) p.lon += m > 0 ? -360.0 : 360.0;
    }
    out.push_back(std::move(part));
  }
  return out;
}

std::optional<std::string> iso_time(const std::string& date, const std::string& time_hhmm, float gmt_minus_lst_h,
                                    double minutes_later) {
  using namespace std::chrono;
  const auto digits = [](const std::string& s, std::size_t at, std::size_t n) -> int {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (i >= s.size() || s[i] < '0' || s[i] > '9') return -1;
      v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  if (date.size() != 10 || date[2] != '-' || date[5] != '-' || time_hhmm.size() != 4) return std::nullopt;
  const int month = digits(date, 0, 2);
  const int day = digits(date, 3, 2);
  const int year = digits(date, 6, 4);
  const int hour = digits(time_hhmm, 0, 2);
  const int minute = digits(time_hhmm, 2, 2);
  if (month < 0 || day < 0 || year < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                           std::chrono::day(static_cast<unsigned>(day))};
  if (!ymd.ok() || !std::isfinite(minutes_later) || std::fabs(minutes_later) > 1e9) return std::nullopt;
  const double offset_h = -static_cast<double>(gmt_minus_lst_h);
  if (!std::isfinite(offset_h) || std::fabs(offset_h) > 18) return std::nullopt;
  // The local standard time, seconds exact; the offset in whole minutes.
  const auto local =
      sys_days(ymd) + hours(hour) + std::chrono::minutes(minute) + seconds(std::llround(minutes_later * 60));
  const auto day_start = floor<days>(local);
  const year_month_day d{day_start};
  const hh_mm_ss<seconds> t{local - day_start};
  const long offset_min = std::lround(offset_h * 60);
  const long a = std::labs(offset_min);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02ld:%02ld:%02ld%c%02ld:%02ld", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), static_cast<long>(t.hours().count()),
                static_cast<long>(t.minutes().count()), static_cast<long>(t.seconds().count()),
                offset_min < 0 ? '-' : '+', a / 60, a % 60);
  return std::string(buf);
}

std::vector<Ring> edge_cut_at_antimeridian(const Ring& unwrapped) {
  const double m = crossed_antimeridian(unwrapped);
  if (m == 0) return {};
  const auto beyond = [&](const LonLat& p) { return m > 0 ? p.lon > m : p.lon < m; };
  std::vector<Ring> pieces(1);
  for (std::size_t i = 0; i < unwrapped.size(); ++i) {
    const LonLat& b = unwrapped[i];
    if (i > 0) {
      const LonLat& a = unwrapped[i - 1];
      if (beyond(a) != beyond(b) && a.lon != m && b.lon != m) {
        const double t = (m - a.lon) / (b.lon - a.lon);
        const LonLat cross{m, a.lat + t * (b.lat - a.lat)};
        pieces.back().push_back(cross);
        pieces.push_back({cross});
      }
    }
    pieces.back().push_back(b);
  }
  // The ring is closed: its last piece goes on into its first.
  if (pieces.size() > 1) {
    Ring& last = pieces.back();
    last.insert(last.end(), pieces.front().begin() + 1, pieces.front().end());
    pieces.front() = std::move(last);
    pieces.pop_back();
  }
  for (Ring& piece : pieces) {
    drop_repeats(piece);
    // A piece beyond the meridian comes back by a whole turn.
    bool out = false;
    for (const LonLat& p : piece) out = out || beyond(p);
    if (out) {
      for (LonLat& p : piece) p.lon += m > 0 ? -360.0 : 360.0;
    }
  }
  std::erase_if(pieces, [](const Ring& piece) { return piece.size() < 2; });
  return pieces;
}

const char* style_colour(Style style) {
  switch (style) {
    case Style::LevelRed: return "#ff0000";
    case Style::LevelOrange: return "#ff8c00";
    case Style::LevelYellow: return "#ffff00";
    case Style::Corridor: return "#8000ff";
    case Style::Point: return "#0000ff";
    case Style::Source: return "#000000";
  }
  return "#000000";
}

const std::vector<PropertyField>& property_fields() {
  using T = PropertyType;
  static const std::vector<PropertyField> fields = {
      {"kind", T::Text},
      {"computation", T::Int},
      {"computation_kind", T::Text},
      {"station", T::Text},
      {"chemical", T::Text},
      {"release_date", T::Text},
      {"release_time_lst", T::Text},
      {"release_time", T::Text},
      {"valid_time", T::Text},
      {"release_type", T::Text},
      {"option", T::Int},
      {"averaging_time_min", T::Real},
      {"elapsed_time_min", T::Real},
      {"wind_from_deg", T::Real},
      {"wind_speed_m_s", T::Real},
      {"horizontal_stability", T::Real},
      {"vertical_stability", T::Real},
      {"height_of_interest_m", T::Real},
      {"level", T::Int},
      {"level_mg_m3", T::Real},
      {"level_ppm", T::Real},
      {"level_kind", T::Text},
      {"level_units", T::Text},
      {"max_distance_m", T::Real},
      {"beyond_100km", T::Bool},
      {"unreached_levels_mg_m3", T::RealList},
      {"unreached_levels_ppm", T::RealList},
      {"corridor_length_m", T::Real},
      {"corridor_bearing_deg", T::Real},
      {"corridor_half_width_deg", T::Real},
      {"corridor_width_deg", T::Real},
      {"corridor_time_min", T::Real},
      {"x_m", T::Real},
      {"y_m", T::Real},
      {"radius_m", T::Real},
      {"concentration_mg_m3", T::Real},
      {"concentration_ppm", T::Real},
      {"maximum_outcome", T::Text},
      {"not_mapped", T::Text},
      {"outline_of", T::Text},
  };
  return fields;
}

namespace {

PropertyValue num(float v) {
  if (!std::isfinite(v)) return std::monostate{};
  return results::shortest_double(v);
}
PropertyValue num(const std::optional<float>& v) { return v ? num(*v) : PropertyValue{}; }
PropertyValue text(const std::optional<std::string>& s) { return s ? PropertyValue{*s} : PropertyValue{}; }

// A number as the report writes it (up to seven significant digits), with
// the zero before a point that the report leaves out.
std::string shown(float v) {
  std::string s = format_number(v);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  if (!s.empty() && s[0] == '.') s.insert(0, "0");
  if (s.size() > 1 && s[0] == '-' && s[1] == '.') s.insert(1, "0");
  return s;
}

// Coordinates on a grid of 1E-7 degrees (about a centimetre): finer than
// anything the case carries (the traced edge steps 2 m, the station's place
// is given to a few decimals), so no false digits.
LonLat rounded(LonLat p) { return {std::round(p.lon * 1e7) / 1e7, std::round(p.lat * 1e7) / 1e7}; }

struct Placer {
  double lat = 0;
  double lon = 0;
  double bearing = 0;
  LonLat at(double x_m, double y_m) const { return place_from_station(lat, lon, bearing, x_m, y_m); }
};

// A polygon of closed rings of unwrapped points; none when none has area or
// a point is no place.
std::optional<Geometry> polygon(std::vector<Ring> rings) {
  Geometry g;
  for (Ring& ring : rings) {
    if (ring.size() < 4) continue;
    if (!std::all_of(ring.begin(), ring.end(), finite)) return std::nullopt;
    const double area = signed_area(ring);
    if (!(std::fabs(area) > 0)) continue;
    if (area < 0) std::reverse(ring.begin(), ring.end());
    for (Ring& part : cut_at_antimeridian(ring)) {
      for (LonLat& p : part) p = rounded(p);
      drop_repeats(part);
      if (part.size() >= 4) g.rings.push_back(std::move(part));
    }
    for (Ring& line : edge_cut_at_antimeridian(ring)) {
      for (LonLat& p : line) p = rounded(p);
      drop_repeats(line);
      if (line.size() >= 2) g.seamless_edge.push_back(std::move(line));
    }
  }
  if (g.rings.empty()) return std::nullopt;
  g.kind = g.rings.size() > 1 ? Geometry::Kind::MultiPolygon : Geometry::Kind::Polygon;
  return g;
}

std::optional<Geometry> point_geometry(LonLat p) {
  if (!finite(p)) return std::nullopt;
  if (p.lon > 180) p.lon -= 360;
  if (p.lon < -180) p.lon += 360;
  Geometry g;
  g.kind = Geometry::Kind::Point;
  g.point = rounded(p);
  return g;
}

// A sector from the source, length_m long and half_deg to each side of the
// bearing, its arc sampled at most a degree apart, its straight edges
// passing through the bend points (left and right of the axis) when there
// are some; a circle when half_deg is 180 or more.
Ring sector(const Placer& placer, double length_m, double half_deg, const std::optional<LocalPoint>& bend_left,
            const std::optional<LocalPoint>& bend_right) {
  Ring ring;
  if (half_deg >= 180) {
    // Counter-clockwise: azimuths falling.
    for (int a = 360; a > 0; --a) ring.push_back(direct(placer.lat, placer.lon, static_cast<double>(a), length_m));
    ring.push_back(ring.front());
    return ring;
  }
  const LonLat source{placer.lon, placer.lat};
  ring.push_back(source);
  if (bend_right) ring.push_back(placer.at(bend_right->x_m, bend_right->y_m));
  const int steps = std::max(1, static_cast<int>(std::ceil(2 * half_deg)));
  for (int s = 0; s <= steps; ++s) {
    const double a = (-half_deg + 2 * half_deg * s / steps) * std::numbers::pi / 180.0;
    ring.push_back(placer.at(length_m * std::cos(a), length_m * std::sin(a)));
  }
  if (bend_left) ring.push_back(placer.at(bend_left->x_m, bend_left->y_m));
  ring.push_back(source);
  return ring;
}

// A circle of radius_m around the station.
Ring circle(const Placer& placer, double radius_m) {
  Ring ring;
  for (int a = 360; a > 0; a -= 5) ring.push_back(direct(placer.lat, placer.lon, static_cast<double>(a), radius_m));
  ring.push_back(ring.front());
  return ring;
}

class FeatureMaker {
 public:
  explicit FeatureMaker(const CaseResults& r) : r_(r) {
    release_time_ = iso_time(r.release_date, r.release_time_lst, r.station.gmt_minus_lst_h);
  }

  // A feature with every property of the case and of computation c (none
  // for the case's own source before any computation).
  Feature make(const std::string& kind, const Computation* c) const {
    Feature f;
    f.id = (c ? "c" + std::to_string(c->number) : std::string("case")) + "-" + kind;
    for (const PropertyField& s : property_fields()) f.properties.push_back({s.name, std::monostate{}});
    set(f, "kind", kind);
    set(f, "station", results::latin1_to_utf8(r_.station.name));
    set(f, "chemical", results::latin1_to_utf8(r_.chemical_name));
    set(f, "release_date", results::latin1_to_utf8(r_.release_date));
    set(f, "release_time_lst", results::latin1_to_utf8(r_.release_time_lst));
    set(f, "release_time", text(release_time_));
    set(f, "release_type", std::string(results::release_type_name(r_.release_type)));
    f.when = release_time_;
    if (c == nullptr) return f;
    set(f, "computation", c->number);
    set(f, "computation_kind", std::string(results::computation_kind_name(*c)));
    set(f, "wind_from_deg", num(c->wind_from_deg));
    set(f, "wind_speed_m_s", num(c->wind_speed_m_s));
    set(f, "horizontal_stability", num(c->horizontal_stability));
    set(f, "vertical_stability", num(c->vertical_stability));
    if (c->worst_case) return f;
    set(f, "option", c->option);
    set(f, "averaging_time_min", num(c->averaging_time_min));
    if (c->elapsed_time_min != kSteadyState) {
      set(f, "elapsed_time_min", num(c->elapsed_time_min));
      const std::optional<std::string> valid =
          iso_time(r_.release_date, r_.release_time_lst, r_.station.gmt_minus_lst_h, c->elapsed_time_min);
      set(f, "valid_time", text(valid));
      if (valid) f.when = valid;
    }
    set(f, "height_of_interest_m", num(c->height_of_interest_m));
    // The levels not reached (or not searched after one that was not), in
    // both units; NaN (null) where a level is no number in that unit.
    const auto number = [](const std::optional<float>& v) {
      return v && std::isfinite(*v) ? results::shortest_double(*v) : std::numeric_limits<double>::quiet_NaN();
    };
    NumberList unreached_mg;
    NumberList unreached_ppm;
    for (const ContourLevel& l : c->contours) {
      if (l.reached) continue;
      unreached_mg.push_back(number(l.level_mg_m3));
      unreached_ppm.push_back(number(l.level_ppm));
    }
    if (!unreached_mg.empty()) {
      set(f, "unreached_levels_mg_m3", std::move(unreached_mg));
      if (c->limit_units == 2) set(f, "unreached_levels_ppm", std::move(unreached_ppm));
    }
    return f;
  }

  static void set(Feature& f, const std::string& name, PropertyValue v) {
    for (Property& p : f.properties) {
      if (p.name == name) {
        p.value = std::move(v);
        return;
      }
    }
  }

 private:
  const CaseResults& r_;
  std::optional<std::string> release_time_;
};

// Styles of the levels of one computation: the highest red, the lowest
// yellow, one between orange.
std::vector<Style> level_styles(const std::vector<ContourLevel>& levels) {
  std::vector<std::size_t> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return levels[a].level_mg_m3 > levels[b].level_mg_m3; });
  std::vector<Style> styles(levels.size(), Style::LevelOrange);
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    if (rank == 0) {
      styles[order[rank]] = Style::LevelRed;
    } else if (rank + 1 == order.size()) {
      styles[order[rank]] = Style::LevelYellow;
    }
  }
  return styles;
}

// The level as the report gives it: in the operator's units, with what it
// is, and the time a cloud's contour stands for.
std::string level_name(const ContourLevel& l, const Computation& c) {
  std::string name;
  if (c.limit_units == 2 && l.level_ppm && std::isfinite(*l.level_ppm)) {
    name = shown(*l.level_ppm) + " ppm";
  } else if (std::isfinite(l.level_mg_m3)) {
    name = shown(l.level_mg_m3) + " mg/m3";
  } else {
    name = "Level " + std::to_string(l.level);
  }
  if (l.kind != results::LevelKind::Operator) name += std::string(" (") + results::level_kind_name(l.kind) + ")";
  if (c.elapsed_time_min != kSteadyState && c.release_duration_min != kStillLeaking)
    name += " at " + shown(c.elapsed_time_min) + " min";
  if (l.beyond_100km) name += ", beyond 100 km";
  return name;
}

// "3.15 KM" of "TOXIC CORRIDOR LENGTH = 3.15 KM": the length as shown.
std::string corridor_length_text(float length_m, int units) {
  std::string s = corridor_length_screen(length_m, static_cast<float>(units));
  s.erase(0, s.find('=') + 1);
  s.erase(0, s.find_first_not_of(' '));
  if (!s.empty() && s[0] == '.') s.insert(0, "0");
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

std::vector<Feature> map_features(const CaseResults& r) {
  std::vector<Feature> out;
  if (!r.started) return out;
  const FeatureMaker maker(r);
  // The station where SD.DAT puts it: the decimals the record's floats stand
  // for (179.9, not 179.899994, which lies 0.7 m away), longitude negated
  // as SD.DAT keeps it west positive.
  const double lat = results::shortest_double(r.station.latitude_deg);
  const double lon = -results::shortest_double(r.station.longitude_deg_west);
  const std::string station = results::latin1_to_utf8(r.station.name);
  // How far the station lies from the nearer pole: an area reaching that far
  // holds or crosses the pole, which no ring of longitudes and latitudes can
  // draw.
  double polar_m = 0;
  {
    double azi1 = 0;
    double azi2 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(lat, lon, lat >= 0 ? 90.0 : -90.0, lon, polar_m, azi1, azi2);
  }
  const auto add = [&](Feature f, std::optional<Geometry> g, double reach_m = 0) {
    if (reach_m >= polar_m) {
      g.reset();
      FeatureMaker::set(f, "not_mapped", std::string("the area reaches the pole"));
    }
    if (g) {
      f.geometry = std::move(*g);
    } else {
      f.geometry.kind = Geometry::Kind::None;  // no place on the earth
    }
    if (f.geometry.seamless_edge.empty()) {
      out.push_back(std::move(f));
      return;
    }
    // Filled without an outline; the edge without the seam beside it.
    Feature edge = f;
    edge.id += "-outline";
    edge.geometry.kind = Geometry::Kind::MultiLineString;
    edge.geometry.rings = std::move(edge.geometry.seamless_edge);
    edge.geometry.seamless_edge.clear();
    FeatureMaker::set(edge, "kind", std::string("outline"));
    FeatureMaker::set(edge, "outline_of", f.id);
    out.push_back(std::move(f));
    out.push_back(std::move(edge));
  };
  // The farthest a ring of local points reaches from the source.
  const auto reach = [](const std::vector<std::vector<LocalPoint>>& rings) {
    double far = 0;
    for (const auto& ring : rings)
      for (const LocalPoint& p : ring) far = std::max(far, std::hypot(p.x_m, p.y_m));
    return far;
  };
  const auto source = [&](const Computation* c) {
    Feature f = maker.make("source", c);
    f.name = station + (c ? ", computation " + std::to_string(c->number) : std::string());
    f.style = Style::Source;
    add(std::move(f), point_geometry({lon, lat}));
  };
  if (r.computations.empty()) source(nullptr);
  for (const Computation& c : r.computations) {
    const std::size_t source_index = out.size();
    source(&c);
    const std::string of = ", computation " + std::to_string(c.number);
    // The plume points away from where the wind comes from.
    const Placer placer{lat, lon, std::fmod(static_cast<double>(c.wind_from_deg) + 180.0, 360.0)};
    const std::vector<Style> styles = level_styles(c.contours);
    for (std::size_t i = 0; i < c.contours.size(); ++i) {
      const ContourLevel& l = c.contours[i];
      if (!l.reached) continue;
      std::vector<Ring> rings;
      const auto locals = contour_rings(l, c.source_diameter_m);
      for (const auto& local : locals) {
        Ring& ring = rings.emplace_back();
        for (const LocalPoint& p : local) ring.push_back(placer.at(p.x_m, p.y_m));
      }
      auto g = polygon(std::move(rings));
      if (!g) continue;
      Feature f = maker.make("contour", &c);
      f.id += "-" + std::to_string(l.level);
      f.name = level_name(l, c) + of;
      f.style = styles[i];
      FeatureMaker::set(f, "level", l.level);
      FeatureMaker::set(f, "level_mg_m3", num(l.level_mg_m3));
      FeatureMaker::set(f, "level_ppm", num(l.level_ppm));
      FeatureMaker::set(f, "level_kind", std::string(results::level_kind_name(l.kind)));
      FeatureMaker::set(f, "level_units", std::string(c.limit_units == 2 ? "ppm" : "mg/m3"));
      FeatureMaker::set(f, "max_distance_m", num(l.max_distance_m));
      FeatureMaker::set(f, "beyond_100km", l.beyond_100km);
      add(std::move(f), std::move(g), reach(locals));
    }
    if (c.corridor && c.corridor->length_m > 0 && std::isfinite(c.corridor->length_m)) {
      const results::CorridorFigures& k = *c.corridor;
      // As the plot draws it: the edges bend out through the width
      // reference points when the near part is wide.
      const CorridorEdges e = corridor_edges(k.angle_rad, k.length_m, k.width_ref_x_m, k.width_ref_y_m);
      const double half = e.circle ? 180.0 : static_cast<double>(e.half_angle) * 180.0 / std::numbers::pi;
      std::optional<LocalPoint> left;
      std::optional<LocalPoint> right;
      if (e.bends) {
        left = LocalPoint{e.w_left.x_m, e.w_left.y_m};
        right = LocalPoint{e.w_right.x_m, e.w_right.y_m};
      }
      if (auto g = polygon({sector(placer, k.length_m, half, left, right)})) {
        Feature f = maker.make("corridor", &c);
        f.name = "Toxic corridor " + corridor_length_text(k.length_m, r.station.units);
        if (k.max_extent_time_min) f.name += " at " + shown(whole_part(*k.max_extent_time_min + 0.5f)) + " min";
        f.name += of;
        f.style = Style::Corridor;
        FeatureMaker::set(f, "corridor_length_m", num(k.length_m));
        FeatureMaker::set(f, "corridor_bearing_deg", num(k.bearing_deg));
        FeatureMaker::set(f, "corridor_half_width_deg", num(k.half_width_deg));
        FeatureMaker::set(f, "corridor_width_deg", num(e.circle ? 360.0f : k.angle_deg));
        if (k.max_extent_time_min)
          FeatureMaker::set(f, "corridor_time_min", num(whole_part(*k.max_extent_time_min + 0.5f)));
        double far = k.length_m;
        if (e.bends) far = std::max(far, std::hypot(static_cast<double>(e.w_left.x_m), e.w_left.y_m));
        add(std::move(f), std::move(g), far);
      }
    }
    if (c.location) {
      const results::LocationFigures& l = *c.location;
      Feature f = maker.make("point", &c);
      f.name = "Receptor" + of;
      f.style = Style::Point;
      FeatureMaker::set(f, "x_m", num(l.x_m));
      FeatureMaker::set(f, "y_m", num(l.y_m));
      FeatureMaker::set(f, "height_of_interest_m", num(l.z_m));
      FeatureMaker::set(f, "concentration_mg_m3", num(l.concentration_mg_m3));
      FeatureMaker::set(f, "concentration_ppm", num(l.concentration_ppm));
      add(std::move(f), point_geometry(placer.at(l.x_m, l.y_m)));
    }
    if (c.maximum && c.maximum->kind != results::MaximumKind::Negligible) {
      const results::MaximumFigures& m = *c.maximum;
      const bool near = m.kind == results::MaximumKind::Within30m;
      Feature f = maker.make("maximum", &c);
      f.style = Style::Point;
      FeatureMaker::set(f, "height_of_interest_m", num(m.height_m));
      FeatureMaker::set(f, "concentration_mg_m3", num(m.concentration_mg_m3));
      FeatureMaker::set(f, "concentration_ppm", num(m.concentration_ppm));
      FeatureMaker::set(f, "maximum_outcome", std::string(near ? "within_30m" : "normal"));
      if (near) {
        // The report places it no closer than this: the disc around the source.
        f.name = "Maximum concentration within 30 m of the source" + of;
        FeatureMaker::set(f, "radius_m", 30.0);
        add(std::move(f), polygon({circle(placer, 30)}), 30);
      } else {
        f.name =
            "Maximum concentration" +
            (std::isfinite(m.distance_m) ? " at " + shown(whole_part(m.distance_m)) + " m downwind" : std::string()) +
            of;
        FeatureMaker::set(f, "x_m", num(m.distance_m));
        FeatureMaker::set(f, "y_m", 0.0);
        add(std::move(f), point_geometry(placer.at(m.distance_m, 0)));
      }
    }
    if (c.maximum && c.maximum->kind == results::MaximumKind::Negligible) {
      FeatureMaker::set(out[source_index], "maximum_outcome", std::string("negligible"));
    }
    if (c.worst_case) {
      const results::WorstCaseFigures& w = *c.worst_case;
      const Placer along{lat, lon, static_cast<double>(w.bearing_deg)};
      const double half = static_cast<double>(w.width_deg) / 2;
      Feature f = maker.make("worst_case_corridor", &c);
      f.name = "Worst-case corridor " + shown(w.length_shown) + (r.station.units == 2 ? " ft" : " m") + ", " +
               (w.width_deg >= 360 ? std::string("a circle")
                                   : shown(w.bearing_deg) + " +/- " + shown(w.half_width_shown_deg) + " deg") +
               of;
      f.style = Style::Corridor;
      FeatureMaker::set(f, "corridor_length_m", num(w.length_m));
      FeatureMaker::set(f, "corridor_bearing_deg", num(w.bearing_deg));
      FeatureMaker::set(f, "corridor_half_width_deg", num(w.half_width_shown_deg));
      FeatureMaker::set(f, "corridor_width_deg", num(w.width_deg));
      std::optional<Geometry> g;
      if (w.length_m > 0 && std::isfinite(w.length_m)) g = polygon({sector(along, w.length_m, half, {}, {})});
      add(std::move(f), std::move(g), w.length_m);
    }
  }
  return out;
}

}  // namespace korva::maps
