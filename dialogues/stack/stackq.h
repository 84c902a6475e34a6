// STACKQ: the source stage of a buoyant stack plume (release type 3).  It
// asks the molecular weight, the emission rate and its duration and the
// stack's height, gas temperature and flow, refuses a stack above the
// inversion, and hands the effective plume height to the dispersion stage.
#pragma once

#include "session/stage_chain.h"

namespace korva {

StageId run_stackq(Session& session);

}  // namespace korva
