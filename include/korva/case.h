// A case for the model, as another program states it: named inputs in SI
// units (metres, seconds, grams, kelvin, pascals), every value that has no
// natural default left unset until it is given, so that a forgotten value
// is reported by name instead of computing with 0.
//
//   korva::Case c;
//   c.chemical = korva::find_chemical("CH.DAT", "BENZENE");
//   c.release.kind = korva::Release::Kind::StillGoingOn;
//   c.release.emission_rate_g_s = 12.5;
//   ...
//   if (std::string why = korva::validate(c); !why.empty()) ...
//
// The results for a case are in <korva/hazard.h>.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

// A value of the case is missing or impossible; what() names it
// ("release.emission_rate_g_s is missing").
class CaseError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Chemical {
  std::string name;  // as CH.DAT names it; only used to tell the chemical
  // Unset: unknown, and the levels of concern can then be given in mg/m3
  // only.
  std::optional<double> molecular_weight_g_mol;
  // The exposure limits of CH.DAT (0: not listed), for choosing levels.
  double stel_ppm = 0;
  double stel_mg_m3 = 0;
  double twa_ppm = 0;
  double twa_mg_m3 = 0;
};

// The chemical of that name (compared exactly, as in the file) from a
// CH.DAT; nullopt when the file has none of that name.  Throws
// std::runtime_error naming the file and item for a file that cannot be
// read or is not a chemical file.
std::optional<Chemical> find_chemical(const std::filesystem::path& ch_dat, std::string_view name);

struct Release {
  enum class Kind {
    StillGoingOn,   // a leak that goes on: the steady state
    Finite,         // a leak that lasts duration_s
    Instantaneous,  // total_mass_g released at once: a puff
  };
  std::optional<Kind> kind;
  std::optional<double> emission_rate_g_s;  // StillGoingOn and Finite
  std::optional<double> duration_s;         // Finite only
  std::optional<double> total_mass_g;       // Instantaneous only
  double height_m = 0;                      // above ground
  // Diameter of the source (a pool's is the square root of its area; the
  // dialogue takes 1 m for a leak of gas).
  std::optional<double> source_diameter_m;
};

// A measured standard deviation of the wind direction: it then sets the
// horizontal spread and the corridor's width.
struct SigmaTheta {
  double degrees = 0;
  double averaging_time_s = 0;  // over which it was measured
};

struct Weather {
  std::optional<double> wind_speed_m_s;      // at the measuring height
  std::optional<double> wind_speed_10m_m_s;  // at 10 m; unset: wind_speed_m_s
  std::optional<double> wind_from_deg;       // where the wind comes from, 0 to 360
  // Stability parameters, 0.5 (very unstable) to 6 (very stable), as the
  // weather gives them (A about 1, D about 4, F about 6).
  std::optional<double> horizontal_stability;
  std::optional<double> vertical_stability;
  std::optional<SigmaTheta> sigma_theta;
  std::optional<double> inversion_height_m;  // unset: no inversion
  std::optional<double> air_temperature_k;   // for the ppm factor
  std::optional<double> pressure_pa;         // for the ppm factor
  std::optional<double> wind_site_roughness_m;
  std::optional<double> spill_site_roughness_m;  // unset: wind_site_roughness_m
};

struct Level {
  enum class Unit { Ppm, MgPerM3 };
  double value = 0;
  Unit unit = Unit::Ppm;
  static Level ppm(double v) { return {v, Unit::Ppm}; }
  static Level mg_m3(double v) { return {v, Unit::MgPerM3}; }
};

struct Case {
  std::optional<Chemical> chemical;
  Release release;
  Weather weather;
  double receptor_height_m = 2;       // the dialogue's default height of interest
  double averaging_time_s = 15 * 60;  // the dialogue's default averaging time
  // Time since the release began, for a release that does not go on; unset:
  // the dialogue's default (the whole duration, 10 minutes for a puff).
  std::optional<double> elapsed_time_s;
  std::vector<Level> levels;  // 1 to 3 levels of concern
};

// The first missing or impossible value of the case, in words naming it;
// empty when the case can be computed.
std::string validate(const Case& c);

}  // namespace korva
