// A new start keeps the last case: before the first file of a new run is
// written, the files of the run before it (KRV.DAT, CONCXY.DAT,
// RESULTS.JSON, HAZARD.GEOJSON, HAZARD.KML, PLOT.SVG) are moved together
// into a folder of their own, cases/<YYYY-MM-DD-HHMMSS>/ in the working
// folder, named by the time the newest of them was last written (with -2,
// -3, ... when that folder is there already).  The printer's file and the
// numbered plot printouts it names stay where they are: they are the
// printer's paper, added to by every run.
//
// The files are gathered in cases/.korva-move-<pid>-<random> and the folder
// is renamed to its dated name when all are in it, so the dated folder
// appears whole; a move that a kill cut short is finished by the next start.
// Work files of replacements that a killed run left
// ("RESULTS.JSON.copy-<pid>-XXXXXX") are removed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/files/atomic_file.h"

namespace korva {

// Returns the folder the files went to, or nothing when there were none.
// Throws OutputError when they cannot be moved (nothing of the new run is
// written then).
// The files are moved by `steps`.
std::optional<std::filesystem::path> keep_last_case(const std::filesystem::path& work_dir,
                                                    const FileSteps& steps = real_file_steps());

}  // namespace korva
