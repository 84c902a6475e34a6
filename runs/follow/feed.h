// The weather station's feed: one observation a line, as JSON lines or as
// CSV under a header line, with named SI fields.  Pure functions: text in,
// observation or a fault naming the field out.
//
// Fields (every one but the time may be missing; a missing one keeps the
// value of the observation before):
//   time                ISO 8601 with its offset: 2027-01-03T14:30:00+01:00, ...Z
//   wind_speed_m_s      wind speed, m/s
//   wind_from_deg       where the wind comes from, degrees
//   temperature_c       air temperature, C
//   wind_sd_deg         standard deviation of the wind direction, degrees
//   cloud_cover_eighths cloud cover, eighths
//   cloud_type          1 high, 2 middle, 3 low
//   inversion_base_m    height of an inversion base, m; null (JSON) or
//                       "none" (CSV): no inversion
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korva::follow {

struct Observation {
  std::int64_t time_utc_s = 0;  // seconds since 1970-01-01T00:00:00Z
  std::string time_text;        // as the feed wrote it
  std::optional<float> wind_speed_m_s;
  std::optional<float> wind_from_deg;
  std::optional<float> temperature_c;
  std::optional<float> wind_sd_deg;
  std::optional<float> cloud_cover_eighths;
  std::optional<int> cloud_type;
  // Set when the observation says something of the inversion: a height, or
  // none (no inversion).
  bool inversion_given = false;
  std::optional<float> inversion_base_m;
};

struct FeedFault {
  std::string field;  // the field at fault; "line" for a line that is no observation
  std::string reason;
};

using ParsedLine = std::variant<Observation, FeedFault>;

// The field names in the order the documentation lists them.
const std::vector<std::string_view>& feed_field_names();

// ISO 8601 date and time with an offset (Z, +HH:MM, +HHMM, +HH) to seconds
// since the epoch; nullopt when it is not one.
std::optional<std::int64_t> parse_iso_time(std::string_view text);

// One JSON line.
ParsedLine parse_json_observation(std::string_view line);

// A CSV header line: the field names of its columns.  A fault for a column
// that names no field, a field named twice, or no time column.
std::variant<std::vector<std::string>, FeedFault> parse_csv_header(std::string_view line);
// One CSV line under that header.
ParsedLine parse_csv_observation(const std::vector<std::string>& columns, std::string_view line);

// Reads a feed line by line, taking the format from its first line that is
// not blank: "{" starts JSON lines, anything else is a CSV header.
class FeedParser {
 public:
  struct Result {
    std::optional<Observation> observation;  // none: a blank line, the header, or a fault
    std::optional<FeedFault> fault;
  };
  Result parse_line(std::string_view line);

 private:
  enum class Format { Unknown, Json, Csv };
  Format format_ = Format::Unknown;
  std::vector<std::string> columns_;
};

}  // namespace korva::follow
