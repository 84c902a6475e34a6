#include "results/results_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "maps/map_features.h"

namespace korva::results {

using nlohmann::json;

json number(float value) {
  // JSON has no infinity or NaN, so these become null, and a reader must accept null for a number.
  if (!std::isfinite(value)) return nullptr;
  return shortest_double(value);
}

json valid_time_json(const CaseResults& r, const Computation& c);

namespace {

json optional_number(const std::optional<float>& v) { return v ? number(*v) : json(nullptr); }

// A duration the record codes as still going on or instantaneous.
json duration(float minutes) {
  // Only the still-leaking code becomes null; the instantaneous code passes through as a number.
  if (minutes == kStillLeaking) return nullptr;
  return number(minutes);
}

json contour_json(const ContourLevel& c) {
  json points = json::array();
  for (const TracedPoint& p : c.points) points.push_back({{"x_km", number(p.x_km)}, {"y_m", number(p.y_m)}});
  return {{"level", c.level},
          {"level_mg_m3", number(c.level_mg_m3)},
          {"level_ppm", optional_number(c.level_ppm)},
          {"searched", c.searched},
          {"reached", c.reached},
          {"beyond_100km", c.beyond_100km},
          {"level_kind", level_kind_name(c.kind)},
          {"max_distance_m", c.reached ? number(c.max_distance_m) : json(nullptr)},
          {"points", std::move(points)}};
}

const char* maximum_kind_name(MaximumKind k) {
  switch (k) {
    case MaximumKind::Within30m: return "within_30m";
    case MaximumKind::Negligible: return "negligible";
    case MaximumKind::Normal: return "normal";
  }
  // Reached only by a value outside the enum, since the switch covers its three names.
  return "negligible";
}

json worst_case_json(const WorstCaseFigures& w, bool english) {
  return {{"length_m", number(w.length_m)},
          {"shown_length", number(w.length_shown)},
          {"shown_length_unit", english ? "ft" : "m"},
          {"bearing_deg", number(w.bearing_deg)},
          {"width_deg", number(w.width_deg)},
          {"circle", w.width_deg >= 360},
          {"half_width_deg", number(w.half_width_shown_deg)}};
}

// An ISO 8601 time with the station's offset, or null.
json iso(const std::optional<std::string>& t) { return t ? json(*t) : json(nullptr); }

json computation_json(const CaseResults& r, const Computation& c, bool english) {
  if (c.worst_case) {
    // No dispersion ran: the corridor comes from the wind alone.
    return {{"number", c.number},
            {"kind", computation_kind_name(c)},
            {"option", nullptr},
            {"averaging_time_min", nullptr},
            {"steady_state", false},
            {"elapsed_time_min", nullptr},
            {"valid_time", nullptr},
            {"release_duration_min", nullptr},
            {"wind_from_deg", number(c.wind_from_deg)},
            {"wind_speed_m_s", number(c.wind_speed_m_s)},
            {"wind_speed_10m_m_s", number(c.wind_speed_10m_m_s)},
            {"horizontal_stability", number(c.horizontal_stability)},
            {"vertical_stability", number(c.vertical_stability)},
            {"height_of_interest_m", nullptr},
            {"contours", json::array()},
            {"corridor", nullptr},
            {"location", nullptr},
            {"maximum", nullptr},
            {"worst_case_corridor", worst_case_json(*c.worst_case, english)}};
  }
  json j = {{"number", c.number},
            {"kind", computation_kind_name(c)},
            {"option", c.option},
            {"averaging_time_min", number(c.averaging_time_min)},
            {"steady_state", c.elapsed_time_min == kSteadyState},
            {"elapsed_time_min", c.elapsed_time_min == kSteadyState ? json(nullptr) : number(c.elapsed_time_min)},
            {"valid_time", valid_time_json(r, c)},
            {"release_duration_min", duration(c.release_duration_min)},
            {"wind_from_deg", number(c.wind_from_deg)},
            {"wind_speed_m_s", number(c.wind_speed_m_s)},
            {"wind_speed_10m_m_s", number(c.wind_speed_10m_m_s)},
            {"horizontal_stability", number(c.horizontal_stability)},
            {"vertical_stability", number(c.vertical_stability)},
            {"height_of_interest_m", number(c.height_of_interest_m)}};
  json contours = json::array();
  for (const ContourLevel& level : c.contours) contours.push_back(contour_json(level));
  j["contours"] = std::move(contours);
  j["corridor"] = nullptr;
  if (c.corridor) {
    j["corridor"] = {{"length_m", number(c.corridor->length_m)},
                     {"bearing_deg", number(c.corridor->bearing_deg)},
                     {"half_width_deg", number(c.corridor->half_width_deg)},
                     {"max_extent_time_min", optional_number(c.corridor->max_extent_time_min)}};
  }
  j["location"] = nullptr;
  if (c.location) {
    const LocationFigures& l = *c.location;
    j["location"] = {{"x_m", number(l.x_m)},
                     {"y_m", number(l.y_m)},
                     {"z_m", number(l.z_m)},
                     {"beyond_inversion", l.beyond_inversion},
                     {"concentration_mg_m3", number(l.concentration_mg_m3)},
                     {"concentration_ppm", optional_number(l.concentration_ppm)}};
  }
  j["maximum"] = nullptr;
  if (c.maximum) {
    const MaximumFigures& m = *c.maximum;
    const bool found = m.kind != MaximumKind::Negligible;
    j["maximum"] = {{"height_m", number(m.height_m)},
                    {"outcome", maximum_kind_name(m.kind)},
                    {"distance_m", found ? number(m.distance_m) : json(nullptr)},
                    {"concentration_mg_m3", found ? number(m.concentration_mg_m3) : json(nullptr)},
                    {"concentration_ppm", found ? optional_number(m.concentration_ppm) : json(nullptr)}};
  }
  j["worst_case_corridor"] = nullptr;
  return j;
}

}  // namespace

json valid_time_json(const CaseResults& r, const Computation& c) {
  if (c.worst_case || c.elapsed_time_min == kSteadyState) return nullptr;
  return iso(maps::iso_time(r.release_date, r.release_time_lst, r.station.gmt_minus_lst_h, c.elapsed_time_min));
}

json computation_to_json(const CaseResults& r, const Computation& c) {
  return computation_json(r, c, r.station.units == 2);
}

json results_to_json(const CaseResults& r) {
  json j = results_head_to_json(r);
  json computations = json::array();
  for (const Computation& c : r.computations) computations.push_back(computation_json(r, c, r.station.units == 2));
  j["computations"] = std::move(computations);
  return j;
}

json results_head_to_json(const CaseResults& r) {
  json j;
  j["format"] = "korva-results";
  j["format_version"] = 1;
  j["station"] = nullptr;
  j["chemical"] = nullptr;
  j["release"] = nullptr;
  if (r.started) {
    j["station"] = {{"name", latin1_to_utf8(r.station.name)},
                    {"latitude_deg", number(r.station.latitude_deg)},
                    {"longitude_deg", number(-r.station.longitude_deg_west)},
                    {"units", r.station.units == 2 ? "english" : "metric"},
                    {"elevation_m", number(r.station.elevation_m)}};
    j["chemical"] = {{"name", latin1_to_utf8(r.chemical_name)},
                     {"number", r.chemical_number},
                     {"molecular_weight_g_mol", optional_number(r.molecular_weight_g_mol)}};
    // The date and time are typed text: bytes of the same code page as the
    // data files' names, converted alike.
    j["release"] = {{"date", latin1_to_utf8(r.release_date)},
                    {"time_lst", latin1_to_utf8(r.release_time_lst)},
                    {"time", iso(maps::iso_time(r.release_date, r.release_time_lst, r.station.gmt_minus_lst_h))},
                    {"type", release_type_name(r.release_type)}};
  }
  json stages = json::object();
  stages["case_input"] = nullptr;
  if (r.case_input) {
    const CaseInputFigures& c = *r.case_input;
    stages["case_input"] = {{"daytime", c.daytime},
                            {"sun_elevation_deg", number(c.sun_elevation_deg)},
                            {"horizontal_stability", number(c.horizontal_stability)},
                            {"vertical_stability", number(c.vertical_stability)},
                            {"wind_speed_10m_m_s", number(c.wind_speed_10m_m_s)},
                            {"inversion_height_m",
                             c.inversion_height_m == kNoInversion ? json(nullptr) : number(c.inversion_height_m)},
                            {"ppm_per_mg_m3", optional_number(c.ppm_per_mg_m3)}};
  }
  stages["source"] = nullptr;
  if (r.source) {
    const SourceFigures& s = *r.source;
    stages["source"] = {{"emission_rate_g_min", number(s.emission_rate_g_min)},
                        {"still_leaking", s.release_duration_min == kStillLeaking},
                        {"instantaneous", s.release_duration_min == kInstantaneous},
                        {"release_duration_min", duration(s.release_duration_min)},
                        {"total_release_mass_g", number(s.total_release_mass_g)},
                        {"release_height_m", number(s.release_height_m)},
                        {"evaporation_rate_g_min", optional_number(s.evaporation_rate_g_min)}};
  }
  stages["stack"] = nullptr;
  if (r.stack) {
    const StackFigures& s = *r.stack;
    stages["stack"] = {{"emission_rate_g_min", number(s.emission_rate_g_min)},
                       {"still_leaking", s.release_duration_min == kStillLeaking},
                       {"release_duration_min", duration(s.release_duration_min)},
                       {"stack_height_m", number(s.stack_height_m)},
                       {"plume_rise_m", number(s.plume_rise_m)},
                       {"effective_height_m", number(s.effective_height_m)},
                       {"rise_distance_m", number(s.rise_distance_m)}};
  }
  j["stages"] = std::move(stages);
  j["computations"] = json::array();
  return j;
}

}  // namespace korva::results
