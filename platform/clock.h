// The system clock as the dialogue reads it: the current moment in UTC,
// shown in a station's local standard time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace korva {

struct ClockReading {
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS"
};

// "MM-DD-YYYY HH:MM:SS" as a moment (read as UTC): nothing when the text is
// not a calendar date and a time of day in that form.
std::optional<std::chrono::sys_seconds> parse_clock_text(std::string_view text);

// A moment as "MM-DD-YYYY" and "HH:MM:SS".
ClockReading clock_reading(std::chrono::sys_seconds moment);

// The current moment in UTC: the fixed clock (KORVA_CLOCK, "MM-DD-YYYY
// HH:MM:SS" in UTC) when one is given in that form, else the system clock.
// Never the computer's local time, which may be a daylight-saving time.
ClockReading read_utc_clock(const std::optional<std::string>& fixed);

// The current moment in the local standard time of a station whose local
// standard time is gmt_minus_lst hours behind Greenwich: UTC less the
// offset.  An offset that is no time zone (not a number of hours from -24
// to 24) shifts nothing.
ClockReading read_clock(const std::optional<std::string>& fixed, float gmt_minus_lst);

// A fixed reading as read_clock takes it: exactly "MM-DD-YYYY HH:MM:SS",
// a day of that month (29 February in a leap year only) and a time of day
// from 00:00:00 to 23:59:59.
bool is_clock_reading(std::string_view reading);

}  // namespace korva
