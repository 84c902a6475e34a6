// The model version the title screen shows, also given by --version.
#pragma once

#include <string_view>

namespace korva {

inline constexpr std::string_view kModelVersion = "Version 4.1";

}  // namespace korva
