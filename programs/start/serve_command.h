// korva --serve: hands over to the map server (korvamap), a program of its
// own beside korva (libexec/korva/ when installed) because the HTTP library
// is a shared library that korva, with its runtime inside, does not load.
#pragma once

#include "programs/start/command_line.h"

namespace korva {

// Runs the map server in this process's place; gives an exit status only
// when it cannot be started (1, with a message on standard error).
int serve_command(const CommandLine& line);

}  // namespace korva
