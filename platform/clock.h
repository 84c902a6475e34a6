// The system clock as the dialogue reads it.
#pragma once

#include <optional>
#include <string>

namespace korva {

struct ClockReading {
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS"
};

// The current local date and time, or the fixed reading
// "MM-DD-YYYY HH:MM:SS" when one is given.
ClockReading read_clock(const std::optional<std::string>& fixed);

}  // namespace korva
