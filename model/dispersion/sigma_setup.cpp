#include "model/dispersion/sigma_setup.h"

namespace korva {
namespace {
constexpr float kMostStable = 6.0f;
constexpr float kNeutral = 3.5f;
}  // namespace

void settle_horizontal_stability(CaseRecord& r, SigmaSetup& s) {
  if (!s.done) {
    // Short averaging: the horizontal spread follows the vertical one.
    if (r.averaging_time <= 1.0f) r.horizontal_stability = r.vertical_stability;
    // Most stable without a measured wind-direction spread: longer averaging
    // meanders the plume, so sigma-y uses neutral conditions.
    if (r.sd_available != 2 && r.averaging_time > 1.0f && r.vertical_stability == kMostStable) {
      r.horizontal_stability = kNeutral;
      s.stability_lowered = true;
    }
    s.done = true;
  } else if (s.repeat_after_averaging_change) {
    // A measured wind-direction spread is kept here too: it must not be
    // replaced by the neutral value.
    if (r.sd_available != 2 && r.averaging_time > 1.0f && r.vertical_stability == kMostStable) {
      r.horizontal_stability = kNeutral;
      s.stability_lowered = true;
    }
  }
}

}  // namespace korva
