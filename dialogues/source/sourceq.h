// SOURCEQ: the source strength stage of release types 1 and 2.  It turns
// what the operator knows of a leak or spill into an emission rate, a
// duration, a release height and a source size, through pool evaporation
// where a liquid pool forms, or shows the worst-case corridor when nothing
// is known.
#pragma once

#include "session/stage_chain.h"

namespace korva {

StageId run_sourceq(Session& session);

}  // namespace korva
