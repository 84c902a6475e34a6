// CASEIN: the case input stage.  Station, release date and time, release
// type, chemical, weather and ground; from them the sun position, the air and
// chemical properties, the surface energy budget and the two stability
// parameters.  Hands over to SOURCEQ, STACKQ, or straight to DISPOUT when
// only the weather of a gas release was changed.
#pragma once

#include "session/stage_chain.h"

namespace korva {

StageId run_casein(Session& session);

}  // namespace korva
