#include "model/dispersion/dispersion_state.h"

namespace korva {

// The kept sigmas hold the old virtual distance in sigma-y, so they go too.
void discard_virtual_distance(DispersionState& state) {
  state.virtual_distance_valid = false;
  state.last_sigmas_valid = false;
}

void discard_distance_values(DispersionState& state) {
  state.puff_values.valid = false;
  state.plume_values.valid = false;
  state.last_sigmas_valid = false;
}

void note_change_code(CaseRecord& record, DispersionState& state, int change_code) {
  if (change_code == 3) {
    if (state.stability_lowered) record.horizontal_stability = 6;
    state.repeat_sigma_setup = true;
  } else {
    state.repeat_sigma_setup = false;
  }
}

}  // namespace korva
