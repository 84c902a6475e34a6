#include "common/number_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace korva {

std::string format_number(float value) {
  if (std::isnan(value)) return " NAN ";
  if (std::isinf(value)) return value < 0 ? "-INF " : " INF ";
  std::string out = std::signbit(value) && value != 0.0f ? "-" : " ";
  if (value == 0.0f) return " 0 ";

  // Seven significant digits, rounded once: "d.dddddde+XX".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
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
  return std::floor(value * scale) / scale;
}

std::optional<float> parse_number(std::string_view text) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  std::string s;
  std::size_t j = i;
  if (j < n && (text[j] == '+' || text[j] == '-')) s += text[j++];
  bool any_digit = false;
  while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) { s += text[j++]; any_digit = true; }
  if (j < n && text[j] == '.') {
    s += text[j++];
    while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) { s += text[j++]; any_digit = true; }
  }
  if (!any_digit) return std::nullopt;
  if (j < n && (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd')) {
    s += 'e';
    ++j;
    if (j < n && (text[j] == '+' || text[j] == '-')) s += text[j++];
    bool exp_digit = false;
    while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) { s += text[j++]; exp_digit = true; }
    if (!exp_digit) return std::nullopt;
  }
  if (j != n) return std::nullopt;
  if (s.size() > 400) return std::nullopt;
  const double v = std::strtod(s.c_str(), nullptr);
  // Beyond the largest single-precision value there is no number to give.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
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
