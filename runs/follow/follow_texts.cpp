#include "runs/follow/follow_texts.h"

#include <string_view>

#include "output/results_json/results_json.h"

namespace korva::follow {

using nlohmann::json;

namespace {

json observed_at(const WeatherState& w) { return w.observed_at.empty() ? json(nullptr) : json(w.observed_at); }

void add_weather(json& j, const WeatherState& w) {
  j["weather_age_min"] = w.age_min;
  j["weather_stale"] = w.stale;
  j["weather_observed_at"] = observed_at(w);
}

void add_tag(json& c, const Tags& tags) {
  const auto it = tags.find(c.value("number", 0));
  c["observation_time"] = it == tags.end() || it->second.time.empty() ? json(nullptr) : json(it->second.time);
  c["kept_fields"] = it == tags.end() ? json::array() : json(it->second.kept_fields);
}

// A value's text within a list two levels down in a document dumped with
// one space of indent (JSON strings hold no raw line break).
std::string indented(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char ch : text) {
    out.push_back(ch);
    if (ch == '\n') out += "  ";
  }
  return out;
}

// The observation time a feature carries: its computation's.
maps::PropertyValue observation_time(const maps::Feature& f, const Tags& tags) {
  for (const maps::Property& p : f.properties)
    if (p.name == "computation" && std::holds_alternative<int>(p.value)) {
      const auto it = tags.find(std::get<int>(p.value));
      if (it != tags.end() && !it->second.time.empty()) return it->second.time;
    }
  return {};
}

maps::Feature aged(maps::Feature f, const Tags& tags, double age_min, bool stale) {
  maps::PropertyValue when = observation_time(f, tags);
  f.properties.push_back({"observation_time", std::move(when)});
  f.properties.push_back({"weather_age_min", age_min});
  f.properties.push_back({"weather_stale", stale});
  return f;
}

}  // namespace

std::string results_text(const results::CaseResults& r, const Tags& tags, const WeatherState& weather) {
  json j = results::results_to_json(r);
  add_weather(j, weather);
  for (json& c : j["computations"]) add_tag(c, tags);
  return j.dump(1) + "\n";
}

std::string ResultsTexts::text(const results::CaseResults& r, const Tags& tags, const WeatherState& weather) {
  const bool english = r.station.units == 2;
  if (pieces_.size() > r.computations.size()) pieces_.clear();  // a new case numbers from 1 again
  for (std::size_t i = 0; i < r.computations.size(); ++i) {
    if (i < pieces_.size() && pieces_[i].english == english) continue;
    json c = results::computation_to_json(r, r.computations[i]);
    add_tag(c, tags);
    c["valid_time"] = nullptr;
    const std::string dumped = c.dump(1);
    constexpr std::string_view key = "\n \"valid_time\": ";
    const std::size_t at = dumped.find(key) + key.size();
    Piece p{indented(std::string_view(dumped).substr(0, at)),
            indented(std::string_view(dumped).substr(at + std::string_view("null").size())), english};
    if (i < pieces_.size()) pieces_[i] = std::move(p);
    else pieces_.push_back(std::move(p));
  }

  json head = results::results_head_to_json(r);
  add_weather(head, weather);
  const std::string h = head.dump(1);
  constexpr std::string_view empty = "\n \"computations\": []";
  const std::size_t at = h.find(empty) + empty.size() - 1;  // at the "]"
  std::string out;
  std::size_t size = h.size() + 16;
  for (const Piece& p : pieces_) size += p.before_valid_time.size() + p.after_valid_time.size() + 48;
  out.reserve(size);
  out.append(h, 0, at - 1);  // up to the "["
  out.push_back('[');
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    out += i == 0 ? "\n  " : ",\n  ";
    out += pieces_[i].before_valid_time;
    out += results::valid_time_json(r, r.computations[i]).dump();
    out += pieces_[i].after_valid_time;
  }
  if (!pieces_.empty()) out += "\n ";
  out.append(h, at, std::string::npos);
  out.push_back('\n');
  return out;
}

void MapTexts::add(int computation, std::vector<maps::Feature> features, const Tags& tags) {
  added_[computation] = true;
  for (maps::Feature& f : features) {
    const std::string text = maps::geojson_feature_text(aged(f, tags, 0.0, false));
    constexpr std::string_view age_key = "\"weather_age_min\":", stale_key = "\"weather_stale\":";
    const std::size_t age = text.rfind(age_key) + age_key.size();
    const std::size_t stale = text.rfind(stale_key) + stale_key.size();
    const std::size_t age_end = age + json(0.0).dump().size(), stale_end = stale + std::string_view("false").size();
    geojson_.push_back({text.substr(0, age), text.substr(age_end, stale - age_end), text.substr(stale_end)});
    kml_.push_back(maps::kml_placemark_text(f));
    styles_.add(f);
    features_.push_back(std::move(f));
  }
}

std::string MapTexts::geojson(const WeatherState& weather) const {
  const std::string age = json(weather.age_min).dump();
  const std::string_view stale = weather.stale ? "true" : "false";
  std::size_t size = maps::kGeojsonHead.size() + maps::kGeojsonTail.size();
  for (const GeojsonPiece& p : geojson_)
    size += p.before_age.size() + p.between.size() + p.after_stale.size() + age.size() + 6;
  std::string out;
  out.reserve(size);
  out += maps::kGeojsonHead;
  for (std::size_t i = 0; i < geojson_.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += geojson_[i].before_age;
    out += age;
    out += geojson_[i].between;
    out += stale;
    out += geojson_[i].after_stale;
  }
  out += maps::kGeojsonTail;
  return out;
}

std::string MapTexts::kml() const {
  const std::vector<std::string_view> views(kml_.begin(), kml_.end());
  return maps::kml_join(styles_, views);
}

std::string hazard_geojson(const std::vector<maps::Feature>& features, const Tags& tags, const WeatherState& weather) {
  std::vector<maps::Feature> out;
  out.reserve(features.size());
  for (const maps::Feature& f : features) out.push_back(aged(f, tags, weather.age_min, weather.stale));
  return maps::geojson_text(out);
}

std::string hazard_kml(const std::vector<maps::Feature>& features) { return maps::kml_text(features); }

}  // namespace korva::follow
