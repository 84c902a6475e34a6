// Writes the files that hold the case's results as data: RESULTS.JSON, and
// HAZARD.GEOJSON and HAZARD.KML unless the map files are turned off.  Each
// is replaced whole (a reader never sees half a file); results unchanged
// since the last call are not written again.  Nothing is written while the
// settings keep the results for the end of the case (results_at_end).
#pragma once

#include "session/session.h"

namespace korva {

// Throws OutputError naming the file when one cannot be written.
void publish_results(Session& session);

}  // namespace korva
