#include "runs/follow/feed.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace korva::follow {

namespace {

constexpr std::string_view kTime = "time";
constexpr std::string_view kWindSpeed = "wind_speed_m_s";
constexpr std::string_view kWindFrom = "wind_from_deg";
constexpr std::string_view kTemperature = "temperature_c";
constexpr std::string_view kWindSd = "wind_sd_deg";
constexpr std::string_view kCloudCover = "cloud_cover_eighths";
constexpr std::string_view kCloudType = "cloud_type";
constexpr std::string_view kInversion = "inversion_base_m";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool is_known(std::string_view name) {
  for (std::string_view f : feed_field_names())
    if (f == name) return true;
  return false;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += n;
  out = v;
  return true;
}

std::optional<float> number_text(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Puts one field's value into the observation.  `value` is the JSON value
// (a CSV cell arrives as a string); null and an empty CSV cell are missing.
std::optional<FeedFault> set_field(Observation& o, std::string_view name, const nlohmann::json& value, bool csv) {
  if (name == kTime) {
    if (!value.is_string()) return FeedFault{std::string(name), "not an ISO 8601 time with its offset"};
    const std::string text = value.get<std::string>();
    const auto t = parse_iso_time(trim(text));
    if (!t) return FeedFault{std::string(name), "\"" + text + "\" is not an ISO 8601 time with its offset"};
    o.time_utc_s = *t;
    o.time_text = std::string(trim(text));
    return std::nullopt;
  }
  std::optional<float> v;
  const bool text_none = value.is_string() && trim(value.get<std::string>()) == "none";
  const bool missing = value.is_null() || (csv && value.is_string() && trim(value.get<std::string>()).empty());
  if (name == kInversion && ((value.is_null() && !csv) || text_none)) {
    o.inversion_given = true;
    o.inversion_base_m.reset();
    return std::nullopt;
  }
  if (missing) return std::nullopt;
  if (value.is_number()) {
    v = static_cast<float>(value.get<double>());
    if (!std::isfinite(*v)) v.reset();
  } else if (value.is_string() && csv) {
    v = number_text(value.get<std::string>());
  }
  if (!v) return FeedFault{std::string(name), "not a number"};
  if (name == kWindSpeed) o.wind_speed_m_s = v;
  else if (name == kWindFrom) o.wind_from_deg = v;
  else if (name == kTemperature) o.temperature_c = v;
  else if (name == kWindSd) o.wind_sd_deg = v;
  else if (name == kCloudCover) o.cloud_cover_eighths = v;
  else if (name == kInversion) {
    o.inversion_given = true;
    o.inversion_base_m = v;
  } else if (name == kCloudType) {
    if (*v != 1 && *v != 2 && *v != 3) return FeedFault{std::string(name), "not 1 (high), 2 (middle) or 3 (low)"};
    o.cloud_type = static_cast<int>(*v);
  }
  return std::nullopt;
}

std::vector<std::string_view> split_csv(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    cells.push_back(trim(line.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return cells;
}

}  // namespace

const std::vector<std::string_view>& feed_field_names() {
  static const std::vector<std::string_view> names = {kTime,   kWindSpeed,  kWindFrom,  kTemperature,
                                                      kWindSd, kCloudCover, kCloudType, kInversion};
  return names;
}

std::optional<std::int64_t> parse_iso_time(std::string_view s) {
  std::size_t p = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!digits(s, p, 4, y) || p >= s.size() || s[p++] != '-' || !digits(s, p, 2, mo) || p >= s.size() || s[p++] != '-' ||
      !digits(s, p, 2, d))
    return std::nullopt;
  if (p >= s.size() || (s[p] != 'T' && s[p] != 't' && s[p] != ' ')) return std::nullopt;
  ++p;
  if (!digits(s, p, 2, h) || p >= s.size() || s[p++] != ':' || !digits(s, p, 2, mi)) return std::nullopt;
  if (p < s.size() && s[p] == ':') {
    ++p;
    if (!digits(s, p, 2, sec)) return std::nullopt;
    if (p < s.size() && (s[p] == '.' || s[p] == ',')) {  // fractions of a second are dropped
      ++p;
      const std::size_t from = p;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p;
      if (p == from) return std::nullopt;
    }
  }
  if (mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  if (p >= s.size()) return std::nullopt;  // the offset is required
  int offset_min = 0;
  if (s[p] == 'Z' || s[p] == 'z') {
    ++p;
  } else if (s[p] == '+' || s[p] == '-') {
    const int sign = s[p++] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!digits(s, p, 2, oh)) return std::nullopt;
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!digits(s, p, 2, om)) return std::nullopt;
    } else if (p < s.size()) {
      if (!digits(s, p, 2, om)) return std::nullopt;
    }
    if (oh > 23 || om > 59) return std::nullopt;
    offset_min = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  if (p != s.size()) return std::nullopt;
  return days_from_civil(y, mo, d) * 86400 + std::int64_t{h} * 3600 + std::int64_t{mi} * 60 + sec -
         std::int64_t{offset_min} * 60;
}

ParsedLine parse_json_observation(std::string_view line) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(line.begin(), line.end());
  } catch (const nlohmann::json::parse_error&) {
    return FeedFault{"line", "not valid JSON"};
  }
  if (!doc.is_object()) return FeedFault{"line", "not a JSON object"};
  if (!doc.contains(kTime)) return FeedFault{std::string(kTime), "missing"};
  Observation o;
  for (const auto& [name, value] : doc.items()) {
    if (!is_known(name)) return FeedFault{name, "no such field"};
    if (auto f = set_field(o, name, value, false)) return *f;
  }
  return o;
}

std::variant<std::vector<std::string>, FeedFault> parse_csv_header(std::string_view line) {
  std::vector<std::string> columns;
  bool time = false;
  for (std::string_view cell : split_csv(line)) {
    if (!is_known(cell)) return FeedFault{std::string(cell), "no such field in the header"};
    for (const std::string& c : columns)
      if (c == cell) return FeedFault{std::string(cell), "named twice in the header"};
    time = time || cell == kTime;
    columns.emplace_back(cell);
  }
  if (!time) return FeedFault{std::string(kTime), "no column in the header"};
  return columns;
}

ParsedLine parse_csv_observation(const std::vector<std::string>& columns, std::string_view line) {
  const std::vector<std::string_view> cells = split_csv(line);
  if (cells.size() != columns.size())
    return FeedFault{"line",
                     std::to_string(cells.size()) + " values for " + std::to_string(columns.size()) + " columns"};
  Observation o;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (columns[i] == kTime && cells[i].empty()) return FeedFault{std::string(kTime), "missing"};
    if (auto f = set_field(o, columns[i], nlohmann::json(std::string(cells[i])), true)) return *f;
  }
  return o;
}

FeedParser::Result FeedParser::parse_line(std::string_view line) {
  const std::string_view t = trim(line);
  Result r;
  if (t.empty()) return r;
  if (format_ == Format::Unknown) {
    if (t.front() == '{') {
      format_ = Format::Json;
    } else {
      auto header = parse_csv_header(t);
      if (auto* f = std::get_if<FeedFault>(&header)) {
        r.fault = *f;
        return r;
      }
      columns_ = std::get<std::vector<std::string>>(header);
      format_ = Format::Csv;
      return r;
    }
  }
  ParsedLine p = format_ == Format::Json ? parse_json_observation(t) : parse_csv_observation(columns_, t);
  if (auto* f = std::get_if<FeedFault>(&p)) r.fault = *f;
  else r.observation = std::get<Observation>(std::move(p));
  return r;
}

}  // namespace korva::follow
