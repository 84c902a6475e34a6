// HAZARD.GEOJSON (RFC 7946 FeatureCollection) and HAZARD.KML (KML 2.2
// Document): the same features with the same property names, styled by
// level.  Both texts are built by libraries (nlohmann-json, pugixml), which
// escape every name.
#pragma once

#include <string>
#include <vector>

#include "common/settings.h"
#include "maps/map_features.h"

namespace korva::maps {

std::string geojson_text(const std::vector<Feature>& features);
std::string kml_text(const std::vector<Feature>& features);

// Writes both files into the working folder, each replaced whole.  Throws
// OutputError naming the file when one cannot be written.
void write_map_files(const Settings& settings, const results::CaseResults& results);

}  // namespace korva::maps
