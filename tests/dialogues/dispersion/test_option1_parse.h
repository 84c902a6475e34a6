// Reading back what an option-1 run wrote: the sections of CONCXY.DAT and
// the numbers inside report and screen lines.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace korva::testing {

struct ContourSection {
  std::vector<std::string> head;          // the six lines before the rows
  std::vector<std::vector<double>> rows;  // the numbers of each row
  std::vector<std::string> row_lines;
};

// Splits CONCXY.DAT into its sections; each starts with two lines of one
// blank.  Lines that do not fit the layout make the test fail elsewhere:
// they are kept in head.
inline std::vector<ContourSection> contour_sections(const std::string& bytes) {
  const std::vector<std::string> lines = crlf_lines(bytes);
  std::vector<ContourSection> out;
  std::size_t k = 0;
  while (k < lines.size()) {
    ContourSection s;
    for (int h = 0; h < 6 && k < lines.size(); ++h) s.head.push_back(lines[k++]);
    while (k < lines.size() && lines[k] != " ") {
      std::istringstream in(lines[k]);
      std::vector<double> row;
      for (double v; in >> v;) row.push_back(v);
      s.rows.push_back(row);
      s.row_lines.push_back(lines[k++]);
    }
    out.push_back(s);
  }
  return out;
}

// The number written right after `label` in `line` (the number format puts a
// blank or a minus sign first); NaN when the label is missing.
inline double number_after(const std::string& line, const std::string& label) {
  const std::size_t at = line.find(label);
  if (at == std::string::npos) return std::nan("");
  const char* start = line.c_str() + at + label.size();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  return end == start ? std::nan("") : v;
}

// The first report or screen line holding `text`, or "".
inline std::string line_with(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return l;
  return "";
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace korva::testing
