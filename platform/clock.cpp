#include "platform/clock.h"

#include <cmath>
#include <cstdio>

namespace korva {

namespace {

using namespace std::chrono;

// Digits of text[at, at + n) as a number; -1 when one is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t n) {
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::optional<sys_seconds> parse_clock_text(std::string_view text) {
  if (text.size() != 19 || text[2] != '-' || text[5] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  const int mo = digits(text, 0, 2), d = digits(text, 3, 2), y = digits(text, 6, 4);
  const int h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
  if (mo < 0 || d < 0 || y < 0 || h < 0 || mi < 0 || s < 0 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

bool is_clock_reading(std::string_view reading) { return parse_clock_text(reading).has_value(); }

ClockReading clock_reading(sys_seconds moment) {
  const sys_days day_start = floor<days>(moment);
  const year_month_day date{day_start};
  const hh_mm_ss<seconds> t{moment - day_start};
  char d[32];
  char tm[32];
  std::snprintf(d, sizeof d, "%02u-%02u-%04d", static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()));
  std::snprintf(tm, sizeof tm, "%02d:%02d:%02d", static_cast<int>(t.hours().count()),
                static_cast<int>(t.minutes().count()), static_cast<int>(t.seconds().count()));
  return ClockReading{d, tm};
}

namespace {

// A fixed clock that is no date and time in the form of KORVA_CLOCK is not
// used: the system clock is.
sys_seconds utc_moment(const std::optional<std::string>& fixed) {
  if (fixed) {
    if (const auto moment = parse_clock_text(*fixed)) return *moment;
  }
  return floor<seconds>(system_clock::now());
}

}  // namespace

ClockReading read_utc_clock(const std::optional<std::string>& fixed) { return clock_reading(utc_moment(fixed)); }

ClockReading read_clock(const std::optional<std::string>& fixed, float gmt_minus_lst) {
  // Local standard time = Greenwich time less GMT-LST, to the second (an
  // offset of 5.5 hours is 5 hours 30 minutes).
  const bool zone = std::isfinite(gmt_minus_lst) && std::fabs(gmt_minus_lst) <= 24.0f;
  const seconds offset{zone ? std::llround(gmt_minus_lst * 3600.0f) : 0};
  return clock_reading(utc_moment(fixed) - offset);
}

}  // namespace korva
