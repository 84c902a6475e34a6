// DISPOUT, the dispersion and output stage: the set-up dialogue, the three
// results, the change menu and the end of a case.
#pragma once

#include "common/stage_chain.h"
#include "dispersion/dispout_context.h"

namespace korva {

StageId run_dispout(Session& session);

// One run of the stage on a context the caller built (tests start it with a
// context whose values they set).
StageId run_dispout(DispoutContext& ctx);

}  // namespace korva
