// The library's case in the model's own units and single precision, once:
// the values the dialogue's record would hold for the same case.
#pragma once

#include <optional>

#include "model/case/case_record.h"
#include "korva/case.h"

namespace korva::detail {

// A puff lasts kInstantaneous minutes; a release of 10000 minutes would read
// as one that goes on.
inline constexpr double kInstantaneousSeconds = 15;
inline constexpr double kLongestFiniteSeconds = 600000;

// ppm per mg/m3 of the case's chemical in its air, as the dialogue computes
// it; none for an unknown weight or one that gives no usable factor.
std::optional<float> ppm_factor(const Case& c);

// A level in mg/m3 (a ppm level through `factor`).
float level_mg_m3(const Level& level, std::optional<float> factor);

// The record of a validated case at the point where the dispersion stage
// starts its hazard search (metric station, levels ascending).
CaseRecord case_record(const Case& c);

}  // namespace korva::detail
