// korva --init: the shipped data files into the working folder, where they
// are missing; a file already there is never replaced.
#pragma once

#include <filesystem>
#include <ostream>

namespace korva {

// The data files a working folder needs.
inline constexpr const char* kShippedDataFiles[] = {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"};

// The folder of the shipped data files: share/korva beside the installed
// program's bin/, or else the source tree's data/ of the build; empty when
// neither holds them.
std::filesystem::path shipped_data_folder();

// Copies each missing file from `from` into `to` (one line each on `out`:
// copied or kept).  Exit status 0, 2 when a shipped file is missing, 4 when a
// copy cannot be written (a failed copy leaves no part file behind).
int init_work_folder(const std::filesystem::path& from, const std::filesystem::path& to, std::ostream& out);

}  // namespace korva
