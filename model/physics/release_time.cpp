#include "model/physics/release_time.h"

#include <cmath>

#include "model/files/number_format.h"

namespace korva {

namespace {

// The number formed by `count` characters from `first` (0-based); missing
// characters simply shorten the text.
float number_at(std::string_view text, std::size_t first, std::size_t count) {
  if (first >= text.size()) return 0;
  return numeric_value(text.substr(first, count));
}

bool names_no_day(float value) { return value < 0 || value != std::floor(value); }

constexpr float kDayLimit = 32;
constexpr float kMonthLimit = 13;
constexpr std::string_view kLatestTime = "2359";
constexpr std::string_view kMidnight = "2400";

std::string shown(float v) {
  std::string s = format_number(v);
  return s.substr(1, s.size() - 2);
}

}  // namespace

DateParts date_parts(std::string_view date) { return DateParts{number_at(date, 3, 2), number_at(date, 0, 2)}; }

DateCheck check_date(std::string_view date) {
  const DateParts p = date_parts(date);
  if (p.day_of_month >= kDayLimit || names_no_day(p.day_of_month)) return DateCheck::InvalidDay;
  if (p.month >= kMonthLimit || names_no_day(p.month)) return DateCheck::InvalidMonth;
  return DateCheck::Valid;
}

float day_of_year(const DateParts& parts) {
  const float scaled = parts.month * 30.4f;
  const float shifted = scaled - 30.4f;
  return whole_part(shifted) + parts.day_of_month;
}

std::string date_words() {
  return "A DATE MM-DD-YYYY: A WHOLE DAY BELOW " + shown(kDayLimit) + " AND A WHOLE MONTH BELOW " + shown(kMonthLimit);
}

bool time_is_refused(std::string_view time) { return time > kLatestTime && time != kMidnight; }

std::string time_words() {
  return "A TIME HHMM (EX.1025) NOT AFTER " + std::string(kLatestTime) + ", OR " + std::string(kMidnight);
}

std::string accepted_time(std::string_view time) {
  if (time == "2400") return "0000";
  return std::string(time);
}

float release_hour_gmt(std::string_view time, float gmt_minus_lst) {
  const std::size_t n = time.size();
  const float minutes = numeric_value(n >= 2 ? time.substr(n - 2) : time);
  const float hours = number_at(time, 0, 2);
  float hour = hours + minutes / 60.0f + gmt_minus_lst;
  if (hour > 23) hour -= 24;
  return hour;
}

}  // namespace korva
