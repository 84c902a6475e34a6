// The clock: KORVA_CLOCK read as UTC, and the current moment shown in a
// station's local standard time, whatever the computer's own zone says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace korva {
namespace {

std::string shown(const ClockReading& c) { return c.date + " " + c.time; }

TEST(Clock, FixedClockIsUtcShownInTheStationsLocalStandardTime) {
  struct Case {
    const char* utc;
    float gmt_minus_lst;
    const char* lst;
  };
  const Case cases[] = {
      {"06-15-1992 20:30:00", 6, "06-15-1992 14:30:00"},
      {"06-15-1992 04:30:00", -10, "06-15-1992 14:30:00"},
      {"06-16-1992 05:30:00", 6, "06-15-1992 23:30:00"},      // the day before at the station
      {"06-15-1992 21:17:00", -10, "06-16-1992 07:17:00"},    // the next morning there
      {"01-01-1993 02:00:00", 5, "12-31-1992 21:00:00"},      // the year before
      {"02-28-1992 20:00:00", -5.5f, "02-29-1992 01:30:00"},  // half an hour of offset, a leap day
      {"03-01-1993 00:00:00", 0.25f, "02-28-1993 23:45:00"},  // no leap day in 1993
      {"06-15-1992 14:30:00", 0, "06-15-1992 14:30:00"},
      {"06-15-1992 14:30:00", 25, "06-15-1992 14:30:00"},  // no time zone: no shift
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(read_clock(std::string(c.utc), c.gmt_minus_lst)), c.lst) << c.utc << " at " << c.gmt_minus_lst;
    EXPECT_EQ(shown(read_utc_clock(std::string(c.utc))), c.utc);
  }
}

TEST(Clock, OnlyADateAndTimeInTheFormParse) {
  EXPECT_TRUE(parse_clock_text("02-29-1992 23:59:59"));
  for (const char* bad : {"", "06-15-1992", "06-15-1992 14:30", "06-15-1992 14:30:00 ", "6-15-1992 14:30:00",
                          "13-01-1992 00:00:00", "02-30-1992 00:00:00", "02-29-1993 00:00:00", "06-15-1992 24:00:00",
                          "06-15-1992 14:60:00", "06/15/1992 14:30:00", "06-15-1992T14:30:00", "ab-cd-efgh ij:kl:mn"}) {
    EXPECT_FALSE(parse_clock_text(bad)) << bad;
  }
}

// UTC now as the C library gives it, "MM-DD-YYYY HH:MM:SS".
std::string utc_now_text() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%m-%d-%Y %H:%M:%S", &utc);
  return buf;
}

// The system clock is taken as UTC, never as the computer's local time: a
// computer whose zone is three hours east of Greenwich (or on summer time)
// shows the same moment as one at Greenwich.
TEST(Clock, SystemClockIsUtcWhateverTheComputersZone) {
  const char* old = std::getenv("TZ");
  const std::string kept = old ? old : "";
  setenv("TZ", "XYZ-3", 1);
  tzset();
  // A second may tick between two readings: one of three tries agrees.
  std::string read, utc_text;
  for (int attempt = 0; attempt < 3 && read != utc_text + "|" + utc_text; ++attempt) {
    utc_text = utc_now_text();
    read = shown(read_clock(std::nullopt, 0)) + "|" + shown(read_utc_clock(std::nullopt));
  }
  EXPECT_EQ(read, utc_text + "|" + utc_text);
  // Five hours behind Greenwich: UTC less five hours.
  std::string lst, expected;
  for (int attempt = 0; attempt < 3 && (lst.empty() || lst != expected); ++attempt) {
    const auto utc = parse_clock_text(utc_now_text());
    ASSERT_TRUE(utc);
    lst = shown(read_clock(std::nullopt, 5));
    expected = shown(clock_reading(*utc - std::chrono::hours{5}));
  }
  EXPECT_EQ(lst, expected);
  if (old) {
    setenv("TZ", kept.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace korva
