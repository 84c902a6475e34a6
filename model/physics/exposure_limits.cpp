#include "model/physics/exposure_limits.h"

#include "model/files/line.h"

namespace korva {

namespace {

// The value part of a limit line: ppm alone, mg/m3 alone, or both.
std::string limit_value(float ppm, float mg_m3, const char* ppm_alone_suffix) {
  if (mg_m3 == 0) return Line().number(ppm).text(ppm_alone_suffix).str();
  if (ppm == 0) return Line().number(mg_m3).text("MG M-3").str();
  return Line().number(ppm).text("PPM (").number(mg_m3).text("MG M-3)").str();
}

}  // namespace

ExposureLimitLines exposure_limit_lines(float twa_ppm, float twa_mg_m3, float stel_ppm, float stel_mg_m3,
                                        float output_route) {
  const bool on_file = output_route == 2;
  const std::string stel_label = " SHORT TERM EXPOSURE LIMIT (STEL) IS";
  const std::string twa_label = " TIME WEIGHTED AVERAGE (TWA) IS";
  const std::string stel_screen = " " + stel_label + limit_value(stel_ppm, stel_mg_m3, "PPM");
  const std::string stel_report = stel_label + limit_value(stel_ppm, stel_mg_m3, on_file ? "PPM " : "PPM");
  const std::string twa_screen = " " + twa_label + limit_value(twa_ppm, twa_mg_m3, "PPM");
  const std::string twa_report = twa_label + limit_value(twa_ppm, twa_mg_m3, "PPM");
  const bool no_stel = stel_ppm == 0 && stel_mg_m3 == 0;
  const bool no_twa = twa_ppm == 0 && twa_mg_m3 == 0;

  ExposureLimitLines out;
  if (no_stel && no_twa) {
    out.screen = {"  NO EXPOSURE LIMITS AVAILABLE AT THIS TIME"};
    out.report = {" NO EXPOSURE LIMITS AVAILABLE AT THIS TIME"};
  } else if (no_stel) {
    out.screen = {"  SHORT TERM EXPOSURE LIMIT (STEL) IS NOT AVAILABLE", twa_screen};
    out.report = {on_file ? " SHORT TERM EXPOSURE LIMIT(STEL) IS NOT AVAILABLE"
                          : "SHORT TERM EXPOSURE LIMIT(STEL) IS NOT AVAILABLE",
                  twa_report};
  } else if (no_twa) {
    out.screen = {"  TIME WEIGHTED AVERAGE (TWA) IS NOT AVAILABLE", stel_screen};
    out.report = {" TIME WEIGHTED AVERAGE (TWA) IS NOT AVAILABLE", stel_report};
  } else {
    out.screen = {"", "THRESHOLD LIMIT VALUES", stel_screen, twa_screen};
    out.report = {stel_report, twa_report};
  }
  return out;
}

}  // namespace korva
