// The one number format of screen, report, printer and data files, and the
// one number parser of typed answers and data-file items.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korva {

// A blank or a minus sign, the value with at most 7 significant digits (no
// trailing zeros, no point for whole numbers, no zero before the point of a
// value below 1), then one blank.  Values whose magnitude after rounding to
// 7 digits is 1E+07 or more, or below 1E-07, take the exponent form: a
// mantissa, "E", a sign and two digits (" 1.234568E+07 ", " 1E-08 ").  A
// value under the smallest full-precision float (1.175494E-38) is " 0 ", so
// no exponent beyond E-38 is ever written.
std::string format_number(float value);

// The largest whole number not greater than the value.
float whole_part(float value);

// Cut (not rounded) to the given number of decimals: the whole part of the
// value times 10^decimals, divided back; a value too large to be scaled is
// whole already and comes back as it is.
float cut_to_decimals(float value, int decimals);

// A complete decimal number, blanks around it allowed: optional sign, digits
// with an optional point (at least one digit), an optional exponent (E or D
// and digits, with an optional sign).  Anything else, or a value whose
// magnitude is beyond the largest float (3.402823E+38), gives nothing; a
// value under the smallest full-precision float is 0 (from 1.1754935E-38 on
// it is that float, so that 1.175494E-38, as it is written, reads back).
std::optional<float> parse_number(std::string_view text);

// The numeric value of a text answer: 0 when empty or not a number.
float numeric_value(std::string_view answer);

// A numeric answer: 0 when empty, the number (parse_number) when it is one,
// nothing when it is not a number.
std::optional<float> number_answer(std::string_view answer);

// Start column of the next 14-column print zone after `column` (1-based),
// that is the first of 1, 15, 29, ... greater than the column of the last
// character written.
int next_zone_column(int column);

}  // namespace korva
