// The engine's input of a test record as the first computation of a run of
// DISPOUT makes it: the dispersion-coefficient set-up applied to a copy.
#pragma once

#include "model/case/case_record.h"
#include "model/dispersion/engine_input.h"
#include "model/dispersion/sigma_setup.h"

namespace korva {

inline EngineInput first_stage_input(CaseRecord record) {
  SigmaSetup setup;
  return stage_input(record, setup);
}

}  // namespace korva
