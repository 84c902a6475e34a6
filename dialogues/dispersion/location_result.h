// Text of the concentration-at-a-location result: the display cut and the
// lines shown on the screen and written to the report.
#pragma once

#include <string>

namespace korva {

// Cut (not rounded) for display: thousandths below 0.1, hundredths from 0.1
// to below 1, tenths from 1 up.
float cut_location_shown(float value);

// "AT X = ... M,  Y = ... M,  Z = ... M" (or FT), with ", and T = t MIN" for
// a release that has a finite duration.
std::string location_line(bool metric, float x_km, float y_m, float z_m, bool finite_release, float elapsed_time_min);

// "THE CONCENTRATION IS ppm PPM( c MG M-3)", or "... c MG M-3" alone when the
// molecular weight is unknown.  Values as shown (already cut).
std::string concentration_line(bool mw_known, float ppm, float mg_m3);

}  // namespace korva
