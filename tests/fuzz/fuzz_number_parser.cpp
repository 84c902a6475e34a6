// Any text either parses to a finite float or is refused; what parses, once
// written in the number format, parses back to a value that writes the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = korva::parse_number(text);
  if (!value) return 0;
  if (!std::isfinite(*value)) std::abort();
  const std::string written = korva::format_number(*value);
  const auto again = korva::parse_number(written);
  if (!again || korva::format_number(*again) != written) std::abort();
  return 0;
}
