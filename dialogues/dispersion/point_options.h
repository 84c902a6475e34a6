// Options 2 and 3 of the dispersion stage: the concentration at a receptor
// the operator places, and the highest concentration along the plume axis at
// a height.  Each runs its own question-and-result loop and returns where
// the stage goes next.
//
// OptionExit::ElapsedTime asks the elapsed time again: with its default line
// after "T", the prompt alone (elapsed_prompt_only set) after "LT" or 999.
// For a release still going on, which has no elapsed-time question, 999
// leads to the option menu instead.
#pragma once

#include "dialogues/dispersion/dispout_context.h"

namespace korva {

// Option 2: height, downwind and crosswind distance, then the concentration
// at that place at the elapsed time.
OptionExit run_location_option(DispoutContext& ctx);

// Option 3: height, then the search for the maximum along the axis.
OptionExit run_maximum_option(DispoutContext& ctx);

}  // namespace korva
