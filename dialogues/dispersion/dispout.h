// DISPOUT, the dispersion and output stage: the set-up dialogue, the three
// results, the change menu and the end of a case.
#pragma once

#include "session/stage_chain.h"
#include "dialogues/dispersion/dispout_context.h"

namespace korva {

StageId run_dispout(Session& session);

// One run of the stage on a context the caller built (tests start it with a
// context whose values they set).
StageId run_dispout(DispoutContext& ctx);

}  // namespace korva
