// CHEMEDIT: lists, edits, adds and deletes chemicals of CH.DAT.  Each change
// builds the complete new file and then replaces CH.DAT in one atomic step,
// so CH.DAT always holds either the old chemicals or the new ones.
#pragma once

#include "console/console.h"
#include "platform/settings.h"

namespace korva {

// Returns the exit status: 0 at a normal end.  End of input throws
// EndOfInput (CH.DAT then holds the last completed change).
int run_chemedit(Console& con, const Settings& settings);

}  // namespace korva
