#include "model/files/line.h"

#include "model/files/number_format.h"

namespace korva {

Line& Line::number(float value) {
  s_ += format_number(value);
  return *this;
}

Line& Line::zone() {
  const int column = static_cast<int>(s_.size()) + 1;
  const int next = next_zone_column(column);
  s_.append(static_cast<std::size_t>(next - column), ' ');
  return *this;
}

Line& Line::tab(int column) {
  const int now = static_cast<int>(s_.size()) + 1;
  if (column > now) s_.append(static_cast<std::size_t>(column - now), ' ');
  return *this;
}

}  // namespace korva
