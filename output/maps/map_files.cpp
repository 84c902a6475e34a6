#include "output/maps/map_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "model/files/atomic_file.h"

namespace korva::maps {

namespace {

using nlohmann::json;

json property_json(const PropertyValue& v) {
  return std::visit(
      [](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, NumberList>) {
          json list = json::array();
          for (const double d : x) list.push_back(std::isfinite(d) ? json(d) : json(nullptr));
          return list;
        } else {
          return x;
        }
      },
      v);
}

json position(const LonLat& p) { return json::array_t{json(p.lon), json(p.lat)}; }

json ring_json(const Ring& ring) {
  json::array_t out;
  out.reserve(ring.size());
  for (const LonLat& p : ring) out.emplace_back(position(p));
  return out;
}

json geometry_json(const Geometry& g) {
  switch (g.kind) {
    case Geometry::Kind::Point: return {{"type", "Point"}, {"coordinates", position(g.point)}};
    case Geometry::Kind::Polygon:
      return {{"type", "Polygon"}, {"coordinates", json::array({ring_json(g.rings.front())})}};
    case Geometry::Kind::MultiPolygon: {
      json polygons = json::array();
      for (const Ring& r : g.rings) polygons.push_back(json::array({ring_json(r)}));
      return {{"type", "MultiPolygon"}, {"coordinates", std::move(polygons)}};
    }
    case Geometry::Kind::MultiLineString: {
      json lines = json::array();
      for (const Ring& r : g.rings) lines.push_back(ring_json(r));
      return {{"type", "MultiLineString"}, {"coordinates", std::move(lines)}};
    }
    case Geometry::Kind::None: return nullptr;
  }
  return nullptr;
}

bool filled(Style s) { return s == Style::LevelRed || s == Style::LevelOrange || s == Style::LevelYellow; }

// The simplestyle properties web maps honour.
void add_simplestyle(json& properties, Style s, const Geometry& g) {
  if (g.kind == Geometry::Kind::Point || g.kind == Geometry::Kind::None) {
    properties["marker-color"] = style_colour(s);
    return;
  }
  properties["stroke"] = style_colour(s);
  properties["stroke-width"] = 2;
  // A polygon cut at the antimeridian: its outline feature draws the edge.
  properties["stroke-opacity"] = g.seamless_edge.empty() ? 1 : 0;
  if (g.kind == Geometry::Kind::MultiLineString) return;
  properties["fill"] = style_colour(s);
  properties["fill-opacity"] = filled(s) ? 0.35 : 0.0;
}

const char* style_id(Style s) {
  switch (s) {
    case Style::Source: return "source";
    case Style::LevelRed: return "level-red";
    case Style::LevelOrange: return "level-orange";
    case Style::LevelYellow: return "level-yellow";
    case Style::Corridor: return "corridor";
    case Style::Point: return "point";
  }
  return "source";
}

// KML colours are aabbggrr.
std::string kml_colour(Style s, const char* alpha) {
  const std::string rgb = style_colour(s) + 1;
  return std::string(alpha) + rgb.substr(4, 2) + rgb.substr(2, 2) + rgb.substr(0, 2);
}

void append_number(std::string& out, double v) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

// A coordinate, which lies on the grid of 1E-9 degrees: written from its
// count of nanodegrees, the same decimals as its shortest form (at most 12
// digits, so no shorter decimal comes to the same double) and never in
// exponent form, at a fraction of the cost (a ring has thousands).
void append_degrees(std::string& out, double v) {
  const long long n = std::llround(v * 1e9);
  if (n < 0) out.push_back('-');
  const unsigned long long a = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  char buf[24];
  const auto whole_end = std::to_chars(buf, buf + sizeof buf, a / 1000000000ULL).ptr;
  out.append(buf, whole_end);
  unsigned long long fraction = a % 1000000000ULL;
  if (fraction == 0) return;
  int digits = 9;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  char frac[10];
  frac[0] = '.';
  for (int i = digits; i >= 1; --i) {
    frac[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(frac, static_cast<std::size_t>(digits) + 1);
}

std::string coordinates(const Ring& ring) {
  std::string out;
  out.reserve(ring.size() * 28);
  for (const LonLat& p : ring) {
    if (!out.empty()) out.push_back(' ');
    append_degrees(out, p.lon);
    out.push_back(',');
    append_degrees(out, p.lat);
  }
  return out;
}

void add_polygon(pugi::xml_node parent, const Ring& ring) {
  parent.append_child("Polygon")
      .append_child("outerBoundaryIs")
      .append_child("LinearRing")
      .append_child("coordinates")
      .text()
      .set(coordinates(ring).c_str());
}

std::string kml_value(const PropertyValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "1" : "0";  // as GDAL reads a KML bool
        } else if constexpr (std::is_same_v<T, int>) {
          return std::to_string(x);
        } else if constexpr (std::is_same_v<T, double>) {
          std::string s;
          append_number(s, x);
          return s;
        } else if constexpr (std::is_same_v<T, NumberList>) {
          // The list as GeoJSON writes it: no KML type holds a list.
          json list = json::array();
          for (const double d : x) list.push_back(std::isfinite(d) ? json(d) : json(nullptr));
          return list.dump();
        } else {
          return x;
        }
      },
      v);
}

const char* kml_type(PropertyType t) {
  switch (t) {
    case PropertyType::Int: return "int";
    case PropertyType::Real: return "double";
    case PropertyType::Bool: return "bool";
    case PropertyType::Text:
    case PropertyType::RealList: return "string";
  }
  return "string";
}

// XML 1.0 holds no C0 control character but tab, line feed and carriage
// return, not even as a character reference: each other one becomes U+FFFD,
// so that every XML reader opens the file.
std::string xml_text(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
      out += "\xEF\xBF\xBD";
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// pugixml's output into a string, without a stream.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string geojson_text(const std::vector<Feature>& features) {
  json collection = {{"type", "FeatureCollection"}, {"name", "HAZARD"}};
  json list = json::array();
  for (const Feature& f : features) {
    json properties = json::object();
    properties["name"] = f.name;
    for (const Property& p : f.properties) properties[p.name] = property_json(p.value);
    add_simplestyle(properties, f.style, f.geometry);
    list.push_back({{"type", "Feature"},
                    {"id", f.id},
                    {"properties", std::move(properties)},
                    {"geometry", geometry_json(f.geometry)}});
  }
  collection["features"] = std::move(list);
  return collection.dump() + "\n";
}

namespace {

// The declaration, the document's name, the styles for which `used` says
// yes and the property schema, with no placemark yet.
template <class Used>
void kml_head(pugi::xml_document& doc, pugi::xml_node& document, Used used) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node kml = doc.append_child("kml");
  kml.append_attribute("xmlns") = "http://www.opengis.net/kml/2.2";
  document = kml.append_child("Document");
  document.append_child("name").text().set("HAZARD");
  for (const Style s :
       {Style::Source, Style::LevelRed, Style::LevelOrange, Style::LevelYellow, Style::Corridor, Style::Point}) {
    // Each area style twice: with its outline, and filled only (a polygon
    // cut at the antimeridian, whose outline feature draws the edge).
    for (const bool outline : {true, false}) {
      // Only the styles a placemark uses.
      if (!used(s, outline)) continue;
      pugi::xml_node style = document.append_child("Style");
      style.append_attribute("id") = (std::string(style_id(s)) + (outline ? "" : "-fill")).c_str();
      if (s == Style::Source || s == Style::Point) {
        style.append_child("IconStyle").append_child("color").text().set(kml_colour(s, "ff").c_str());
        if (s == Style::Source) continue;
      }
      pugi::xml_node line = style.append_child("LineStyle");
      line.append_child("color").text().set(kml_colour(s, "ff").c_str());
      line.append_child("width").text().set(2);
      pugi::xml_node poly = style.append_child("PolyStyle");
      poly.append_child("color").text().set(kml_colour(s, "59").c_str());
      poly.append_child("fill").text().set(filled(s) ? 1 : 0);
      poly.append_child("outline").text().set(outline ? 1 : 0);
    }
  }
  // The types of the properties, so that a reader takes numbers as numbers.
  pugi::xml_node schema = document.append_child("Schema");
  schema.append_attribute("name") = "HAZARD";
  schema.append_attribute("id") = "HAZARD";
  for (const PropertyField& field_def : property_fields()) {
    pugi::xml_node field = schema.append_child("SimpleField");
    field.append_attribute("name") = field_def.name;
    field.append_attribute("type") = kml_type(field_def.type);
  }
}

void add_placemark(pugi::xml_node document, const Feature& f) {
  pugi::xml_node mark = document.append_child("Placemark");
  mark.append_attribute("id") = xml_text(f.id).c_str();
  mark.append_child("name").text().set(xml_text(f.name).c_str());
  if (f.when) mark.append_child("TimeStamp").append_child("when").text().set(f.when->c_str());
  const char* variant = f.geometry.seamless_edge.empty() ? "" : "-fill";
  mark.append_child("styleUrl").text().set((std::string("#") + style_id(f.style) + variant).c_str());
  pugi::xml_node data = mark.append_child("ExtendedData").append_child("SchemaData");
  data.append_attribute("schemaUrl") = "#HAZARD";
  for (const Property& p : f.properties) {
    if (std::holds_alternative<std::monostate>(p.value)) continue;
    pugi::xml_node d = data.append_child("SimpleData");
    d.append_attribute("name") = p.name.c_str();
    d.text().set(xml_text(kml_value(p.value)).c_str());
  }
  switch (f.geometry.kind) {
    case Geometry::Kind::Point: {
      std::string c;
      append_degrees(c, f.geometry.point.lon);
      c.push_back(',');
      append_degrees(c, f.geometry.point.lat);
      mark.append_child("Point").append_child("coordinates").text().set(c.c_str());
      break;
    }
    case Geometry::Kind::Polygon: add_polygon(mark, f.geometry.rings.front()); break;
    case Geometry::Kind::MultiPolygon: {
      pugi::xml_node multi = mark.append_child("MultiGeometry");
      for (const Ring& r : f.geometry.rings) add_polygon(multi, r);
      break;
    }
    case Geometry::Kind::MultiLineString: {
      pugi::xml_node multi = mark.append_child("MultiGeometry");
      for (const Ring& r : f.geometry.rings)
        multi.append_child("LineString").append_child("coordinates").text().set(coordinates(r).c_str());
      break;
    }
    case Geometry::Kind::None: break;
  }
}

std::string saved(const pugi::xml_document& doc, std::size_t reserve) {
  StringWriter out;
  out.text.reserve(reserve);
  doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
  return std::move(out.text);
}

// The document's closing lines, after its last placemark.
constexpr std::string_view kKmlTail = " </Document>\n</kml>\n";

std::size_t style_bit(Style s, bool outline) { return static_cast<std::size_t>(s) * 2 + (outline ? 0 : 1); }

}  // namespace

std::string kml_text(const std::vector<Feature>& features) {
  pugi::xml_document doc;
  pugi::xml_node document;
  kml_head(doc, document, [&](Style s, bool outline) {
    return std::any_of(features.begin(), features.end(),
                       [&](const Feature& f) { return f.style == s && f.geometry.seamless_edge.empty() == outline; });
  });
  for (const Feature& f : features) add_placemark(document, f);
  return saved(doc, std::size_t{64} * 1024);
}

std::string geojson_feature_text(const Feature& f) {
  json properties = json::object();
  properties["name"] = f.name;
  for (const Property& p : f.properties) properties[p.name] = property_json(p.value);
  add_simplestyle(properties, f.style, f.geometry);
  const json feature = {{"type", "Feature"},
                        {"id", f.id},
                        {"properties", std::move(properties)},
                        {"geometry", geometry_json(f.geometry)}};
  return feature.dump();
}

void KmlStyles::add(const Feature& f) {
  used_ |= std::uint32_t{1} << style_bit(f.style, f.geometry.seamless_edge.empty());
}

std::string kml_placemark_text(const Feature& f) {
  pugi::xml_document doc;
  pugi::xml_node document = doc.append_child("kml").append_child("Document");
  add_placemark(document, f);
  const std::string text = saved(doc, std::size_t{16} * 1024);
  // The placemark's lines, at the depth the whole document has them.
  const std::size_t open = text.find("<Document>\n") + std::string_view("<Document>\n").size();
  const std::size_t close = text.rfind(kKmlTail);
  return text.substr(open, close - open);
}

std::string kml_join(const KmlStyles& styles, const std::vector<std::string_view>& placemark_texts) {
  pugi::xml_document doc;
  pugi::xml_node document;
  kml_head(doc, document, [&](Style s, bool outline) { return (styles.used_ >> style_bit(s, outline)) & 1U; });
  std::string out = saved(doc, std::size_t{16} * 1024);
  // The head's own closing lines give way to the placemarks.
  out.resize(out.rfind(kKmlTail));
  std::size_t size = out.size() + kKmlTail.size();
  for (const std::string_view t : placemark_texts) size += t.size();
  out.reserve(size);
  for (const std::string_view t : placemark_texts) out += t;
  out += kKmlTail;
  return out;
}

void write_map_files(const Settings& settings, const results::CaseResults& results) {
  const std::vector<Feature> features = map_features(results);
  write_output_file(settings.file("HAZARD.GEOJSON"), geojson_text(features), "THE MAP FILE", settings.files());
  write_output_file(settings.file("HAZARD.KML"), kml_text(features), "THE MAP FILE", settings.files());
}

}  // namespace korva::maps
