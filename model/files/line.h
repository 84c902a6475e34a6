// One line of items with the joins of the console, for report and data files.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Builds one line of items with the joins of the console (semicolon join,
// print zones of 14 columns, tab to a column), for report and data files.
class Line {
 public:
  Line() = default;
  explicit Line(std::string_view s) : s_(s) {}
  Line& text(std::string_view s) {
    s_ += s;
    return *this;
  }
  Line& number(float value);
  Line& zone();
  Line& tab(int column);
  const std::string& str() const { return s_; }
  operator std::string_view() const { return s_; }

 private:
  std::string s_;
};

}  // namespace korva
