// The release date and time as the operator gives them: the checks of a
// typed date and time, the day of the year and the decimal Greenwich hour
// used by the sun position.  Pure functions, no console.
#pragma once

#include <string>
#include <string_view>

namespace korva {

enum class DateCheck { Valid, InvalidDay, InvalidMonth };

struct DateParts {
  float day_of_month = 0;
  float month = 0;
};

// Day = characters 4 and 5 of "MM-DD-YYYY", month = characters 1 and 2, each
// read as a number (0 when missing or not a number).
DateParts date_parts(std::string_view date);

// The day is checked before the month.  A day of 32 or more, or a month of
// 13 or more, is refused; so is a negative or fractional day or month, which
// names no calendar day.  The day is not checked against the month.
DateCheck check_date(std::string_view date);
// What check_date takes, in words.
std::string date_words();

// Whole part of (month x 30.4 - 30.4), plus the day of the month, worked in
// single precision exactly as written: June is day 151 or 152 by rounding.
float day_of_year(const DateParts& parts);

// A typed time is refused when it sorts after "2359" as text, except "2400",
// which stands for "0000".  Text that does not sort after "2359" is kept
// unchanged, even when it is empty or short.
bool time_is_refused(std::string_view time);
std::string time_words();                          // what time_is_refused does not refuse
std::string accepted_time(std::string_view time);  // "2400" becomes "0000"

// Hours (first two characters) + minutes (last two) / 60 + gmt_minus_lst,
// less 24 when above 23.
float release_hour_gmt(std::string_view time, float gmt_minus_lst);

}  // namespace korva
