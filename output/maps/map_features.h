// The case's results as geographic features: the source, each traced
// contour, the corridor, the point results and the worst-case corridor of
// every computation, placed on the WGS 84 ellipsoid from the station.  Both
// map writers (GeoJSON and KML) write these same features, with the same
// property names and types.
#pragma once

#include <optional>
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
  enum class Kind { Point, Polygon, MultiPolygon, MultiLineString, None };
  Kind kind = Kind::Point;
  LonLat point;
  // None: a result with no place on the earth (a distance beyond any).
  // Polygon: one ring; MultiPolygon (cut at the antimeridian, or parts
  // that touch at a point): several, each the exterior of one polygon;
  // MultiLineString: the lines.
  std::vector<Ring> rings;
  // A polygon cut at the antimeridian: its true edge, as lines that end on
  // the meridian without running along it (the cut is a storage rule, not
  // an edge of the hazard).  Empty otherwise.
  std::vector<Ring> seamless_edge;
};

// A list of numbers; NaN stands for a value that is no number (written as
// null).
using NumberList = std::vector<double>;

using PropertyValue = std::variant<std::monostate, bool, int, double, std::string, NumberList>;

struct Property {
  std::string name;
  PropertyValue value;
};

// The type every feature gives a property (KML's Schema declares it).
enum class PropertyType { Int, Real, Bool, Text, RealList };
struct PropertyField {
  const char* name;
  PropertyType type;
};
// Every property of every feature, in order.
const std::vector<PropertyField>& property_fields();

// How viewers draw a feature.
enum class Style { Source, LevelRed, LevelOrange, LevelYellow, Corridor, Point };

struct Feature {
  std::string id;    // stable: the computation and the kind ("c2-contour-1")
  std::string name;  // UTF-8
  Style style = Style::Source;
  Geometry geometry;
  std::vector<Property> properties;
  std::optional<std::string> when;  // ISO 8601: the moment the feature stands for
};

// Every feature of the case so far, in the order: per computation its
// source point, its contours, its corridor, its point result, its
// worst-case corridor.  A polygon cut at the antimeridian is filled without
// an outline and followed by a feature of kind "outline" (outline_of its id)
// holding its edge.  An area that would reach a pole has no geometry and
// says so (not_mapped).
std::vector<Feature> map_features(const results::CaseResults& results);

// Fill and stroke colour of a style, "#rrggbb".
const char* style_colour(Style style);

// The geometry pieces, for tests and the writers.

// The place x metres downwind and y metres to the left of the axis from the
// station, for a plume pointing to bearing_deg (clockwise from north).
LonLat place_from_station(double station_lat, double station_lon, double bearing_deg, double x_m, double y_m);

// A point in local metres (x downwind, y left of the axis).
struct LocalPoint {
  double x_m = 0;
  double y_m = 0;
};

// The area of a traced contour as the plot draws it, in local metres: one
// closed counter-clockwise ring, or several that touch at a point (where
// the drawing passes a point twice).  A drawing that starts at the source
// is closed round the source's upwind half (a disc of the source
// diameter), so that the source lies inside.
std::vector<std::vector<LocalPoint>> contour_rings(const results::ContourLevel& level, float source_diameter_m);

// A ring of longitudes that may run past +-180 (unwrapped around the
// station), cut at the antimeridian into rings that each lie within
// -180..180.
std::vector<Ring> cut_at_antimeridian(const Ring& unwrapped);
// The same ring's edge as lines within -180..180 that end on the meridian
// where the ring crosses it; none when it does not cross.
std::vector<Ring> edge_cut_at_antimeridian(const Ring& unwrapped);

// "YYYY-MM-DDTHH:MM:SS+HH:MM": the release date (MM-DD-YYYY) and time
// (HHMM, the station's local standard time) plus minutes later, with the
// station's offset (gmt_minus_lst hours behind UTC).  Nothing when the date
// or time is no valid one.
std::optional<std::string> iso_time(const std::string& date, const std::string& time_hhmm, float gmt_minus_lst_h,
                                    double minutes_later = 0);

}  // namespace korva::maps
