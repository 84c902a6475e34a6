// The five stages of a case run in one process: each stage is a function
// that works the record and names the stage to hand over to.
#pragma once

#include "session/session.h"

namespace korva {

enum class StageId { Korva, Casein, Sourceq, Stackq, Dispout, End };

using StageFunction = StageId (*)(Session&);

struct StageTable {
  StageFunction korva = nullptr;
  StageFunction casein = nullptr;
  StageFunction sourceq = nullptr;
  StageFunction stackq = nullptr;
  StageFunction dispout = nullptr;
};

const char* stage_name(StageId id);

// Runs stages from `first` until one ends the run.  Every stage but KORVA
// passes the start guard first.  A stage missing from the table ends the run
// with a line saying so.
void run_chain(Session& session, const StageTable& stages, StageId first);

// The start guard of CASEIN, SOURCEQ, STACKQ and DISPOUT: true when a case
// was handed over; otherwise clears the screen (not for DISPOUT), prints the
// refusal, pauses and returns false.
bool start_guard(Session& session, StageId stage);

}  // namespace korva
