#include "dispersion/concentration_at.h"

namespace korva {

float concentration_at(CaseRecord&, DispersionState&, int, float, float, bool) { return 0; }
int puffs_per_minute(const CaseRecord&, int, float) { return 4; }
bool uses_plume(const CaseRecord&, int, float) { return true; }
float virtual_distance_km(CaseRecord&, DispersionState&) { return 0; }

}  // namespace korva
