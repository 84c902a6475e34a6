// Text forms shared by the files written for other programs (JSON, GeoJSON,
// KML): names as valid UTF-8, and floats as the decimals they stand for.
#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace korva::results {

// Names from the data files, and text typed as an answer (a date, a time, a
// chemical's name), are bytes of an 8-bit code page.  ASCII stays
// as it is; every other byte becomes the Latin-1 character it
// stands for (two bytes of UTF-8).
inline std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

// A float widened to the double of its shortest decimal (0.1f becomes 0.1,
// not 0.10000000149011612), so a writer prints what the float stands for.
inline double shortest_double(float value) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf - 1, value).ptr;
  *end = '\0';
  return std::strtod(buf, nullptr);
}

// The same as text.
inline std::string shortest_text(float value) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

}  // namespace korva::results
