// The case's results as geographic features: the source, each traced
// contour, the corridor and the point results of every computation, placed
// on the WGS 84 ellipsoid from the station.  Both map writers (GeoJSON and
// KML) write these same features, with the same property names.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "results/case_results.h"

namespace korva::maps {

struct LonLat {
  double lon = 0;  // degrees east, -180 to 180
  double lat = 0;  // degrees north
};

// A closed ring (first point repeated last), counter-clockwise for an
// exterior ring.
using Ring = std::vector<LonLat>;

struct Geometry {
  enum class Kind { Point, Polygon, MultiPolygon };
  Kind kind = Kind::Point;
  LonLat point;
  // Polygon: one ring; MultiPolygon (cut at the antimeridian): several.
  std::vector<Ring> rings;
};

using PropertyValue = std::variant<std::monostate, bool, int, double, std::string>;

struct Property {
  std::string name;
  PropertyValue value;
};

// How viewers draw a feature.
enum class Style { Source, LevelRed, LevelOrange, LevelYellow, Corridor, Point };

struct Feature {
  std::string name;  // UTF-8
  Style style = Style::Source;
  Geometry geometry;
  std::vector<Property> properties;
};

// Every feature of the case so far, in the order: per computation its
// source point, its contours, its corridor, its point result.
std::vector<Feature> map_features(const results::CaseResults& results);

// Fill and stroke colour of a style, "#rrggbb".
const char* style_colour(Style style);

// The geometry pieces, for tests and the writers.

// The place x metres downwind and y metres to the left of the axis from the
// station, for a plume pointing to bearing_deg (clockwise from north).
LonLat place_from_station(double station_lat, double station_lon, double bearing_deg, double x_m, double y_m);

// The contour ring of traced points (x km, y m left of the axis) and their
// mirror image, closed and counter-clockwise, in local metres (x downwind,
// y left).
struct LocalPoint {
  double x_m = 0;
  double y_m = 0;
};
std::vector<LocalPoint> contour_outline(const std::vector<results::TracedPoint>& points);

// A ring of longitudes that may run past +-180 (unwrapped around the
// station), cut at the antimeridian into rings that each lie within
// -180..180.
std::vector<Ring> cut_at_antimeridian(const Ring& unwrapped);

}  // namespace korva::maps
