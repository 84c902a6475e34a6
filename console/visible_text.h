// Text from data files and answers shown on a terminal: control characters
// (C0, DEL, C1) and bytes that are no UTF-8 would move the cursor, clear the
// screen or retitle the terminal, so they are shown as visible substitutes.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// The text as it may be written to a terminal: printable ASCII and valid
// UTF-8 characters as they are; every byte of a C0 control character, DEL,
// a C1 control character (U+0080 to U+009F) or a byte that starts no valid
// UTF-8 character as one substitute, so each byte still takes one column:
// C0 and DEL as their control pictures (U+2400 to U+241F, U+2421), the others
// as U+FFFD.
std::string visible_text(std::string_view s);

// True when the text holds a character visible_text would replace.
bool holds_control_characters(std::string_view s);

}  // namespace korva
