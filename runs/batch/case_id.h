// The id of a batch case names its folder under --out, so it must be a safe
// folder name on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korva {

// Why the id cannot name a folder, or nothing when it can: 1 to 100
// characters of letters, digits, '-', '_', '.', '+', '@', '=', ',' (no
// '/', '\', blank or control character), and not "." or "..".
std::optional<std::string> id_refusal(std::string_view id);

}  // namespace korva
