#include "dialogues/dispersion/location_result.h"

#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"

namespace korva {

float cut_location_shown(float value) {
  if (value < 0.1f) return cut_to_decimals(value, 3);
  if (value < 1.0f) return cut_to_decimals(value, 2);
  return cut_to_decimals(value, 1);
}

std::string location_line(bool metric, float x_km, float y_m, float z_m, bool finite_release, float elapsed_time_min) {
  Line l("AT X =");
  if (metric) {
    l.number(x_km * 1000.0f).text("M,  Y =").number(y_m).text("M,  Z =").number(z_m).text("M");
  } else {
    l.number(x_km * units::kFeetPerKilometre)
        .text("FT,  Y =")
        .number(units::metres_to_feet(y_m))
        .text("FT,  Z =")
        .number(units::metres_to_feet(z_m))
        .text("FT");
  }
  if (finite_release) l.text(", and T =").number(elapsed_time_min).text("MIN");
  return l.str();
}

std::string concentration_line(bool mw_known, float ppm, float mg_m3) {
  Line l("THE CONCENTRATION IS");
  if (mw_known) {
    l.number(ppm).text("PPM(").number(mg_m3).text("MG M-3)");
  } else {
    l.number(mg_m3).text("MG M-3");
  }
  return l.str();
}

}  // namespace korva
