#include "maps/map_features.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <numbers>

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

}  // namespace

LonLat place_from_station(double station_lat, double station_lon, double bearing_deg, double x_m, double y_m) {
  // Metres of a contour (under 10^6) square without overflow: no need of
  // hypot's care, which costs a tenth of the geodesic.
  const double distance = std::sqrt(x_m * x_m + y_m * y_m);
  if (distance == 0) return {station_lon, station_lat};
  // Left of the axis is counter-clockwise, so a smaller compass azimuth.
  const double azimuth = bearing_deg - std::atan2(y_m, x_m) * 180.0 / std::numbers::pi;
  return direct(station_lat, station_lon, azimuth, distance);
}

std::vector<LocalPoint> contour_outline(const std::vector<results::TracedPoint>& points) {
  std::vector<LocalPoint> out;
  const auto add = [&out](double x, double y) {
    if (!out.empty() && out.back().x_m == x && out.back().y_m == y) return;
    out.push_back({x, y});
  };
  // Down the right side (the mirror image), back up the left side: counter-
  // clockwise with x downwind and y to the left.
  for (const auto& p : points) add(static_cast<double>(p.x_km) * 1000.0, -static_cast<double>(p.y_m));
  for (auto it = points.rbegin(); it != points.rend(); ++it)
    add(static_cast<double>(it->x_km) * 1000.0, static_cast<double>(it->y_m));
  if (out.size() > 1 && out.front().x_m == out.back().x_m && out.front().y_m == out.back().y_m) out.pop_back();
  if (!out.empty()) out.push_back(out.front());
  return out;
}

namespace {

// Twice the signed area in degrees squared: positive counter-clockwise.
double signed_area(const Ring& ring) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    a += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
  return a;
}

void drop_repeats(Ring& ring) {
  ring.erase(std::unique(ring.begin(), ring.end(),
                         [](const LonLat& a, const LonLat& b) { return a.lon == b.lon && a.lat == b.lat; }),
             ring.end());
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
  double lo = 0;
  double hi = 0;
  for (const LonLat& p : unwrapped) {
    lo = std::min(lo, p.lon);
    hi = std::max(hi, p.lon);
  }
  if (hi <= 180 && lo >= -180) return {unwrapped};
  const double m = hi > 180 ? 180.0 : -180.0;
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

namespace {

PropertyValue num(float v) {
  if (!std::isfinite(v)) return std::monostate{};
  return results::shortest_double(v);
}
PropertyValue num(const std::optional<float>& v) { return v ? num(*v) : PropertyValue{}; }

// Coordinates on a grid of 1E-9 degrees (0.1 mm): plenty, and short.
LonLat rounded(LonLat p) { return {std::round(p.lon * 1e9) / 1e9, std::round(p.lat * 1e9) / 1e9}; }

struct Placer {
  double lat = 0;
  double lon = 0;
  double bearing = 0;
  LonLat at(double x_m, double y_m) const { return place_from_station(lat, lon, bearing, x_m, y_m); }
};

// A polygon from a closed ring of unwrapped points; none when it has no area.
std::optional<Geometry> polygon(Ring ring) {
  if (ring.size() < 4) return std::nullopt;
  const double area = signed_area(ring);
  if (!(std::fabs(area) > 0)) return std::nullopt;
  if (area < 0) std::reverse(ring.begin(), ring.end());
  Geometry g;
  g.rings = cut_at_antimeridian(ring);
  for (Ring& r : g.rings) {
    for (LonLat& p : r) p = rounded(p);
    drop_repeats(r);
  }
  g.kind = g.rings.size() > 1 ? Geometry::Kind::MultiPolygon : Geometry::Kind::Polygon;
  return g;
}

Geometry point_geometry(LonLat p) {
  if (p.lon > 180) p.lon -= 360;
  if (p.lon < -180) p.lon += 360;
  Geometry g;
  g.kind = Geometry::Kind::Point;
  g.point = rounded(p);
  return g;
}

// The names of every feature, in order; null where one does not apply.
const std::vector<std::string>& property_names() {
  static const std::vector<std::string> names = {
      "kind", "computation", "station", "chemical", "release_date", "release_time_lst", "release_type",
      "option", "averaging_time_min", "elapsed_time_min", "wind_from_deg", "wind_speed_m_s",
      "horizontal_stability", "vertical_stability", "height_of_interest_m", "level", "level_mg_m3", "level_ppm",
      "max_distance_m", "unreached_levels_mg_m3", "corridor_length_m", "corridor_bearing_deg",
      "corridor_half_width_deg", "x_m", "y_m", "concentration_mg_m3", "concentration_ppm", "maximum_outcome"};
  return names;
}

class FeatureMaker {
 public:
  explicit FeatureMaker(const CaseResults& r) : r_(r) {}

  // A feature with every property of the case and of computation c (none
  // for the case's own source before any computation).
  Feature make(const std::string& kind, const Computation* c) const {
    Feature f;
    for (const std::string& n : property_names()) f.properties.push_back({n, std::monostate{}});
    set(f, "kind", kind);
    set(f, "station", results::latin1_to_utf8(r_.station.name));
    set(f, "chemical", results::latin1_to_utf8(r_.chemical_name));
    set(f, "release_date", r_.release_date);
    set(f, "release_time_lst", r_.release_time_lst);
    set(f, "release_type", std::string(results::release_type_name(r_.release_type)));
    if (c == nullptr) return f;
    set(f, "computation", c->number);
    set(f, "option", c->option);
    set(f, "averaging_time_min", num(c->averaging_time_min));
    if (c->elapsed_time_min != kSteadyState) set(f, "elapsed_time_min", num(c->elapsed_time_min));
    set(f, "wind_from_deg", num(c->wind_from_deg));
    set(f, "wind_speed_m_s", num(c->wind_speed_m_s));
    set(f, "horizontal_stability", num(c->horizontal_stability));
    set(f, "vertical_stability", num(c->vertical_stability));
    set(f, "height_of_interest_m", num(c->height_of_interest_m));
    std::string unreached;
    for (const ContourLevel& l : c->contours) {
      if (l.reached) continue;
      if (!unreached.empty()) unreached += ",";
      unreached += results::shortest_text(l.level_mg_m3);
    }
    if (!unreached.empty()) set(f, "unreached_levels_mg_m3", unreached);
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

std::string level_name(const ContourLevel& l) {
  std::string name = results::shortest_text(l.level_mg_m3) + " mg/m3";
  if (l.level_ppm) name += " (" + results::shortest_text(*l.level_ppm) + " ppm)";
  return name;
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
  const auto source = [&](const Computation* c) {
    Feature f = maker.make("source", c);
    f.name = station + (c ? ", computation " + std::to_string(c->number) : std::string());
    f.style = Style::Source;
    f.geometry = point_geometry({lon, lat});
    out.push_back(std::move(f));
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
      Ring ring;
      for (const LocalPoint& p : contour_outline(l.points)) ring.push_back(placer.at(p.x_m, p.y_m));
      auto g = polygon(std::move(ring));
      if (!g) continue;
      Feature f = maker.make("contour", &c);
      f.name = level_name(l) + of;
      f.style = styles[i];
      f.geometry = std::move(*g);
      FeatureMaker::set(f, "level", l.level);
      FeatureMaker::set(f, "level_mg_m3", num(l.level_mg_m3));
      FeatureMaker::set(f, "level_ppm", num(l.level_ppm));
      FeatureMaker::set(f, "max_distance_m", num(l.max_distance_m));
      out.push_back(std::move(f));
    }
    if (c.corridor) {
      const results::CorridorFigures& k = *c.corridor;
      const double length = k.length_m;
      const double half = k.half_width_deg;
      const double bearing = k.bearing_deg;
      Ring ring;
      const auto arc_point = [&](double azimuth) { ring.push_back(direct(lat, lon, azimuth, length)); };
      if (half >= 180) {
        // A circle, counter-clockwise: azimuths falling.
        for (int a = 360; a > 0; --a) arc_point(static_cast<double>(a));
        ring.push_back(ring.front());
      } else {
        // From the source out along one edge, the arc at steps of at most
        // a degree, back along the other edge.
        const int steps = std::max(1, static_cast<int>(std::ceil(2 * half)));
        ring.push_back({lon, lat});
        for (int s = 0; s <= steps; ++s) arc_point(bearing + half - 2 * half * s / steps);
        ring.push_back({lon, lat});
      }
      if (length > 0) {
        if (auto g = polygon(std::move(ring))) {
          Feature f = maker.make("corridor", &c);
          f.name = "Toxic corridor" + of;
          f.style = Style::Corridor;
          f.geometry = std::move(*g);
          FeatureMaker::set(f, "corridor_length_m", num(k.length_m));
          FeatureMaker::set(f, "corridor_bearing_deg", num(k.bearing_deg));
          FeatureMaker::set(f, "corridor_half_width_deg", num(k.half_width_deg));
          out.push_back(std::move(f));
        }
      }
    }
    if (c.location) {
      const results::LocationFigures& l = *c.location;
      Feature f = maker.make("point", &c);
      f.name = "Receptor" + of;
      f.style = Style::Point;
      f.geometry = point_geometry(placer.at(l.x_m, l.y_m));
      FeatureMaker::set(f, "x_m", num(l.x_m));
      FeatureMaker::set(f, "y_m", num(l.y_m));
      FeatureMaker::set(f, "height_of_interest_m", num(l.z_m));
      FeatureMaker::set(f, "concentration_mg_m3", num(l.concentration_mg_m3));
      FeatureMaker::set(f, "concentration_ppm", num(l.concentration_ppm));
      out.push_back(std::move(f));
    }
    if (c.maximum && c.maximum->kind != results::MaximumKind::Negligible) {
      const results::MaximumFigures& m = *c.maximum;
      Feature f = maker.make("maximum", &c);
      f.name = "Maximum at " + results::shortest_text(m.height_m) + " m" + of;
      f.style = Style::Point;
      f.geometry = point_geometry(placer.at(m.distance_m, 0));
      FeatureMaker::set(f, "x_m", num(m.distance_m));
      FeatureMaker::set(f, "y_m", 0.0);
      FeatureMaker::set(f, "height_of_interest_m", num(m.height_m));
      FeatureMaker::set(f, "concentration_mg_m3", num(m.concentration_mg_m3));
      FeatureMaker::set(f, "concentration_ppm", num(m.concentration_ppm));
      FeatureMaker::set(f, "maximum_outcome",
                        std::string(m.kind == results::MaximumKind::Within30m ? "within_30m" : "normal"));
      out.push_back(std::move(f));
    }
    if (c.maximum && c.maximum->kind == results::MaximumKind::Negligible) {
      FeatureMaker::set(out[source_index], "maximum_outcome", std::string("negligible"));
    }
  }
  return out;
}

}  // namespace korva::maps
