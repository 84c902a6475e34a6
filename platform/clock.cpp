/*
 * Returns date and time as two texts, cut from the fixed reading if it has at least 19 characters,
 * else formatted from the local clock.
 */
#include "platform/clock.h"

#include <ctime>

namespace korva {

ClockReading read_clock(const std::optional<std::string>& fixed) {
  if (fixed && fixed->size() >= 19) {
    return ClockReading{fixed->substr(0, 10), fixed->substr(11, 8)};
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  char time[16];
  std::strftime(date, sizeof date, "%m-%d-%Y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  return ClockReading{date, time};
}

}  // namespace korva
