#include "model/files/number_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace korva {

std::string format_number(float value) {
  if (std::isnan(value)) return " NAN ";
  if (std::isinf(value)) return value < 0 ? "-INF " : " INF ";
  // A value under the smallest full-precision float (1.175494E-38) has
  // fewer digits than are written: it is written as 0.
  if (value == 0.0f || std::fpclassify(value) == FP_SUBNORMAL) return " 0 ";
  std::string out = std::signbit(value) ? "-" : " ";

  // Seven significant digits, rounded once: "d.dddddde+XX".
  // to_chars gives what printf's "%.6e" gives, several times faster; the
  // number format is on the path of every screen and report line.
  char buf[32];
  const auto end =
      std::to_chars(buf, buf + sizeof buf - 1, std::fabs(static_cast<double>(value)), std::chars_format::scientific, 6)
          .ptr;
  *end = '\0';
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 6);
  int exponent = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  if (exponent >= 7 || exponent < -7) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (exponent >= 0) {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out += '.';
      out.append(digits, whole);
    }
  } else {
    out += '.';
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out + " ";
}

float whole_part(float value) { return std::floor(value); }

float cut_to_decimals(float value, int decimals) {
  float scale = 1.0f;
  for (int i = 0; i < decimals; ++i) scale *= 10.0f;
  const float scaled = value * scale;
  // A value so large that the scaling overflows is a whole number already:
  // it has no decimals to cut (an evaporation time of 3E+38 minutes was
  // written as INF).
  if (std::isinf(scaled) && std::isfinite(value)) return value;
  return std::floor(scaled) / scale;
}

std::optional<float> parse_number(std::string_view text) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  std::string s;
  std::size_t j = i;
  if (j < n && (text[j] == '+' || text[j] == '-')) s += text[j++];
  bool any_digit = false;
  while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
    s += text[j++];
    any_digit = true;
  }
  if (j < n && text[j] == '.') {
    s += text[j++];
    while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
      s += text[j++];
      any_digit = true;
    }
  }
  if (!any_digit) return std::nullopt;
  if (j < n && (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd')) {
    s += 'e';
    ++j;
    if (j < n && (text[j] == '+' || text[j] == '-')) s += text[j++];
    bool exp_digit = false;
    while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
      s += text[j++];
      exp_digit = true;
    }
    if (!exp_digit) return std::nullopt;
  }
  if (j != n) return std::nullopt;
  if (s.size() > 400) return std::nullopt;
  const double v = std::strtod(s.c_str(), nullptr);
  // Beyond the largest single-precision value there is no number to give.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  // Under the smallest full-precision float a value has fewer digits than
  // the format writes, and a quotient by it overflows: it is 0.  What the
  // format writes for that smallest float (1.175494E-38) reads as it.
  constexpr float kSmallest = std::numeric_limits<float>::min();
  if (std::fabs(v) < 1.1754935e-38) return 0.0f;
  if (std::fabs(v) < static_cast<double>(kSmallest)) return v < 0 ? -kSmallest : kSmallest;
  return static_cast<float>(v);
}

float numeric_value(std::string_view answer) {
  const std::optional<float> v = parse_number(answer);
  return v ? *v : 0.0f;
}

std::optional<float> number_answer(std::string_view answer) {
  if (answer.find_first_not_of(' ') == std::string_view::npos) return 0.0f;
  return parse_number(answer);
}

int next_zone_column(int column) {
  // The last character written is at column - 1; the zone starts after it.
  int start = 1;
  while (start < column) start += 14;
  return start;
}

}  // namespace korva
