// The texts of the files the follower publishes after each observation:
// RESULTS.JSON with the weather's state, and the map files whose features
// each computation placed once for its own release time.  Each file is
// written whole every time; the caches keep each computation's share of the
// text, made once, so that a new observation costs the join and the new
// computation's text, not all the computations' again.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "output/maps/map_files.h"
#include "results/case_results.h"

namespace korva::follow {

// What the follower notes of each computation: the time of the observation
// it was made for (empty: the case's own weather) and the fields the
// observation left as they were.
struct Tag {
  std::string time;
  std::vector<std::string> kept_fields;
};
using Tags = std::map<int, Tag>;

struct WeatherState {
  double age_min = 0;  // rounded to a tenth
  bool stale = false;
  std::string observed_at;  // empty: no observation yet
};

// RESULTS.JSON made whole from the results (the reference the cache equals).
std::string results_text(const results::CaseResults& results, const Tags& tags, const WeatherState& weather);

class ResultsTexts {
 public:
  std::string text(const results::CaseResults& results, const Tags& tags, const WeatherState& weather);

 private:
  struct Piece {
    // The computation's text, indented as the list holds it, in two parts
    // around its valid time: that one value depends on the case's release
    // date and time, which each observation changes.
    std::string before_valid_time, after_valid_time;
    bool english = false;
  };
  std::vector<Piece> pieces_;  // by computation, in order
};

// The map features of the computations so far, each computation's placed
// once, with their texts for both map files.
class MapTexts {
 public:
  // The features of a computation not yet added (its number).
  void add(int computation, std::vector<maps::Feature> features, const Tags& tags);
  bool has(int computation) const { return added_.count(computation) > 0; }
  const std::vector<maps::Feature>& features() const { return features_; }

  std::string geojson(const WeatherState& weather) const;
  std::string kml() const;

 private:
  struct GeojsonPiece {
    // The feature's text in three parts around the weather's age and
    // staleness, which every observation changes.
    std::string before_age, between, after_stale;
  };
  std::vector<maps::Feature> features_;
  std::map<int, bool> added_;
  std::vector<GeojsonPiece> geojson_;
  std::vector<std::string> kml_;
  maps::KmlStyles styles_;
};

// HAZARD.GEOJSON and HAZARD.KML made whole from the features (the
// reference the cache equals).
std::string hazard_geojson(const std::vector<maps::Feature>& features, const Tags& tags, const WeatherState& weather);
std::string hazard_kml(const std::vector<maps::Feature>& features);

}  // namespace korva::follow
