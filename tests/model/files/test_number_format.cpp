// The number format shared by screen, report and data files, and the parser.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/files/number_format.h"

namespace korva {
namespace {

struct FormatCase {
  float value;
  const char* text;
};

TEST(NumberFormat, WritesSignSevenDigitsAndTrailingBlank) {
  const FormatCase cases[] = {
      {0.0f, " 0 "},
      {0.25f, " .25 "},             // no zero before the point
      {-3.0f, "-3 "},               // whole numbers have no point
      {38.5f, " 38.5 "},            // "LAT = 38.5 "
      {1.0f / 3.0f, " .3333333 "},  // 7 significant digits
      {1234567.0f, " 1234567 "},    // still fits 7 digits
      {12345678.0f, " 1.234568E+07 "},
      {1e-8f, " 1E-08 "},
      {-0.5f, "-.5 "},
      {0.0001f, " .0001 "},
      {100.0f, " 100 "},
      {-12.34f, "-12.34 "},
      {9.999999e6f, " 9999999 "},
      {3.141593f, " 3.141593 "},
      {-0.0f, " 0 "},
      {1e-40f, " 0 "},  // under the smallest full-precision float
      {-1.4e-45f, " 0 "},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
}

TEST(NumberFormat, NonFiniteValuesAreVisibleNotHidden) {
  EXPECT_EQ(format_number(std::nanf("")), " NAN ");
  EXPECT_EQ(format_number(-INFINITY), "-INF ");
}

TEST(NumberFormat, CutIsTheWholePartNotRounding) {
  EXPECT_FLOAT_EQ(cut_to_decimals(12.345f, 2), 12.34f);
  EXPECT_FLOAT_EQ(cut_to_decimals(0.999f, 1), 0.9f);
  EXPECT_FLOAT_EQ(whole_part(-2.5f), -3.0f);  // largest whole number not greater
  EXPECT_FLOAT_EQ(whole_part(14.9f), 14.0f);
  // Ten times the largest float overflows; the value, whole already, stays.
  const float largest = std::numeric_limits<float>::max();
  EXPECT_EQ(cut_to_decimals(largest, 1), largest);
  EXPECT_EQ(cut_to_decimals(-largest, 2), -largest);
}

TEST(NumberParse, AcceptsOnlyCompleteNumbers) {
  EXPECT_EQ(parse_number("38.5"), 38.5f);
  EXPECT_EQ(parse_number("  -.5 "), -0.5f);
  EXPECT_EQ(parse_number("+7"), 7.0f);
  EXPECT_EQ(parse_number("1.5E+03"), 1500.0f);
  EXPECT_EQ(parse_number("2D2"), 200.0f);
  EXPECT_EQ(parse_number("5."), 5.0f);
  EXPECT_EQ(parse_number("3.402823E+38"), 3.402823e38f);  // the largest float, as written
  // The smallest full-precision float reads back from what is written for
  // it; anything smaller is 0, not a float with fewer digits.
  const float smallest = std::numeric_limits<float>::min();
  EXPECT_EQ(format_number(smallest), " 1.175494E-38 ");
  EXPECT_EQ(parse_number("1.175494E-38"), smallest);
  EXPECT_EQ(parse_number("-1.175494E-38"), -smallest);
  for (const char* tiny : {"1e-45", "-1E-40", "1E-38", "1.175493E-38", "1e-50"})
    EXPECT_EQ(parse_number(tiny), 0.0f) << tiny;
  for (const char* bad :
       {"", " ", "abc", "12abc", "1e", ".", "-", "1 2", "1e99", "1e309", "3.5E+38", "nan", "inf", "0x10"})
    EXPECT_FALSE(parse_number(bad).has_value()) << bad;
}

}  // namespace
}  // namespace korva
