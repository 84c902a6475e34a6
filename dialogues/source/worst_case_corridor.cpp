#include "dialogues/source/worst_case_corridor.h"

#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"

namespace korva {

namespace {
constexpr float kCalmWind = 1.8f;          // m/s: at most this, a circle
constexpr float kStrongWind = 5.15f;       // m/s: above this, the narrow sector
constexpr float kOneHourTravel = 3553.0f;  // m per m/s of wind
}  // namespace

Corridor worst_case_corridor(const CorridorInput& in) {
  Corridor c;
  if (in.wind_speed <= kCalmWind) {
    c.width = kCircle;
  } else if (in.sd_available != 1.0f) {
    c.width = 6.0f * in.sigma_theta;
    if (c.width < 30.0f) c.width = 30.0f;
    if (c.width > 180.0f) c.width = 180.0f;
  } else if (in.horizontal_stability < 3.5f) {
    c.width = 165.0f - 30.0f * in.horizontal_stability;
  } else {
    c.width = in.wind_speed > kStrongWind ? 46.0f : 90.0f;
  }
  c.length = in.wind_speed * kOneHourTravel;
  c.direction = in.wind_direction + 180.0f;
  if (c.direction > 360.0f) c.direction -= 360.0f;
  return c;
}

float corridor_length_shown(float length_m, bool english) {
  if (english) return whole_part(length_m * units::kFeetPerMetreTenth) * 10.0f;
  return whole_part(length_m * 0.1f) * 10.0f;
}

CorridorText corridor_text(const Corridor& c, bool english) {
  CorridorText t;
  t.screen = {"", "ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1, ATCH 1, 24 SEP 90",
              "(Toxic corridor length represents distance plume will travel in 1 hr)", ""};
  t.report_file = {"ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1"};
  t.printer = {"", "ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1"};

  const float length = corridor_length_shown(c.length, english);
  if (english) {
    const std::string line = Line("CORRIDOR LENGTH (ft)     =").number(length).str();
    t.screen.push_back(line);
    t.report_file.push_back(line);
    t.printer.push_back("");
    t.printer.push_back(line);
  } else {
    const std::string screen = Line("CORRIDOR LENGTH (m)      =").number(length).str();
    t.screen.push_back(screen);
    t.report_file.push_back(Line("CORRIDOR LENGTH (m)     =").number(length).str());
    t.printer.push_back("");
    t.printer.push_back(screen);
  }

  if (c.width != kCircle) {
    const float half = whole_part(c.width * 0.5f);
    t.screen.push_back(
        Line("CORRIDOR DIRECTION and WIDTH (deg) =").number(c.direction).text(" +/-").number(half).str());
    const std::string report =
        Line("CORRIDOR DIRECTION AND WIDTH (deg) =").number(c.direction).text(" +/-").number(half).str();
    t.report_file.push_back(report);
    t.printer.push_back(report);
  } else {
    const std::string line =
        Line("CORRIDOR DIRECTION (deg) =").number(c.direction).text("  CORRIDOR WIDTH IS A CIRCLE").str();
    t.screen.push_back(line);
    t.report_file.push_back(line);
    t.printer.push_back(line);
  }
  return t;
}

}  // namespace korva
