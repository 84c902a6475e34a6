#include "dispersion/dispersion_sigmas.h"

namespace korva {

void sigma_setup(CaseRecord&, DispersionState& state) { state.sigma_setup_done = true; }

Sigmas dispersion_sigmas(CaseRecord& record, DispersionState& state, float dy_km, float dz_km) {
  sigma_setup(record, state);
  return {sigma_y_at(record, state, dy_km), sigma_z_at(record, state, dz_km)};
}

float sigma_y_at(const CaseRecord&, DispersionState&, float) { return 0; }
float sigma_z_at(const CaseRecord&, DispersionState&, float) { return 0; }

}  // namespace korva
