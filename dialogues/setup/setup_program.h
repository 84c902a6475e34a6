// SETUP: asks the graphics adapter and the monitor and writes DEVICE.DAT.
#pragma once

#include "console/console.h"
#include "platform/settings.h"

namespace korva {

// Returns the exit status: 0 when DEVICE.DAT was written.
int run_setup(Console& console, const Settings& settings);

}  // namespace korva
