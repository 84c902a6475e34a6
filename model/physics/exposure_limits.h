// The exposure-limit lines of a listed chemical, for the screen and for the
// report, which differ in their leading blanks and between the two report
// routes.  Pure text; the dialogue prints them.
#pragma once

#include <string>
#include <vector>

namespace korva {

struct ExposureLimitLines {
  std::vector<std::string> screen;
  std::vector<std::string> report;
};

// output_route 1 printer, 2 report file.
ExposureLimitLines exposure_limit_lines(float twa_ppm, float twa_mg_m3, float stel_ppm, float stel_mg_m3,
                                        float output_route);

}  // namespace korva
