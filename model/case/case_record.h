// The record one case hands from stage to stage.  Numbers are single
// precision, codes and flags too; an unfilled record is all zeros and empty
// strings, which the start guard and the first visit of a question rely on.
#pragma once

#include <array>
#include <cassert>
#include <string>

namespace korva {

// Three values addressed 1 to 3, as the dialogue and the formulas count them.
template <typename T, int N>
class OneBased {
 public:
  T& operator[](int i) {
    assert(i >= 1 && i <= N);
    return values_[static_cast<std::size_t>(i - 1)];
  }
  const T& operator[](int i) const {
    assert(i >= 1 && i <= N);
    return values_[static_cast<std::size_t>(i - 1)];
  }
  static constexpr int size() { return N; }
  bool operator==(const OneBased&) const = default;

 private:
  std::array<T, N> values_{};
};

struct CaseRecord {
  float ppm_per_mg_m3 = 0;
  float station_units = 0;     // 1 metric, 2 English
  float emission_rate = 0;     // g/min
  float spill_rate = 0;        // g/min
  float release_duration = 0;  // min; 10000 still going on, 0.25 instantaneous
  float twa_ppm = 0;
  float twa_mg_m3 = 0;
  float stel_ppm = 0;
  float stel_mg_m3 = 0;
  float source_diameter = 0;       // m
  float wind_speed_10m = 0;        // m/s
  float inversion_height = 0;      // m; 10000 no inversion
  float horizontal_stability = 0;  // 0.5 .. 6
  float sd_averaging_time = 0;     // min
  float wind_direction = 0;        // degrees
  float sd_available = 0;          // 1 no sigma-theta, 2 station supplies one
  float spill_roughness = 0;       // cm
  float wind_speed = 0;            // m/s at wind_height
  float release_type = 0;          // 1 continuous, 2 instantaneous, 3 stack
  float mw_unknown = 0;            // 1 molecular weight unknown
  float vertical_stability = 0;
  float air_temp_k = 0;
  float release_height = 0;  // m
  float sigma_theta = 0;     // degrees
  float change_mode = 0;     // 0 new case, 1 time and weather, 2 source
  float wind_roughness = 0;  // cm
  float pressure_mb = 0;
  float chemical_count = 0;
  float air_temp_c = 0;
  float air_temp_typed = 0;             // as the operator typed it: F at an English station, C at a metric one
  float molecular_weight = 0;           // g/mol
  float cloud_cover = 0;                // eighths
  float solar_radiation = 0;            // W/m2
  float spill_area = 0;                 // m2
  float air_kinematic_viscosity = 0;    // cm2/s
  float mass_transfer_coefficient = 0;  // m/s
  float total_release_mass = 0;         // g
  float boiling_point_k = 0;            // 999 liquid, 0 vapour for an unlisted chemical
  float chemical_number = 0;
  float pool_reynolds_number = 0;
  float molecular_interaction_energy = 0;
  float vapor_density = 0;       // g/cm3
  float liquid_density = 0;      // g/cm3; 1 when unknown
  float molecular_diameter = 0;  // angstrom
  float heat_flux = 0;           // W/m2
  float output_route = 0;        // 0 no case, 1 printer, 2 report file
  float rate_units = 0;
  float stack_molecular_weight = 0;
  float stack_height = 0;        // m
  float stack_gas_temp = 0;      // K
  float stack_flow_rate = 0;     // m3/s
  float averaging_time = 0;      // min
  float limit_units = 0;         // 1 mg/m3, 2 ppm
  float height_of_interest = 0;  // m
  OneBased<float, 3> contour_mg_m3;
  OneBased<float, 3> contour_ppm;
  float contour_count = 0;
  float elapsed_time = 0;  // min; 10000 steady state
  float lowest_contour_mg_m3 = 0;
  float critical_temp_k = 0;
  float vapor_pressure_atm = 0;
  float report_file_open = 0;
  std::string station_name;
  std::string release_date;  // MM-DD-YYYY
  std::string release_time;  // HHMM
  float latitude = 0;        // north positive
  float longitude = 0;       // west positive
  float wind_height = 0;     // m
  float gmt_minus_lst = 0;   // hours
  float elevation_m = 0;
  std::string chemical_name;
  float ground_condition = 0;  // 1 dry, 2 wet or snow
  float pi = 0;
  float graphics_code = 0;  // 1 EGA/VGA, 0 CGA, 2 none
  float monitor_code = 0;   // 1 colour, 0 monochrome
  float text_color = 0;
  float prompt_color = 0;
  float warning_color = 0;

  bool operator==(const CaseRecord&) const = default;
};

// Special values the stages test exactly.
inline constexpr float kStillLeaking = 10000.0f;
inline constexpr float kInstantaneous = 0.25f;
inline constexpr float kNoInversion = 10000.0f;
inline constexpr float kSteadyState = 10000.0f;
inline constexpr float kBackUp = 999.0f;

}  // namespace korva
