#include "runs/follow/observation_answers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/physics/release_time.h"
#include "model/physics/sun_position.h"
#include "model/files/units.h"

namespace korva::follow {

namespace {

constexpr const char* kTemperature = "weather.temperature";
constexpr const char* kWindDirection = "weather.wind_direction";
constexpr const char* kWindSpeed = "weather.wind_speed";
constexpr const char* kSd = "weather.sd";
constexpr const char* kCloudCover = "weather.cloud_cover";
constexpr const char* kCloudType = "weather.cloud_type";
constexpr const char* kInversion = "weather.inversion";
constexpr const char* kInversionHeight = "weather.inversion_height";

std::optional<float> as_number(const WeatherTexts& w, const char* key) {
  const auto it = w.find(key);
  if (it == w.end()) return std::nullopt;
  float v = 0;
  const std::string& t = it->second;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

struct Civil {
  int y, m, d;
};

Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int y = static_cast<int>(yoe) + static_cast<int>(era) * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

const std::vector<WeatherKey>& weather_keys() {
  static const std::vector<WeatherKey> keys = {
      {kTemperature, "temperature_c"},      {kWindDirection, "wind_from_deg"},
      {kWindSpeed, "wind_speed_m_s"},       {kSd, "wind_sd_deg"},
      {kCloudCover, "cloud_cover_eighths"}, {kCloudType, "cloud_type"},
      {kInversion, "inversion_base_m"},     {kInversionHeight, "inversion_base_m"},
  };
  return keys;
}

WeatherTexts weather_texts_of_case(const nlohmann::json& case_doc) {
  WeatherTexts w;
  if (!case_doc.is_object()) return w;
  for (const WeatherKey& k : weather_keys()) {
    if (!case_doc.contains(k.key)) continue;
    nlohmann::json v = case_doc.at(k.key);
    if (v.is_array()) {
      if (v.empty()) continue;
      v = v.back();
    }
    if (v.is_null()) continue;
    if (v.is_string()) w[k.key] = v.get<std::string>();
    else if (v.is_boolean()) w[k.key] = v.get<bool>() ? "Y" : "N";
    else if (v.is_number_integer()) w[k.key] = std::to_string(v.get<long long>());
    else if (v.is_number()) w[k.key] = typed_number(static_cast<float>(v.get<double>()));
  }
  return w;
}

std::string typed_number(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::int64_t lst_minutes(std::int64_t time_utc_s, float gmt_minus_lst) {
  const std::int64_t offset_min = std::lround(gmt_minus_lst * 60.0f);
  return floor_div(time_utc_s, 60) - offset_min;
}

std::string lst_date(std::int64_t lst_min) {
  const Civil c = civil_from_days(floor_div(lst_min, 1440));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", c.m, c.d, c.y);
  return buf;
}

std::string lst_time(std::int64_t lst_min) {
  const std::int64_t in_day = lst_min - floor_div(lst_min, 1440) * 1440;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d", static_cast<int>(in_day / 60), static_cast<int>(in_day % 60));
  return buf;
}

std::optional<std::int64_t> release_lst_minutes(const std::string& date, const std::string& time) {
  int m = 0, d = 0, y = 0, hh = 0, mm = 0;
  if (date.size() != 10 || std::sscanf(date.c_str(), "%2d-%2d-%4d", &m, &d, &y) != 3) return std::nullopt;
  if (time.size() != 4 || std::sscanf(time.c_str(), "%2d%2d", &hh, &mm) != 2) return std::nullopt;
  const std::string iso = [&] {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02dZ", y, m, d, hh % 24, mm);
    return std::string(buf);
  }();
  const auto t = parse_iso_time(iso);
  if (!t) return std::nullopt;
  return *t / 60;
}

std::variant<AppliedObservation, FeedFault> apply_observation(const Observation& o, const StationView& station,
                                                              WeatherTexts& weather,
                                                              std::optional<std::int64_t> release_start_lst_min,
                                                              std::optional<std::int64_t> previous_utc_s) {
  if (previous_utc_s && o.time_utc_s <= *previous_utc_s)
    return FeedFault{"time", o.time_text + " is not after the observation before"};
  const bool english = station.units != 1;
  WeatherTexts w = weather;
  AppliedObservation a;

  if (o.temperature_c) {
    const float typed = english ? units::celsius_to_fahrenheit(*o.temperature_c) : *o.temperature_c;
    const std::string text = typed_number(typed);
    // What the dialogue makes of the typed text.
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    const float kelvin = units::celsius_to_kelvin(english ? units::fahrenheit_to_celsius(back) : back);
    if (!(kelvin > 233 && kelvin < 323))
      return FeedFault{"temperature_c", typed_number(*o.temperature_c) +
                                            " C is out of the range the model takes "
                                            "(above -40.16 C, below 49.84 C)"};
    w[kTemperature] = text;
  } else {
    a.kept_fields.emplace_back("temperature_c");
  }
  if (o.wind_from_deg) {
    if (*o.wind_from_deg < 0 || *o.wind_from_deg > 360)
      return FeedFault{"wind_from_deg", typed_number(*o.wind_from_deg) + " is not from 0 to 360 degrees"};
    w[kWindDirection] = typed_number(*o.wind_from_deg);
  } else {
    a.kept_fields.emplace_back("wind_from_deg");
  }
  if (o.wind_speed_m_s) {
    const float typed = english ? *o.wind_speed_m_s / units::kMetresPerSecondPerKnot : *o.wind_speed_m_s;
    w[kWindSpeed] = typed_number(typed);
  } else {
    a.kept_fields.emplace_back("wind_speed_m_s");
  }
  if (o.wind_sd_deg) {
    if (!(*o.wind_sd_deg > 0)) return FeedFault{"wind_sd_deg", typed_number(*o.wind_sd_deg) + " is not above 0"};
    w[kSd] = typed_number(*o.wind_sd_deg);
  } else {
    a.kept_fields.emplace_back("wind_sd_deg");
  }
  if (o.cloud_cover_eighths) {
    if (!(*o.cloud_cover_eighths >= 0 && *o.cloud_cover_eighths < 9))
      return FeedFault{"cloud_cover_eighths", typed_number(*o.cloud_cover_eighths) + " is not from 0 to below 9"};
    w[kCloudCover] = typed_number(*o.cloud_cover_eighths);
  } else {
    a.kept_fields.emplace_back("cloud_cover_eighths");
  }
  if (o.cloud_type) {
    w[kCloudType] = std::to_string(*o.cloud_type);
  } else {
    a.kept_fields.emplace_back("cloud_type");
  }
  const std::int64_t lst = lst_minutes(o.time_utc_s, station.gmt_minus_lst);
  // By day with cloud the category is asked: without one the dialogue would
  // refuse the empty answer.
  const std::optional<float> cover = as_number(w, kCloudCover);
  const std::optional<float> type = as_number(w, kCloudType);
  if (cover && *cover > 0 && !(type && *type >= 1 && *type <= 3)) {
    const float hour_gmt = release_hour_gmt(lst_time(lst), station.gmt_minus_lst);
    const SunPosition sun =
        sun_position(station.latitude, station.longitude, day_of_year(date_parts(lst_date(lst))), hour_gmt, station.pi);
    if (sun.is_daytime)
      return FeedFault{"cloud_type", "needed by day with a cloud cover above 0, and none was given before"};
  }
  if (o.inversion_given) {
    if (o.inversion_base_m) {
      w[kInversion] = "Y";
      w[kInversionHeight] = typed_number(english ? *o.inversion_base_m / units::kMetresPerFoot : *o.inversion_base_m);
    } else {
      w[kInversion] = "N";
      w.erase(kInversionHeight);
    }
  } else {
    a.kept_fields.emplace_back("inversion_base_m");
  }

  if (release_start_lst_min) {
    const std::int64_t elapsed = lst - *release_start_lst_min;
    if (elapsed <= 0) return FeedFault{"time", o.time_text + " is not after the release began"};
    a.elapsed_min = static_cast<int>(std::min<std::int64_t>(elapsed, 1000000));
  }
  a.date_lst = lst_date(lst);
  a.time_lst = lst_time(lst);
  a.answers = {{"release.differs", "Y"},       {"release.date", a.date_lst}, {"release.time", a.time_lst},
               {"release.confirm", "Y"},       {"weather.confirm", "Y"},     {"weather.sd_confirm", "Y"},
               {"weather.ground_confirm", "Y"}};
  for (const WeatherKey& k : weather_keys()) {
    const auto it = w.find(k.key);
    a.answers[k.key] = it == w.end() ? std::string() : it->second;
  }
  weather = std::move(w);
  return a;
}

}  // namespace korva::follow
