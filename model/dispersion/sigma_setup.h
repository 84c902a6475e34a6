// The dispersion-coefficient set-up of one run of DISPOUT: the rules that
// settle sigma-y's horizontal stability from the averaging time before the
// run's first computation, and again before every computation that follows
// an averaging-time change.  The settled value is written into the case
// record, which carries it: the results and the corridor angle show it, and
// it goes back with the record to an earlier stage.
#pragma once

#include "model/case/case_record.h"
#include "model/dispersion/engine_input.h"

namespace korva {

struct SigmaSetup {
  // The first set-up of the stage run has been made.
  bool done = false;
  // The set-up replaced horizontal_stability by 3.5; stays set for the stage
  // run.  The change menu reads it.
  bool stability_lowered = false;
  // Set by an averaging-time change until another change code is picked:
  // every computation repeats the 3.5 rule (without its sigma-theta
  // condition).
  bool repeat_after_averaging_change = false;
};

// Applies the rules that are due to the record's horizontal_stability.
void settle_horizontal_stability(CaseRecord& record, SigmaSetup& setup);

// The engine's input of one computation of the stage: the set-up when it is
// due, then the record's values.
inline EngineInput stage_input(CaseRecord& record, SigmaSetup& setup) {
  settle_horizontal_stability(record, setup);
  return engine_input(record);
}

}  // namespace korva
