// korva --batch CASES.jsonl [--jobs N] [--out DIR]: the data files of the
// working folder read once, the cases run, the result lines on standard
// output, progress on standard error when it is a terminal.
#pragma once

#include "programs/start/command_line.h"

namespace korva {

// Exit status 0 when every case gave results, 1 when a case gave an error
// line, 2 when the cases file or the --out folder cannot be used.
int run_batch_command(const CommandLine& line);

}  // namespace korva
