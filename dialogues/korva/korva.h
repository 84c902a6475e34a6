// KORVA: opens a case.  Reads DEVICE.DAT, sets the screen, shows the title
// (and on the first case the instructions and the printer question), writes
// the report heading and hands over to CASEIN.
#pragma once

#include "session/stage_chain.h"

namespace korva {

StageId run_korva(Session& session);

}  // namespace korva
