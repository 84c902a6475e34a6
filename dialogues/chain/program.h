// The main of every stage program: build the console and the session, run
// the chain from the given stage, and turn the end of input, a bad data file
// or a report that cannot be written into one clear line and a non-zero exit
// status.
#pragma once

#include "session/stage_chain.h"

namespace korva {

// Every stage of the suite that exists in this build.
StageTable all_stages();

// Exit status: 0 normal end, 1 any other failure, 2 bad data file, 3 end of
// input, 4 a file cannot be written (the report file, the printer,
// CONCXY.DAT, a plot image: OutputError).
int run_stages(Session& session, StageId first);
int run_program(StageId first);

}  // namespace korva
