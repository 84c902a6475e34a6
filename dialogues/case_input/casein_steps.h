// The numbered steps of the case input stage and the working values they
// share.  Station and release time are in casein.cpp, release type and
// chemical in casein_chemical.cpp, weather and ground in casein_weather.cpp,
// sun, stability, properties and the hand-over in casein_stability.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/physics/properties.h"
#include "model/physics/release_time.h"
#include "model/physics/sun_position.h"
#include "model/physics/surface_budget.h"
#include "model/files/chemical_file.h"
#include "session/session.h"
#include "session/stage_chain.h"
#include "session/stage_work.h"
#include "model/files/station_file.h"

namespace korva::casein {

enum class Step {
  // Station selection (stage step 1).
  StationListing,
  StationCheck,
  StationSelection,
  StationReport,
  // Release date and time (stage step 2).
  ReadClock,
  DatesDiffer,
  EnterDate,
  CheckDate,
  EnterTime,
  ConfirmDateTime,
  DecimalHour,
  // Release type (stage step 3).
  ReleaseType,
  // Chemical selection (stage step 4).
  ChemicalListing,
  ChemicalMenu,
  ChemicalDecision,
  ChosenChemical,
  UnlistedName,
  KnowMolecularWeight,
  MolecularWeight,
  LiquidOrVapor,
  KnowVaporPressure,
  ChemicalSummary,
  // Sun position (stage step 5).
  SunPosition,
  // Weather input (stage step 6).
  Temperature,
  TemperaturePrompt,
  WindDirection,
  WindSpeed,
  WeatherSummary,
  SigmaTheta,
  SigmaThetaSummary,
  CloudCover,
  CloudType,
  Ground,
  Snow,
  Wet,
  BeforeInversion,
  Inversion,
  GroundSummary,
  // Stage steps 7 to 12.
  Stability,
  StackHandOver,
  PpmFactor,
  SpillRoughness,
  Estimates,
  HandOver,
  // Ends of the stage.
  ToSourceq,
  ToStackq,
  ToDispout,
};

struct Work : StageWork {
  using StageWork::StageWork;

  // Station and time.  The station is taken from the file as it was listed
  // (SD.DAT is opened once), so an editor replacing SD.DAT between the list
  // and the choice cannot change what the number means.
  std::shared_ptr<const std::vector<StationRecord>> listed_stations;
  float listed_station_number = 0;
  float chosen_station = 0;
  std::string dates_differ_answer;
  // The row of the date and time line: row 5, under the station's three
  // lines and the dashes, lower when the station took more rows (a long
  // name pushes the latitude onto a line of its own).
  int date_row = 5;
  bool date_typed = false;
  float day_of_year = 0;
  float release_hour_gmt = 0;
  // The date and time the record held when the stage started: on a weather
  // change they stand in for the clock.
  std::string previous_date;
  std::string previous_time;

  // Chemical; from CH.DAT as it was listed, as for the station.
  std::shared_ptr<const std::vector<ChemicalRecord>> listed_chemicals;
  float listed_chemical_number = 0;
  int page_count = 0;
  ChemicalConstants constants;  // the chosen chemical's file constants
  float typed_vapor_pressure_mm_hg = 0;

  // Sun and weather.
  SunPosition sun;
  float wind_speed_shown = 0;
  std::string sd_confirm_answer;
  float cloud_type = 0;
  float cloud_coefficient = 0;
  float albedo = kAlbedoBare;
  float moisture_parameter = 0.45f;
  float ground_heat_coefficient = 0.25f;
  float inversion_height_ft = 0;
  AirProperties air;

  // Units of prompts and printouts: English unless the station is metric.
  bool english() const { return r.station_units != 1.0f; }
  bool stack() const { return r.release_type >= 3.0f; }
  bool weather_change() const { return r.change_mode == 1.0f; }
  bool on_file() const { return r.output_route == 2.0f; }
};

// Helpers shared by the step files (the questions and coloured lines are
// those of every stage, in session/stage_work.h).
// The blank line before a report group: two blanks on the report file.
void report_two_blank_line(Work& w);
// An empty report line written as one blank on the report file.
void report_one_blank_line(Work& w);

// Release type and chemical.
Step release_type(Work& w);
Step chemical_listing(Work& w);
Step chemical_menu(Work& w);
Step chemical_decision(Work& w);
Step chosen_chemical(Work& w);
Step unlisted_name(Work& w);
Step know_molecular_weight(Work& w);
Step molecular_weight(Work& w);
Step liquid_or_vapor(Work& w);
Step know_vapor_pressure(Work& w);
Step chemical_summary(Work& w);

// Weather and ground.
Step temperature(Work& w);
Step temperature_prompt(Work& w);
Step wind_direction(Work& w);
Step wind_speed(Work& w);
Step weather_summary(Work& w);
Step sigma_theta(Work& w);
Step sigma_theta_summary(Work& w);
Step cloud_cover(Work& w);
Step cloud_type(Work& w);
Step ground(Work& w);
Step snow(Work& w);
Step wet(Work& w);
Step before_inversion(Work& w);
Step inversion(Work& w);
Step ground_summary(Work& w);
Step spill_roughness(Work& w);

// Sun, stability, properties and the hand-over.
Step sun_position_step(Work& w);
Step stability(Work& w);
Step stack_hand_over(Work& w);
Step ppm_factor(Work& w);
Step estimates(Work& w);
Step hand_over(Work& w);

}  // namespace korva::casein
