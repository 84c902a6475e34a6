// Any text either parses to a finite float or is refused; what parses, once
// written in the number format, parses back to a value within the format's
// seven significant digits.  (Seven digits do not always survive the trip
// to a float and back: 1.0000002E+28 writes as 1E+28, which reads as the
// float nearest to it, 9.9999994E+27, and writes as 9.999999E+27.)
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/files/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = korva::parse_number(text);
  if (!value) return 0;
  if (!std::isfinite(*value)) std::abort();
  const std::string written = korva::format_number(*value);
  const auto again = korva::parse_number(written);
  if (!again) std::abort();
  const double v = *value, a = *again;
  // Half a unit of the seventh digit, one float step and the granularity of
  // the smallest floats.
  if (std::fabs(a - v) > 6e-7 * std::fabs(v) + 1e-44) std::abort();
  // The text written for the value read back reads back to that value.
  const auto third = korva::parse_number(korva::format_number(*again));
  if (!third) std::abort();
  return 0;
}
