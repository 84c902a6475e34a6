// Whole passes of the case input stage: report lines, record fields and the
// hand-over for each release type, both stability methods, both unit
// systems, both report routes, chemicals on and off the list, and the pass
// of a weather change.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogues/case_input/casein.h"
#include "model/physics/release_time.h"
#include "model/physics/sun_position.h"
#include "casein_fixture.h"
#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"

namespace korva {
namespace {

using testing::CaseinRun;
using testing::count_lines;
using testing::has_line;
using testing::join;
using testing::metric_clear_weather;

// Molar volume of an ideal gas in litres: 8.3145 J/(mol K), pressure in mb.
double litres_per_mole(double t_k, double p_mb) { return 8.3145 * t_k / (p_mb * 100) * 1000; }

// The sun elevation line of a release at the fixture stations (40 N 90 W,
// 6 hours behind Greenwich), from the sun position's own worked values.
std::string sun_line(const char* date, const char* time) {
  const SunPosition sun = sun_position(40, 90, day_of_year(date_parts(date)), release_hour_gmt(time, 6), 3.141593f);
  return Line("SUN ELEVATION ANGLE IS").number(whole_part(sun.sun_elevation)).text("DEGREES").str();
}

std::string parameter_line(const char* label, float value) {
  return Line(label).number(cut_to_decimals(value, 2)).str();
}

TEST(CaseinPass, MetricStationByDayWithAListedLiquid) {
  CaseinRun run(join({"1", "", "1", "1"}, join(metric_clear_weather(), {""})));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  const CaseRecord& r = run.record();

  const std::vector<std::string> expected = {
      "",
      "METRIC PLANT",
      "",
      "DATE: 06-15-1992",
      "TIME: 1430 LST",
      "  ",
      "CONTINUOUS RELEASE",
      "  ",
      "ANTOINE LIQUID",
      " SHORT TERM EXPOSURE LIMIT (STEL) IS 20 PPM ",
      " TIME WEIGHTED AVERAGE (TWA) IS 10 PPM",
      " ",
      "TEMPERATURE = 20 C",
      "WIND DIRECTION = 270 ",
      "WIND SPEED = 3 M/S",
      sun_line("06-15-1992", "1430"),
      "CLOUD COVER IS 0 EIGHTHS",
      "GROUND IS DRY",
      "THERE IS NO INVERSION",
      parameter_line("ATMOSPHERIC STABILITY PARAMETER IS", r.horizontal_stability),
      "SPILL SITE ROUGHNESS LENGTH IS 10 CM",
      " ",
  };
  EXPECT_EQ(run.report(), expected);

  EXPECT_EQ(r.station_name, "METRIC PLANT");
  EXPECT_EQ(r.station_units, 1.0f);
  EXPECT_EQ(r.wind_height, 10.0f);  // metric: not converted
  EXPECT_NEAR(r.pressure_mb, 1013 - 0.1148 * 100, 1e-3);
  EXPECT_EQ(r.release_date, "06-15-1992");
  EXPECT_EQ(r.release_time, "1430");
  EXPECT_EQ(r.release_type, 1.0f);
  EXPECT_EQ(r.chemical_number, 1.0f);
  EXPECT_EQ(r.chemical_count, 2.0f);
  EXPECT_EQ(r.molecular_weight, 78.0f);
  EXPECT_EQ(r.mw_unknown, 0.0f);
  EXPECT_EQ(r.molecular_diameter, 5.3f);
  EXPECT_EQ(r.stel_ppm, 20.0f);
  EXPECT_NEAR(r.air_temp_k, 293.16, 1e-4);
  EXPECT_EQ(r.wind_speed, 3.0f);
  EXPECT_EQ(r.wind_direction, 270.0f);
  EXPECT_EQ(r.ground_condition, 1.0f);
  EXPECT_EQ(r.inversion_height, kNoInversion);
  EXPECT_EQ(r.spill_roughness, 10.0f);
  // A clear summer afternoon: sunshine, upward heat flux, unstable air.
  EXPECT_GT(r.solar_radiation, 0.0f);
  EXPECT_GT(r.heat_flux, 1.0f);
  EXPECT_EQ(r.horizontal_stability, r.vertical_stability);
  EXPECT_GE(r.horizontal_stability, 0.5f);
  EXPECT_LT(r.horizontal_stability, 3.5f);
  EXPECT_GT(r.wind_speed_10m, 0.0f);
  // Antoine example: 10^(7 - 1000 / (20 + 230)) mm Hg = 1000 mm Hg.
  EXPECT_NEAR(r.vapor_pressure_atm, 1000.0 / 760, 1e-4);
  EXPECT_EQ(r.liquid_density, 0.88f);  // density constant B = 0: A itself
  EXPECT_NEAR(r.ppm_per_mg_m3, litres_per_mole(293.16, r.pressure_mb) / 78, 1e-4);
  // Saturated vapour: ideal gas with the virial correction.
  const double pv = 1000.0 / 760, t = 293.16, tc = 562, pc = 48.6;
  const double z = 1 + 0.0703125 * (pv * tc / (pc * t)) * (1 - 6 * tc * tc / (t * t));
  EXPECT_NEAR(r.vapor_density, pv / (82.06 * t) * 78 * z, 1e-7);
  EXPECT_NEAR(r.air_kinematic_viscosity, 0.15, 0.01);  // air at 20 C: about 0.15 cm2/s

  EXPECT_TRUE(run.shows("DAYTIME RELEASE"));
  EXPECT_TRUE(run.shows("THRESHOLD LIMIT VALUES"));
  EXPECT_TRUE(run.shows("ATMOSPHERIC STABILITY CONDITIONS ARE UNSTABLE"));
}

TEST(CaseinPass, EnglishStationByNightWithSnowAndAnInversion) {
  CaseinRun run({"2",                            // ENGLISH YARD
                 "Y", "12-20-1992", "2300", "",  // a winter night
                 "2", "1",                       // instantaneous, ANTOINE LIQUID
                 "40", "360", "0", "",           // 40 F, from the north, calm
                 "3",                            // 3/8 cloud; no type by night
                 "Y",                            // snow
                 "Y", "1000", "",                // inversion at 1000 ft
                 "h", "0.2"});                   // help, then 0.2 cm
  EXPECT_EQ(run.run(), StageId::Sourceq);
  const CaseRecord& r = run.record();

  const std::string temperature = "TEMPERATURE = 40  F";
  const std::vector<std::string> expected = {
      "",
      "ENGLISH YARD",
      "",
      "DATE: 12-20-1992",
      "TIME: 2300 LST",
      "  ",
      "INSTANTANEOUS RELEASE",
      "  ",
      "ANTOINE LIQUID",
      " SHORT TERM EXPOSURE LIMIT (STEL) IS 20 PPM ",
      " TIME WEIGHTED AVERAGE (TWA) IS 10 PPM",
      " ",
      temperature,
      "WIND DIRECTION = 360 ",
      "WIND SPEED = 1 KNOTS",
      "NIGHTTIME SPILL",
      "THERE IS SNOW COVER",
      "CLOUD COVER IS 3 EIGHTHS",
      "GROUND IS WET",
      "THE INVERSION HEIGHT IS 1000 FT",
      parameter_line("ATMOSPHERIC STABILITY PARAMETER IS", r.horizontal_stability),
      "SPILL SITE ROUGHNESS LENGTH IS .2 CM",
      " ",
  };
  EXPECT_EQ(run.report(), expected);

  // Heights in metres once the station is chosen.
  EXPECT_NEAR(r.elevation_m, 304.8, 1e-3);
  EXPECT_NEAR(r.wind_height, 33 * 0.3048, 1e-4);
  EXPECT_NEAR(r.pressure_mb, 1013 - 0.1148 * 304.8, 1e-3);
  EXPECT_NEAR(r.air_temp_c, 4.4444, 1e-3);
  EXPECT_FLOAT_EQ(r.wind_speed, 0.51479f);  // 1 knot after the note
  EXPECT_NEAR(r.inversion_height, 304.8, 1e-3);
  EXPECT_EQ(r.ground_condition, 2.0f);
  EXPECT_EQ(r.release_type, 2.0f);
  // Night: no sunshine, heat flux -40 x (1 - 3/8).
  EXPECT_EQ(r.solar_radiation, 0.0f);
  EXPECT_FLOAT_EQ(r.heat_flux, -25.0f);
  EXPECT_GE(r.vertical_stability, 4.0f);
  EXPECT_EQ(r.spill_roughness, 0.5f);  // 0.2 reported, 0.5 used
  EXPECT_NEAR(r.vapor_pressure_atm, std::pow(10.0, 7 - 1000 / (r.air_temp_c + 230.0)) / 760, 1e-5);

  EXPECT_TRUE(run.shows("WIND IS ASSUMED TO BE 1 KNOTS"));
  EXPECT_EQ(run.con.pauses(), std::vector<int>{15000});
  EXPECT_TRUE(run.shows("NIGHTTIME RELEASE"));
  EXPECT_TRUE(run.shows("GROUND IS SNOW COVERED"));
  EXPECT_TRUE(run.shows("           TERRAIN DESCRIPTION                           ROUGHNESS LENGTH(CM)"));
  EXPECT_TRUE(run.shows("REGULAR LARGE OBSTACLE COVERAGE(SUBURB, FOREST)                100"));
  EXPECT_TRUE(run.asked("AMBIENT TEMPERATURE(F)? "));
  EXPECT_TRUE(run.asked("IS THERE AN INVERSION LAYER BELOW 2000 FT (Y/N)? <N>"));
}

// The summary and the report show the temperature as typed: by way of
// Celsius and back in single precision 0 F was "-.000003814697 F", 1 F
// ".9999962 F".
TEST(CaseinPass, EnglishTemperatureIsShownAsTyped) {
  for (const char* typed : {"0", "1", "5", "10", "-40", "33.3"}) {
    CaseinRun run({"2", "", "1", "1", typed, "360", "5", "", "0", "", "", "", "", ""});
    EXPECT_EQ(run.run(), StageId::Sourceq) << typed;
    EXPECT_EQ(run.con.answers_left(), 0u) << typed;
    const std::string shown = format_number(*parse_number(typed));
    EXPECT_TRUE(run.shows("   TEMPERATURE =" + shown + "F")) << typed << "\n" << run.con.transcript();
    EXPECT_TRUE(has_line(run.report(), "TEMPERATURE =" + shown + " F")) << typed;
    EXPECT_NEAR(run.record().air_temp_c, (std::stof(typed) - 32) / 1.8, 1e-4) << typed;
  }
}

TEST(CaseinPass, SigmaThetaStationByNightWithAListedGas) {
  CaseinRun run({"3",                             // SIGMA SITE
                 "Y",  "06-15-1992", "2300", "",  // a summer night
                 "1",  "2",                       // continuous, CHLORINE GAS
                 "20", "90",         "1",    "",  // 20 C, 1 m/s
                 "15", "N",          "15",   "",  // sigma-theta, rejected once
                 "0",  "",           "",     "",  // clear, dry, no inversion
                 ""});
  run.record().vapor_pressure_atm = 0.7f;  // left by an earlier chemical
  EXPECT_EQ(run.run(), StageId::Sourceq);
  const CaseRecord& r = run.record();
  const std::vector<std::string> report = run.report();

  // Worked example: sigma-theta 15 at 10 m over 60 min by night, 10-m wind
  // below 1.92 m/s: horizontal 6.46 - 0.341 x 15 + 0.0045 x 225 = 2.3575,
  // vertical 9.600001 / u10 limited to 5.
  EXPECT_NEAR(r.horizontal_stability, 2.3575, 1e-4);
  EXPECT_EQ(r.vertical_stability, 5.0f);
  EXPECT_LT(r.wind_speed_10m, 1.92f);
  EXPECT_TRUE(has_line(report, "HORIZONTAL STABILITY PARAMETER IS 2.35 "));
  EXPECT_TRUE(has_line(report, "VERTICAL STABILITY PARAMETER IS 5 "));
  EXPECT_TRUE(
      run.shows_wrapped("ATMOSPHERIC STABILITY CONDITIONS ARE STABLE    (meandering of plume may be occurring)"));
  // The standard deviation is reported once, when accepted; the notice is
  // not shown again after a rejection.
  EXPECT_EQ(count_lines(report, "STANDARD DEVIATION OF WIND DIRECTION = 15 DEG"), 1);
  EXPECT_EQ(count_lines(report, "STANDARD DEVIATION AVERAGING TIME = 60 MIN"), 1);
  EXPECT_EQ(run.count_shown("S.D. AVERAGING TIME CAN ONLY BE CHANGED IN <SD.DAT> FILE."), 1);
  EXPECT_EQ(r.sigma_theta, 15.0f);
  EXPECT_EQ(r.sd_available, 2.0f);
  EXPECT_TRUE(has_line(report, "NIGHTTIME SPILL"));
  EXPECT_TRUE(has_line(report, " SHORT TERM EXPOSURE LIMIT (STEL) IS 1 PPM ( 2.9 MG M-3)"));
  EXPECT_TRUE(has_line(report, " TIME WEIGHTED AVERAGE (TWA) IS .5 PPM ( 1.5 MG M-3)"));
  // A gas at 20 C: no vapour pressure estimate, the stale value is cleared
  // and the vapour density is the air density.
  EXPECT_EQ(r.vapor_pressure_atm, 0.0f);
  EXPECT_NEAR(r.vapor_density, 1013 / 293.16 * 0.00034838, 1e-8);
}

TEST(CaseinPass, DeclinedStandardDeviationFallsBackToTheEnergyBudget) {
  CaseinRun run({"3", "", "1", "1", "20", "90", "3", "", "", "0", "", "", "", ""});
  EXPECT_EQ(run.run(), StageId::Sourceq);
  EXPECT_EQ(run.record().sd_available, 1.0f);
  EXPECT_EQ(run.record().horizontal_stability, run.record().vertical_stability);
  EXPECT_FALSE(run.shows("S.D. AVERAGING TIME"));
}

struct UnlistedCase {
  const char* what;
  std::vector<std::string> chemical_answers;
  std::vector<std::string> report_lines;  // in this order, after the release type
  float molecular_weight;
  float mw_unknown;
  float boiling_point_k;
  float vapor_pressure_atm;
};

TEST(CaseinPass, ChemicalNotOnTheList) {
  const UnlistedCase cases[] = {
      {"weight and vapour pressure known",
       {"MYSTERY", "Y", "17", "L", "Y", "150", ""},
       {"CHEMICAL = MYSTERY", "MOLECULAR WEIGHT =  17 ", "VAPOR PRESSURE =  150 mm Hg."},
       17,
       0,
       999,
       150.0f / 760},
      {"a vapour", {"VAPOUR X", "Y", "44", "V", ""}, {"CHEMICAL = VAPOUR X", "MOLECULAR WEIGHT =  44 "}, 44, 0, 0, 0},
      {"liquid of unknown vapour pressure",
       {"LIQUID Y", "Y", "60", "L", "N", ""},
       {"CHEMICAL = LIQUID Y", "MOLECULAR WEIGHT =  60 "},
       60,
       0,
       999,
       0},
      {"weight unknown", {"NAMED Z", "N", ""}, {"CHEMICAL = NAMED Z"}, 0, 1, 999, 0},
      // A weight whose ppm factor comes out 0 (pressure times weight
      // overflows) converts no level: unknown, as a weight too small is.
      {"weight too large for a ppm factor",
       {"HEAVY", "Y", "3.4E+38", "V", ""},
       {"CHEMICAL = HEAVY", "MOLECULAR WEIGHT =  3.4E+38 "},
       3.4e38f,
       1,
       0,
       0},
  };
  for (const UnlistedCase& c : cases) {
    CaseinRun run(join(join({"1", "", "1", ""}, c.chemical_answers), join(metric_clear_weather(), {""})));
    CaseRecord& r = run.record();
    // What an earlier chemical of the run left behind.
    r.molecular_weight = 99;
    r.molecular_diameter = 5;
    r.molecular_interaction_energy = 300;
    r.liquid_density = 0.8f;
    r.critical_temp_k = 500;
    r.stel_ppm = 3;
    r.twa_mg_m3 = 4;
    r.ppm_per_mg_m3 = 0.123f;
    EXPECT_EQ(run.run(), StageId::Sourceq) << c.what;
    const std::vector<std::string> report = run.report();
    const auto first = std::find(report.begin(), report.end(), c.report_lines.front());
    ASSERT_NE(first, report.end()) << c.what;
    EXPECT_TRUE(std::equal(c.report_lines.begin(), c.report_lines.end(), first)) << c.what;
    EXPECT_EQ(*(first + static_cast<long>(c.report_lines.size())), " ") << c.what;  // the weather group follows

    EXPECT_EQ(r.chemical_number, 0.0f) << c.what;
    EXPECT_EQ(r.molecular_weight, c.molecular_weight) << c.what;
    EXPECT_EQ(r.mw_unknown, c.mw_unknown) << c.what;
    EXPECT_EQ(r.boiling_point_k, c.boiling_point_k) << c.what;
    EXPECT_FLOAT_EQ(r.vapor_pressure_atm, c.vapor_pressure_atm) << c.what;
    EXPECT_EQ(r.critical_temp_k, 0.0f) << c.what;
    EXPECT_EQ(r.molecular_diameter, 0.0f) << c.what;
    EXPECT_EQ(r.molecular_interaction_energy, 0.0f) << c.what;
    EXPECT_EQ(r.liquid_density, 1.0f) << c.what;
    EXPECT_EQ(r.stel_ppm, 0.0f) << c.what;
    EXPECT_EQ(r.twa_mg_m3, 0.0f) << c.what;
    EXPECT_NEAR(r.vapor_density, r.pressure_mb / r.air_temp_k * 0.00034838, 1e-8) << c.what;  // no Tc
    if (c.mw_unknown == 0) {
      EXPECT_NEAR(r.ppm_per_mg_m3, litres_per_mole(293.16, r.pressure_mb) / c.molecular_weight, 1e-4) << c.what;
    } else {
      EXPECT_EQ(r.ppm_per_mg_m3, 0.123f) << c.what;  // kept: concentrations in mg/m3 only
      EXPECT_EQ(run.shows("MOLECULAR WEIGHT IS UNKNOWN"), c.molecular_weight == 0) << c.what;  // when answered so
    }
  }
}

TEST(CaseinPass, UnknownChemicalInTheSecondCaseOfARunClearsTheFirstChemicalsConstants) {
  CaseinRun run(join(join({"1", "", "1", "1"}, metric_clear_weather()), {""}));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  CaseRecord& r = run.record();
  ASSERT_EQ(r.molecular_diameter, 5.3f);
  const float first_factor = r.ppm_per_mg_m3;
  // Another case, as KORVA starts it: the record carries on.
  r.change_mode = 0;
  r.molecular_weight = 0;
  r.release_duration = 0;
  r.mw_unknown = 0;
  for (const std::string& a : join(join({"1", "", "1", "", ""}, metric_clear_weather()), {""})) run.con.add_answer(a);
  EXPECT_EQ(run.run(), StageId::Sourceq);

  EXPECT_EQ(r.chemical_name, "UNKNOWN");
  EXPECT_EQ(r.chemical_number, 0.0f);
  EXPECT_EQ(r.mw_unknown, 1.0f);
  EXPECT_EQ(r.boiling_point_k, 999.0f);
  EXPECT_EQ(r.molecular_diameter, 0.0f);
  EXPECT_EQ(r.molecular_interaction_energy, 0.0f);
  EXPECT_EQ(r.liquid_density, 1.0f);
  EXPECT_EQ(r.vapor_pressure_atm, 0.0f);
  EXPECT_EQ(r.stel_ppm, 0.0f);
  EXPECT_EQ(r.ppm_per_mg_m3, first_factor);
  EXPECT_EQ(count_lines(run.report(), "CHEMICAL IS UNKNOWN"), 1);
  EXPECT_TRUE(run.shows("IF LIQUID, MODEL WILL ASSUME EVAP. RATE = SPILL RATE (WORST CASE)"));
}

TEST(CaseinPass, ListedChemicalAfterAnUnknownOneInTheSamePassHasItsWeightKnown) {
  // Unknown chemical, then 999 at the temperature back to the listing and a
  // listed chemical: the unknown flag of the first choice does not stand.
  CaseinRun run(join({"1", "", "1", "", "", "999", "1"}, join(metric_clear_weather(), {""})));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  EXPECT_EQ(run.record().mw_unknown, 0.0f);
  EXPECT_EQ(run.record().chemical_name, "ANTOINE LIQUID");
  EXPECT_NEAR(run.record().ppm_per_mg_m3, litres_per_mole(293.16, run.record().pressure_mb) / 78, 1e-4);
}

TEST(CaseinPass, ReportRoutesDifferInBlanksSnowCloudAndTheMissingStel) {
  for (const float route : {1.0f, 2.0f}) {
    CaseinRun run({"1", "", "1", "1", "10", "270", "3", "", "5.5", "1", "Y", "", "", ""}, route);
    ChemicalRecord c = testing::antoine_liquid();
    c.stel_ppm = 0;
    run.dir.write("CH.DAT", testing::chemical_file({c}));
    EXPECT_EQ(run.run(), StageId::Sourceq);
    const bool file = route == 2;
    const std::vector<std::string> expected = {
        "",
        "METRIC PLANT",
        "",
        "DATE: 06-15-1992",
        "TIME: 1430 LST",
        file ? "  " : "",
        "CONTINUOUS RELEASE",
        file ? "  " : "",
        "ANTOINE LIQUID",
        file ? " SHORT TERM EXPOSURE LIMIT(STEL) IS NOT AVAILABLE" : "SHORT TERM EXPOSURE LIMIT(STEL) IS NOT AVAILABLE",
        " TIME WEIGHTED AVERAGE (TWA) IS 10 PPM",
        file ? " " : "",
        "TEMPERATURE = 10 C",
        "WIND DIRECTION = 270 ",
        "WIND SPEED = 3 M/S",
        sun_line("06-15-1992", "1430"),
        file ? "THERE IS SNOW COVER" : "THERE IS A SNOW COVER",
        file ? "CLOUD COVER IS 5.5 EIGHTHS" : "CLOUD COVER IS 5 EIGHTHS",
        file ? "CLOUD TYPE IS HIGH (Ci, Cc, Cs)" : "CLOUD TYPE IS HIGH (Ci Cc, Cs)",
        "GROUND IS WET",
        "THERE IS NO INVERSION",
    };
    std::vector<std::string> report = run.report();
    ASSERT_GE(report.size(), expected.size() + 2) << route;
    EXPECT_EQ(std::vector<std::string>(report.begin(), report.begin() + static_cast<long>(expected.size())), expected)
        << route;
    EXPECT_EQ(report[report.size() - 2], "SPILL SITE ROUGHNESS LENGTH IS 10 CM") << route;
    EXPECT_EQ(report.back(), file ? " " : "") << route;
    EXPECT_EQ(run.dir.exists(file ? run.session.settings.print_file : "KRV.DAT"), false) << route;
    EXPECT_TRUE(run.shows("CLOUD TYPE IS HIGH (Ci Cc, Cs)")) << route;  // the screen form
  }
}

TEST(CaseinPass, UnknownChemicalOnThePrinter) {
  CaseinRun run(join(join({"1", "", "2", "", ""}, metric_clear_weather()), {""}), 1);
  EXPECT_EQ(run.run(), StageId::Sourceq);
  EXPECT_TRUE(has_line(run.report(), "CHEMICAL IS UNKNOWN"));
  EXPECT_FALSE(run.dir.exists("KRV.DAT"));
}

TEST(CaseinPass, StackGoesToStackqWithoutChemical) {
  CaseinRun run({"1", "", "3",
                 "999",  // back to the sun position
                 "20", "270", "3", "", "0", "", "", ""});
  run.record().ppm_per_mg_m3 = 0.5f;
  EXPECT_EQ(run.run(), StageId::Stackq);
  const CaseRecord& r = run.record();
  EXPECT_EQ(r.release_type, 3.0f);
  EXPECT_EQ(r.spill_roughness, 3.0f);
  EXPECT_EQ(r.ppm_per_mg_m3, 0.5f);  // no ppm factor, no estimates
  EXPECT_EQ(run.con.pauses(), std::vector<int>{15000});
  EXPECT_FALSE(run.asked("(-ENTER CHEM NO."));
  EXPECT_FALSE(run.asked("ROUGHNESS LENGTH? "));
  EXPECT_EQ(run.count_shown("DAYTIME RELEASE"), 2);
  const std::vector<std::string> report = run.report();
  EXPECT_TRUE(has_line(report, "CONTINUOUS BUOYANT PLUME"));
  EXPECT_FALSE(has_line(report, "SPILL SITE ROUGHNESS LENGTH IS 10 CM"));
  EXPECT_GE(r.horizontal_stability, 0.5f);
  EXPECT_LE(r.horizontal_stability, 6.0f);
}

// A weather change (change_mode 1) after a first pass: date and time of the
// case offered as current, no station, release type or roughness question,
// the chemical read again without its limits.
TEST(CaseinPass, WeatherChangeOfAGasGoesStraightToDispout) {
  CaseinRun run(join({"1", "Y", "12-20-1992", "1200", "", "1", "2"}, join(metric_clear_weather(), {"5"})));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  const std::size_t first_prompts = run.con.prompts().size();
  CaseRecord& r = run.record();
  r.change_mode = 1;
  for (const char* a : {"", "25", "90", "4", "", "0", "", "", ""}) run.con.add_answer(a);
  EXPECT_EQ(run.run(), StageId::Dispout);

  std::vector<std::string> second(run.con.prompts().begin() + static_cast<long>(first_prompts),
                                  run.con.prompts().end());
  for (const std::string& p : second) {
    EXPECT_EQ(p.find("ENTER STATION NUMBER"), std::string::npos) << p;
    EXPECT_EQ(p.find("ENTER TYPE OF SPILL"), std::string::npos) << p;
    EXPECT_EQ(p.find("ROUGHNESS LENGTH"), std::string::npos) << p;
    EXPECT_EQ(p.find("IS THE GROUND SNOW"), std::string::npos) << p;  // 25 C
  }
  EXPECT_EQ(run.count_shown("THE CURRENT DATE AND TIME ARE <12-20-1992> AND <1200>"), 1);
  EXPECT_EQ(r.air_temp_c, 25.0f);
  EXPECT_EQ(r.wind_speed, 4.0f);
  EXPECT_EQ(r.spill_roughness, 5.0f);
  const std::vector<std::string> report = run.report();
  EXPECT_EQ(count_lines(report, "CHLORINE GAS"), 2);
  EXPECT_EQ(count_lines(report, " TIME WEIGHTED AVERAGE (TWA) IS .5 PPM ( 1.5 MG M-3)"), 1);
  EXPECT_EQ(count_lines(report, "DATE: 12-20-1992"), 2);
  EXPECT_EQ(count_lines(report, "TIME: 1200 LST"), 2);
  EXPECT_EQ(count_lines(report, "TEMPERATURE = 25 C"), 1);
  EXPECT_NEAR(r.ppm_per_mg_m3, litres_per_mole(298.16, r.pressure_mb) / 70.9, 1e-4);
}

TEST(CaseinPass, WeatherChangeOfALiquidPassesThroughSourceqWithNewEstimates) {
  CaseinRun run(join({"1", "", "1", "1"}, join(metric_clear_weather(), {""})));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  CaseRecord& r = run.record();
  r.change_mode = 1;
  for (const char* a : {"", "25", "90", "4", "", "0", "", "", ""}) run.con.add_answer(a);
  EXPECT_EQ(run.run(), StageId::Sourceq);
  EXPECT_EQ(run.con.answers_left(), 0u);
  // Antoine at the new temperature: 10^(7 - 1000 / 255) mm Hg.
  EXPECT_NEAR(r.vapor_pressure_atm, std::pow(10.0, 7 - 1000.0 / 255) / 760, 1e-4);
}

TEST(CaseinPass, WeatherChangeBackedUpFromTheDateListsTheStations) {
  CaseinRun run(join({"1", "", "1", "1"}, join(metric_clear_weather(), {""})));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  CaseRecord& r = run.record();
  r.change_mode = 1;
  const std::size_t first_prompts = run.con.prompts().size();
  for (const char* a : {"999", "2", "", "50", "180", "6", "", "0", "", "", "", ""}) run.con.add_answer(a);
  EXPECT_EQ(run.run(), StageId::Sourceq);
  EXPECT_EQ(run.con.answers_left(), 0u);
  EXPECT_EQ(run.count_shown(" 3 SIGMA SITE"), 2);
  EXPECT_EQ(r.station_name, "ENGLISH YARD");
  EXPECT_NEAR(r.wind_height, 33 * 0.3048, 1e-4);  // the new station's feet, converted once
  EXPECT_EQ(run.count_shown("THE CURRENT DATE AND TIME ARE <06-15-1992> AND <1430>"), 3);
  for (auto p = run.con.prompts().begin() + static_cast<long>(first_prompts); p != run.con.prompts().end(); ++p) {
    EXPECT_EQ(p->find("ENTER TYPE OF SPILL"), std::string::npos) << *p;
    EXPECT_EQ(p->find("ROUGHNESS LENGTH"), std::string::npos) << *p;
  }
  const std::vector<std::string> report = run.report();
  EXPECT_TRUE(has_line(report, "ENGLISH YARD"));
  EXPECT_EQ(count_lines(report, "ANTOINE LIQUID"), 2);
}

// The clock is UTC, and the current date and time are shown and taken in
// the station's local standard time: at a harbour 10 hours east of
// Greenwich, 23:17 UTC is 09:17 the next morning (the computer's 23:17 was
// taken as a night there).
TEST(CaseinPass, CurrentDateAndTimeAreTheStationsLocalStandardTime) {
  CaseinRun run(join({"1", "", "1", "1"}, join(metric_clear_weather(), {""})));
  StationRecord harbour{1, "HARBOUR", 1, 1, 0, -33.86f, -151.2f, 10, 10, -10, 5};
  run.dir.write("SD.DAT", testing::station_file({harbour, testing::english_yard()}));
  run.session.settings.fixed_clock = "06-15-1992 23:17:00";
  EXPECT_EQ(run.run(), StageId::Sourceq);
  EXPECT_TRUE(run.shows("THE CURRENT DATE AND TIME ARE <06-16-1992> AND <0917>"));
  EXPECT_EQ(run.record().release_date, "06-16-1992");
  EXPECT_EQ(run.record().release_time, "0917");
  EXPECT_TRUE(run.shows("DAYTIME RELEASE"));
  const std::vector<std::string> report = run.report();
  EXPECT_TRUE(has_line(report, "DATE: 06-16-1992"));
  EXPECT_TRUE(has_line(report, "TIME: 0917 LST"));
  EXPECT_FALSE(has_line(report, "NIGHTTIME SPILL"));
}

TEST(CaseinPass, WeatherChangeOfAStackCaseLeavesTheLastCasesChemicalAlone) {
  // A liquid case, then a stack case in the same run: the stack never chose
  // a chemical, so the record still names the liquid's.  Its weather change
  // must not read that chemical back into the stack case.
  CaseinRun run(join({"1", "", "1", "1"}, join(metric_clear_weather(), {""})));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  CaseRecord& r = run.record();
  r.change_mode = 0;
  r.molecular_weight = 0;
  r.mw_unknown = 0;
  for (const std::string& a : join({"1", "", "3"}, metric_clear_weather())) run.con.add_answer(a);
  EXPECT_EQ(run.run(), StageId::Stackq);
  ASSERT_EQ(r.chemical_number, 1.0f);
  r.mw_unknown = 1;  // the stack stage was told the weight is unknown
  r.change_mode = 1;
  const std::size_t shown_before = run.con.transcript().size();
  for (const char* a : {"", "25", "90", "4", "", "0", "", "", ""}) run.con.add_answer(a);
  EXPECT_EQ(run.run(), StageId::Stackq);
  EXPECT_EQ(run.con.answers_left(), 0u);
  EXPECT_EQ(run.con.transcript().find("CHEMICAL = ", shown_before), std::string::npos);
  EXPECT_EQ(r.mw_unknown, 1.0f);
  EXPECT_EQ(r.molecular_weight, 0.0f);
  EXPECT_EQ(r.air_temp_c, 25.0f);
  EXPECT_EQ(r.spill_roughness, 3.0f);
  EXPECT_EQ(count_lines(run.report(), "ANTOINE LIQUID"), 1);  // the first case only
}

TEST(CaseinPass, WeatherChangeOfAChemicalNotOnTheListSkipsTheChemical) {
  CaseinRun run(join(join({"1", "", "1", "", "MYSTERY", "Y", "17", "V", ""}, metric_clear_weather()), {""}));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  run.record().change_mode = 1;
  for (const char* a : {"", "25", "90", "4", "", "0", "", "", ""}) run.con.add_answer(a);
  EXPECT_EQ(run.run(), StageId::Dispout);  // a vapour: gas at any temperature
  EXPECT_EQ(run.record().chemical_name, "MYSTERY");
  EXPECT_EQ(run.record().molecular_weight, 17.0f);
  EXPECT_EQ(count_lines(run.report(), "CHEMICAL = MYSTERY"), 1);
}

}  // namespace
}  // namespace korva
