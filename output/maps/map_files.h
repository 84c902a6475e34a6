// HAZARD.GEOJSON (RFC 7946 FeatureCollection) and HAZARD.KML (KML 2.2
// Document): the same features with the same property names, styled by
// level.  Both texts are built by libraries (nlohmann-json, pugixml), which
// escape every name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"
#include "output/maps/map_features.h"

namespace korva::maps {

std::string geojson_text(const std::vector<Feature>& features);
std::string kml_text(const std::vector<Feature>& features);

// The same texts from pieces, for a writer that keeps each feature's text
// once made and writes the file whole again with a new feature: the join
// of the texts of features equals the text of those features.
// GeoJSON: the head, the features' texts separated by commas, the tail.
std::string geojson_feature_text(const Feature& feature);
inline constexpr std::string_view kGeojsonHead = "{\"features\":[";
inline constexpr std::string_view kGeojsonTail = "],\"name\":\"HAZARD\",\"type\":\"FeatureCollection\"}\n";

// The KML styles the placemarks use (the document holds only those).
class KmlStyles {
 public:
  void add(const Feature& feature);

 private:
  friend std::string kml_join(const KmlStyles&, const std::vector<std::string_view>&);
  std::uint32_t used_ = 0;
};
std::string kml_placemark_text(const Feature& feature);
std::string kml_join(const KmlStyles& styles, const std::vector<std::string_view>& placemark_texts);

// Writes both files into the working folder, each replaced whole.  Throws
// OutputError naming the file when one cannot be written.
void write_map_files(const Settings& settings, const results::CaseResults& results);

}  // namespace korva::maps
