// STNEDIT: lists, sets up, edits, adds and deletes stations of SD.DAT.  The
// new file is built completely and then replaces SD.DAT in one atomic step,
// so SD.DAT always holds either the old stations or the new ones.
#pragma once

#include "console/console.h"
#include "platform/settings.h"

namespace korva {

// Returns the exit status: 0 at a normal end.  End of input throws
// EndOfInput (SD.DAT then holds the last completed change).
int run_stnedit(Console& con, const Settings& settings);

}  // namespace korva
