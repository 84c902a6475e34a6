#include "console/accepts.h"

#include <cmath>

#include "console/console.h"
#include "model/files/number_format.h"

namespace korva {

std::string number_words(float v) {
  std::string s = format_number(v);
  const std::size_t a = s.find_first_not_of(' ');
  const std::size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? s : s.substr(a, b - a + 1);
}

bool Accepts::takes(std::string_view answer) const {
  if (!yes_no) return true;
  if (is_yes(answer) || is_no(answer)) return true;
  if (answer.empty()) return default_shown;
  return backup && is_backup(answer);
}

Accepts Accepts::and_also(std::string_view note) const {
  Accepts a = *this;
  a.what += a.what.empty() ? std::string(note) : "; " + std::string(note);
  return a;
}

Accepts Accepts::with_default() const {
  Accepts a = *this;
  a.default_shown = true;
  return a;
}

bool Range::holds(float v) const {
  const bool low_ok = low_open ? v > low : v >= low;
  const bool high_ok = high_open ? v < high : v <= high;
  return low_ok && high_ok;
}

std::string Range::words(std::string_view unit) const {
  std::string s = "A NUMBER";
  const bool has_low = std::isfinite(low);
  const bool has_high = std::isfinite(high);
  if (has_low && has_high && !low_open && !high_open) {
    s += " FROM " + number_words(low) + " TO " + number_words(high);
  } else {
    if (has_low) s += (low_open ? " ABOVE " : " OF AT LEAST ") + number_words(low);
    if (has_low && has_high) s += " AND";
    if (has_high) s += (high_open ? " BELOW " : " OF AT MOST ") + number_words(high);
  }
  if (!unit.empty()) s += " (" + std::string(unit) + ")";
  return s;
}

bool Menu::holds(float code) const {
  for (const auto& [c, meaning] : codes)
    if (code == static_cast<float>(c)) return true;
  return false;
}

std::string Menu::words() const {
  std::string s;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) s += i + 1 == codes.size() ? " OR " : ", ";
    s += std::to_string(codes[i].first) + " (" + codes[i].second + ")";
  }
  return s;
}

Accepts accepts(std::string what, bool default_shown) {
  Accepts a;
  a.what = std::move(what);
  a.default_shown = default_shown;
  return a;
}

Accepts accepts(const Range& r, std::string_view unit, bool default_shown) {
  return accepts(r.words(unit), default_shown);
}

Accepts accepts(const Menu& m, bool default_shown) { return accepts(m.words(), default_shown); }

Accepts yes_no(std::string_view empty_means, bool backup) {
  Accepts a;
  a.yes_no = true;
  a.backup = backup;
  a.default_shown = !empty_means.empty();
  a.what = "Y OR N (OR y, n)";
  if (a.default_shown) a.what += "; ENTER: " + std::string(empty_means);
  if (backup) a.what += "; 999 BACKS UP";
  return a;
}

}  // namespace korva
