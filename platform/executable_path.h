// Where the running program's file is, to find what was installed beside it.
#pragma once

#include <filesystem>

namespace korva {

// The absolute path of the running program; empty when it cannot be told.
std::filesystem::path executable_path();

}  // namespace korva
