#include "output/results_json/results_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "output/maps/map_features.h"

namespace korva::results {

using nlohmann::json;

json number(float value) {
  if (!std::isfinite(value)) return nullptr;
  return shortest_double(value);
}

namespace {

json optional_number(const std::optional<float>& v) { return v ? number(*v) : json(nullptr); }

// A duration the record codes as still going on or instantaneous.
json duration(float minutes) {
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

namespace {

// A compact JSON writer.  Each object's keys are written in the order the
// tree keeps them (sorted), so the bytes are the tree's.
class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out) {}

  LineWriter& open() { return put('{'), first_ = true, *this; }
  LineWriter& close() { return put('}'), first_ = false, *this; }
  LineWriter& open_list() { return put('['), first_ = true, *this; }
  LineWriter& close_list() { return put(']'), first_ = false, *this; }
  // The next key of an object (a plain ASCII name).
  LineWriter& key(std::string_view k) {
    comma();
    put('"');
    out_.append(k);
    out_.append("\":");
    first_ = true;
    return *this;
  }
  // The next item of a list.
  LineWriter& item() {
    comma();
    first_ = true;
    return *this;
  }
  void null() { out_.append("null"), first_ = false; }
  void boolean(bool b) { out_.append(b ? "true" : "false"), first_ = false; }
  void integer(int i) {
    char buf[16];
    out_.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, i).ptr - buf));
    first_ = false;
  }
  // As number(float) gives it to the tree: the double of the float's
  // shortest decimal, written as the tree's writer writes a double.
  void number(float value) {
    if (!std::isfinite(value)) return null();
    std::array<char, 64> buf{};
    char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), shortest_double(value));
    out_.append(buf.data(), static_cast<std::size_t>(end - buf.data()));
    first_ = false;
  }
  void number(const std::optional<float>& v) { v ? number(*v) : null(); }
  void text(std::string_view s) {
    bool plain = true;
    for (const char ch : s) {
      const auto b = static_cast<unsigned char>(ch);
      if (b < 0x20 || b >= 0x80 || ch == '"' || ch == '\\') plain = false;
    }
    if (plain) {
      put('"');
      out_.append(s);
      put('"');
    } else {
      // Escapes and other code points as the tree's writer has them.
      out_.append(json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace));
    }
    first_ = false;
  }

 private:
  void put(char c) { out_.push_back(c); }
  void comma() {
    if (!first_) put(',');
  }
  std::string& out_;
  bool first_ = true;
};

void write_contour(LineWriter& w, const ContourLevel& c) {
  w.open();
  w.key("beyond_100km").boolean(c.beyond_100km);
  w.key("level").integer(c.level);
  w.key("level_kind").text(level_kind_name(c.kind));
  w.key("level_mg_m3").number(c.level_mg_m3);
  w.key("level_ppm").number(c.level_ppm);
  if (c.reached) w.key("max_distance_m").number(c.max_distance_m);
  else w.key("max_distance_m").null();
  w.key("points").open_list();
  for (const TracedPoint& p : c.points) {
    w.item().open();
    w.key("x_km").number(p.x_km);
    w.key("y_m").number(p.y_m);
    w.close();
  }
  w.close_list();
  w.key("reached").boolean(c.reached);
  w.key("searched").boolean(c.searched);
  w.close();
}

void write_duration(LineWriter& w, float minutes) {
  if (minutes == kStillLeaking) w.null();
  else w.number(minutes);
}

void write_iso(LineWriter& w, const std::optional<std::string>& t) {
  if (t) w.text(*t);
  else w.null();
}

void write_computation(LineWriter& w, const CaseResults& r, const Computation& c) {
  const bool english = r.station.units == 2;
  w.open();
  if (c.worst_case) {
    // No dispersion ran: the corridor comes from the wind alone.
    const WorstCaseFigures& wc = *c.worst_case;
    w.key("averaging_time_min").null();
    w.key("contours").open_list().close_list();
    w.key("corridor").null();
    w.key("elapsed_time_min").null();
    w.key("height_of_interest_m").null();
    w.key("horizontal_stability").number(c.horizontal_stability);
    w.key("kind").text(computation_kind_name(c));
    w.key("location").null();
    w.key("maximum").null();
    w.key("number").integer(c.number);
    w.key("option").null();
    w.key("release_duration_min").null();
    w.key("steady_state").boolean(false);
    w.key("valid_time").null();
    w.key("vertical_stability").number(c.vertical_stability);
    w.key("wind_from_deg").number(c.wind_from_deg);
    w.key("wind_speed_10m_m_s").number(c.wind_speed_10m_m_s);
    w.key("wind_speed_m_s").number(c.wind_speed_m_s);
    w.key("worst_case_corridor").open();
    w.key("bearing_deg").number(wc.bearing_deg);
    w.key("circle").boolean(wc.width_deg >= 360);
    w.key("half_width_deg").number(wc.half_width_shown_deg);
    w.key("length_m").number(wc.length_m);
    w.key("shown_length").number(wc.length_shown);
    w.key("shown_length_unit").text(english ? "ft" : "m");
    w.key("width_deg").number(wc.width_deg);
    w.close();
    w.close();
    return;
  }
  const bool steady = c.elapsed_time_min == kSteadyState;
  w.key("averaging_time_min").number(c.averaging_time_min);
  w.key("contours").open_list();
  for (const ContourLevel& level : c.contours) write_contour(w.item(), level);
  w.close_list();
  w.key("corridor");
  if (c.corridor) {
    w.open();
    w.key("bearing_deg").number(c.corridor->bearing_deg);
    w.key("half_width_deg").number(c.corridor->half_width_deg);
    w.key("length_m").number(c.corridor->length_m);
    w.key("max_extent_time_min").number(c.corridor->max_extent_time_min);
    w.close();
  } else {
    w.null();
  }
  w.key("elapsed_time_min");
  if (steady) w.null();
  else w.number(c.elapsed_time_min);
  w.key("height_of_interest_m").number(c.height_of_interest_m);
  w.key("horizontal_stability").number(c.horizontal_stability);
  w.key("kind").text(computation_kind_name(c));
  w.key("location");
  if (c.location) {
    const LocationFigures& l = *c.location;
    w.open();
    w.key("beyond_inversion").boolean(l.beyond_inversion);
    w.key("concentration_mg_m3").number(l.concentration_mg_m3);
    w.key("concentration_ppm").number(l.concentration_ppm);
    w.key("x_m").number(l.x_m);
    w.key("y_m").number(l.y_m);
    w.key("z_m").number(l.z_m);
    w.close();
  } else {
    w.null();
  }
  w.key("maximum");
  if (c.maximum) {
    const MaximumFigures& m = *c.maximum;
    const bool found = m.kind != MaximumKind::Negligible;
    w.open();
    w.key("concentration_mg_m3");
    if (found) w.number(m.concentration_mg_m3);
    else w.null();
    w.key("concentration_ppm");
    if (found) w.number(m.concentration_ppm);
    else w.null();
    w.key("distance_m");
    if (found) w.number(m.distance_m);
    else w.null();
    w.key("height_m").number(m.height_m);
    w.key("outcome").text(maximum_kind_name(m.kind));
    w.close();
  } else {
    w.null();
  }
  w.key("number").integer(c.number);
  w.key("option").integer(c.option);
  w.key("release_duration_min");
  write_duration(w, c.release_duration_min);
  w.key("steady_state").boolean(steady);
  w.key("valid_time");
  if (steady) w.null();
  else write_iso(w, maps::iso_time(r.release_date, r.release_time_lst, r.station.gmt_minus_lst_h, c.elapsed_time_min));
  w.key("vertical_stability").number(c.vertical_stability);
  w.key("wind_from_deg").number(c.wind_from_deg);
  w.key("wind_speed_10m_m_s").number(c.wind_speed_10m_m_s);
  w.key("wind_speed_m_s").number(c.wind_speed_m_s);
  w.key("worst_case_corridor").null();
  w.close();
}

}  // namespace

std::string results_line(const CaseResults& r) {
  std::string out;
  out.reserve(4096);
  LineWriter w(out);
  w.open();
  w.key("chemical");
  if (r.started) {
    w.open();
    w.key("molecular_weight_g_mol").number(r.molecular_weight_g_mol);
    w.key("name").text(latin1_to_utf8(r.chemical_name));
    w.key("number").integer(r.chemical_number);
    w.close();
  } else {
    w.null();
  }
  w.key("computations").open_list();
  for (const Computation& c : r.computations) write_computation(w.item(), r, c);
  w.close_list();
  w.key("format").text("korva-results");
  w.key("format_version").integer(1);
  w.key("release");
  if (r.started) {
    w.open();
    w.key("date").text(latin1_to_utf8(r.release_date));
    w.key("time");
    write_iso(w, maps::iso_time(r.release_date, r.release_time_lst, r.station.gmt_minus_lst_h));
    w.key("time_lst").text(latin1_to_utf8(r.release_time_lst));
    w.key("type").text(release_type_name(r.release_type));
    w.close();
  } else {
    w.null();
  }
  w.key("stages").open();
  w.key("case_input");
  if (r.case_input) {
    const CaseInputFigures& c = *r.case_input;
    w.open();
    w.key("daytime").boolean(c.daytime);
    w.key("horizontal_stability").number(c.horizontal_stability);
    w.key("inversion_height_m");
    if (c.inversion_height_m == kNoInversion) w.null();
    else w.number(c.inversion_height_m);
    w.key("ppm_per_mg_m3").number(c.ppm_per_mg_m3);
    w.key("sun_elevation_deg").number(c.sun_elevation_deg);
    w.key("vertical_stability").number(c.vertical_stability);
    w.key("wind_speed_10m_m_s").number(c.wind_speed_10m_m_s);
    w.close();
  } else {
    w.null();
  }
  w.key("source");
  if (r.source) {
    const SourceFigures& s = *r.source;
    w.open();
    w.key("emission_rate_g_min").number(s.emission_rate_g_min);
    w.key("evaporation_rate_g_min").number(s.evaporation_rate_g_min);
    w.key("instantaneous").boolean(s.release_duration_min == kInstantaneous);
    w.key("release_duration_min");
    write_duration(w, s.release_duration_min);
    w.key("release_height_m").number(s.release_height_m);
    w.key("still_leaking").boolean(s.release_duration_min == kStillLeaking);
    w.key("total_release_mass_g").number(s.total_release_mass_g);
    w.close();
  } else {
    w.null();
  }
  w.key("stack");
  if (r.stack) {
    const StackFigures& s = *r.stack;
    w.open();
    w.key("effective_height_m").number(s.effective_height_m);
    w.key("emission_rate_g_min").number(s.emission_rate_g_min);
    w.key("plume_rise_m").number(s.plume_rise_m);
    w.key("release_duration_min");
    write_duration(w, s.release_duration_min);
    w.key("rise_distance_m").number(s.rise_distance_m);
    w.key("stack_height_m").number(s.stack_height_m);
    w.key("still_leaking").boolean(s.release_duration_min == kStillLeaking);
    w.close();
  } else {
    w.null();
  }
  w.close();
  w.key("station");
  if (r.started) {
    w.open();
    w.key("elevation_m").number(r.station.elevation_m);
    w.key("latitude_deg").number(r.station.latitude_deg);
    w.key("longitude_deg").number(-r.station.longitude_deg_west);
    w.key("name").text(latin1_to_utf8(r.station.name));
    w.key("units").text(r.station.units == 2 ? "english" : "metric");
    w.close();
  } else {
    w.null();
  }
  w.close();
  return out;
}

}  // namespace korva::results
