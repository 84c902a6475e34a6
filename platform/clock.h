// The system clock as the dialogue reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korva {

struct ClockReading {
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS"
};

// The current local date and time, or the fixed reading
// "MM-DD-YYYY HH:MM:SS" when one is given.
ClockReading read_clock(const std::optional<std::string>& fixed);

// A fixed reading as read_clock takes it: exactly "MM-DD-YYYY HH:MM:SS",
// a day of that month (29 February in a leap year only) and a time of day
// from 00:00:00 to 23:59:59.
bool is_clock_reading(std::string_view reading);

}  // namespace korva
