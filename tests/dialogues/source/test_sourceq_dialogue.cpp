// Scripted passes of the source stage: rates and amounts in the operator's
// units, the still-leaking question, the default pool area, the empirical
// model, the instantaneous puff, the back-ups, and the record and report
// lines handed on.
#include <gtest/gtest.h>

#include <cmath>

#include "model/files/number_format.h"
#include "model/files/units.h"
#include "model/physics/evaporation.h"
#include "dialogues/source/source_run.h"

namespace korva {
namespace {

using testing::SourceRun;
using Lines = std::vector<std::string>;

// Empirical evaporation worked from its definition (g/min).
double empirical_rate(double wind, double area, double pool_c, double vp_atm, double mw) {
  const double factor = pool_c < 0 ? 1 : 1 + 0.0043 * pool_c * pool_c;
  return std::pow(wind, 0.75) * area * factor * (vp_atm * mw / 0.6771108) * 0.08 * 1000 / 60;
}

TEST(SourceqLiquid, StillLeakingInGallonsPerMinuteWithTheDefaultArea) {
  // 4.6 rounds to 5 and is refused; 2.4 rounds to 2, gallons.
  SourceRun run({"", "4.6", "2.4", "100", "", "", ""});
  EXPECT_EQ(run.run(), StageId::Dispout);
  const CaseRecord& r = run.record();
  const double spill = 100 * 0.8 * 3785.41;
  const double area = spill * 10 / 0.8 * 0.0001;  // ten minutes of leak, 1 cm deep
  const double rate = empirical_rate(3, area, 20, 0.03, 92.14);
  EXPECT_EQ(r.rate_units, 2.0f);
  EXPECT_NEAR(r.spill_rate, spill, 1e-5 * spill);
  EXPECT_NEAR(r.total_release_mass, spill * 10, 1e-5 * spill * 10);
  EXPECT_NEAR(r.spill_area, area, 1e-4 * area);
  EXPECT_NEAR(r.source_diameter, std::sqrt(area), 1e-4);
  EXPECT_NEAR(r.emission_rate, rate, 1e-4 * rate);
  EXPECT_EQ(r.release_duration, kStillLeaking);
  EXPECT_EQ(r.release_height, 0.0f);
  EXPECT_EQ(run.console.beeps(), 1);
  const std::string shown = format_number(static_cast<float>(std::floor(rate * 0.22046) / 100));
  EXPECT_EQ(run.report(), (Lines{"THIS IS A LIQUID RELEASE", "SPILL RATE IS 100 GAL/MIN", "CHEMICAL IS STILL LEAKING",
                                 "AREA OF SPILL IS 378 SQ M", "POOL TEMPERATURE IS  20 C",
                                 "EVAPORATION RATE IS" + shown + "LBS/MIN"}));
  EXPECT_TRUE(run.screen_has("DEFAULT SPILL AREA IS 378 SQ M"));
  EXPECT_TRUE(run.screen_has("MODEL ASSUMES POOL TEMP = AIR TEMP"));
  EXPECT_FALSE(run.screen_has("TOTAL AMOUNT SPILLED"));
  EXPECT_FALSE(run.screen_has("WILL EVAPORATE"));
  EXPECT_EQ(run.asked("SPILL RATE THROUGH RUPTURE(GAL/MIN)? "), 1);
  EXPECT_TRUE(run.console.pauses().empty());
}

TEST(SourceqLiquid, FiniteSpillWhoseEvaporationExceedsTheSpillRate) {
  // 1 kg/min for 29.6 minutes onto 1000 m2 at a known 10 C: the pool could
  // evaporate far more than is poured in, so it hands on the spill rate.
  SourceRun run({"Y", "3", "0", "-1", "1", "N", "0", "29.6", "1000", "Y", "10"});
  EXPECT_EQ(run.run(), StageId::Dispout);
  const CaseRecord& r = run.record();
  EXPECT_EQ(run.console.beeps(), 3);  // rate 0, rate -1, duration 0
  EXPECT_EQ(r.spill_rate, 1000.0f);
  EXPECT_EQ(r.emission_rate, 1000.0f);
  EXPECT_NEAR(r.total_release_mass, 29600, 0.01);
  EXPECT_NEAR(r.release_duration, 29.6, 1e-4);  // the time to evaporate is the spill's
  EXPECT_EQ(r.spill_area, 1000.0f);
  EXPECT_EQ(run.report(),
            (Lines{"THIS IS A LIQUID RELEASE", "SPILL RATE IS 1 KG/MIN", "ELAPSED TIME OF SPILL IS 30 MIN",
                   "TOTAL AMOUNT SPILLED IS 29 KG", "AREA OF SPILL IS 1000 SQ M", "POOL TEMPERATURE IS  10 C",
                   "EVAPORATION RATE IS 1 KG/MIN", "THE CHEMICAL WILL EVAPORATE IN 29.6 MIN"}));
  EXPECT_TRUE(run.screen_has("TOTAL AMOUNT SPILLED IS 29 KG"));
  EXPECT_TRUE(run.screen_has("DEFAULT SPILL AREA IS 3 SQ M"));
  EXPECT_EQ(run.asked("ENTER POOL TEMP(C)? "), 1);
}

TEST(SourceqLiquid, CubicMetresPerMinuteTakeTheThousandTwice) {
  // The rate is multiplied by the density, 1000 and 1000 again in single
  // precision: 0.45 m3/min of density 0.8 is 359999.97 g/min, not 360000,
  // and one minute of it is shown as 359 KG.
  SourceRun run({"", "4", "0.45", "N", "1", "", ""});
  EXPECT_EQ(run.run(), StageId::Dispout);
  volatile float grams = 0.45f * 0.8f;
  grams = grams * 1000.0f;
  grams = grams * 1000.0f;
  EXPECT_EQ(run.record().spill_rate, grams);
  const Lines report = run.report();
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(Lines(report.begin() + 1, report.begin() + 4),
            (Lines{"SPILL RATE IS .45 M3/MIN", "ELAPSED TIME OF SPILL IS 1 MIN", "TOTAL AMOUNT SPILLED IS 359 KG"}));
}

TEST(SourceqLiquid, EveryBackUpReturnsToItsStep) {
  SourceRun run({"",            // source known
                 "999", "",     // units menu: back to the entry, source question again
                 "2", "999",    // spill rate: back to the liquid line and the menu
                 "2", "100",    //
                 "N", "999",    // duration: back to the still-leaking question
                 "N", "10",     //
                 "999",         // spill area: back to the still-leaking question
                 "", "", ""});  // still leaking, default area, pool at air temperature
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("ENTER UNITS FOR SPILL RATE "), 3);
  EXPECT_EQ(run.asked("IS CHEMICAL STILL LEAKING(Y/N)? <Y>"), 3);
  EXPECT_EQ(run.asked("ENTER SPILL AREA IN SQ M"), 2);
  const std::string screen = run.console.transcript();
  std::size_t questions = 0;
  for (std::size_t at = screen.find("IS INFORMATION ON SOURCE STRENGTH"); at != std::string::npos;
       at = screen.find("IS INFORMATION ON SOURCE STRENGTH", at + 1))
    ++questions;
  EXPECT_EQ(questions, 2u);
  const Lines report = run.report();
  ASSERT_GE(report.size(), 7u);
  EXPECT_EQ(Lines(report.begin(), report.begin() + 7),
            (Lines{"THIS IS A LIQUID RELEASE", "THIS IS A LIQUID RELEASE", "THIS IS A LIQUID RELEASE",
                   "SPILL RATE IS 100 GAL/MIN", "ELAPSED TIME OF SPILL IS 10 MIN", "TOTAL AMOUNT SPILLED IS 6676 LBS",
                   "CHEMICAL IS STILL LEAKING"}));
  // The area is worked from ten minutes of leak once it is still leaking.
  EXPECT_EQ(run.record().release_duration, kStillLeaking);
  EXPECT_NEAR(run.record().total_release_mass, 10 * 100 * 0.8 * 3785.41, 1.0);
}

TEST(SourceqLiquid, EnglishStationPoolInSquareFeetAndFahrenheit) {
  // An instantaneous 5 kg spill: the English default area is 5.38 square
  // feet with no lower limit, shown and reported cut to 5.
  SourceRun run({"", "3", "5", "", "Y", "50"});
  run.record().station_units = 2;
  run.record().release_type = 2;
  run.record().liquid_density = 1;
  EXPECT_EQ(run.run(), StageId::Dispout);
  const CaseRecord& r = run.record();
  const double area = 5000 * 0.001076 * 0.09290304;
  EXPECT_NEAR(r.spill_area, area, 1e-4 * area);
  EXPECT_TRUE(run.screen_has("DEFAULT SPILL AREA IS 5 SQ FT"));
  const double rate = empirical_rate(3, area, 10, 0.03, 92.14);
  EXPECT_NEAR(r.emission_rate, rate, 1e-4 * rate);
  const double minutes = 5000 / rate;
  EXPECT_NEAR(r.release_duration, minutes, 1e-4 * minutes);
  const Lines report = run.report();
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[1], "TOTAL AMOUNT SPILLED IS 5 KG");
  EXPECT_EQ(report[2], "AREA OF SPILL IS 5 SQ FT");
  EXPECT_EQ(report[3], "POOL TEMPERATURE IS  50 F");
  EXPECT_EQ(report[5], "THE CHEMICAL WILL EVAPORATE IN" +
                           format_number(static_cast<float>(std::floor(minutes * 10) / 10)) + "MIN");
  EXPECT_EQ(run.asked("ENTER POOL TEMP(F)? "), 1);
}

// The pool temperature in F as typed, or as the air's was typed when the
// model takes the air temperature: 0 F went to Celsius and back as
// "-.000003814697 F".
TEST(SourceqLiquid, EnglishPoolTemperatureIsReportedAsTyped) {
  struct Case {
    std::vector<std::string> pool_answers;
    float air_typed_f;
    const char* reported;
  };
  const Case cases[] = {
      {{"Y", "0"}, 68, "POOL TEMPERATURE IS  0 F"},
      {{"Y", "1"}, 68, "POOL TEMPERATURE IS  1 F"},
      {{"N"}, 0, "POOL TEMPERATURE IS  0 F"},
      {{""}, 10, "POOL TEMPERATURE IS  10 F"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> answers = {"", "3", "5", ""};
    answers.insert(answers.end(), c.pool_answers.begin(), c.pool_answers.end());
    SourceRun run(answers);
    CaseRecord& r = run.record();
    r.station_units = 2;
    r.release_type = 2;
    r.liquid_density = 1;
    r.air_temp_typed = c.air_typed_f;
    r.air_temp_c = units::fahrenheit_to_celsius(c.air_typed_f);
    r.air_temp_k = units::celsius_to_kelvin(r.air_temp_c);
    EXPECT_EQ(run.run(), StageId::Dispout) << c.reported;
    const Lines report = run.report();
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[3], c.reported);
  }
}

TEST(SourceqLiquid, NoEvaporationGivesALastingPoolNotAnInfiniteTime) {
  // No wind: the empirical model gives 0, so there is no time to evaporate.
  SourceRun run({"", "3", "2", "N", "10", "", ""});
  run.record().wind_speed_10m = 0;
  EXPECT_EQ(run.run(), StageId::Dispout);
  const CaseRecord& r = run.record();
  EXPECT_EQ(r.emission_rate, 0.0f);
  EXPECT_EQ(r.release_duration, kStillLeaking);
  const Lines report = run.report();
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report[report.size() - 2], "EVAPORATION RATE IS 0 KG/MIN");
  EXPECT_EQ(report.back(), "THE CHEMICAL WILL NOT EVAPORATE UNDER THESE CONDITIONS");
}

TEST(SourceqLiquid, FlatPlateModelKeepsItsWorkingValuesAndClearsTheScreen) {
  // Both molecular parameters known: mass transfer from a flat plate, no
  // question.  1 kg/min still leaking gives a 1.25 m2 default pool.
  SourceRun run({"", "3", "1", "", ""});
  CaseRecord& r = run.record();
  r.molecular_interaction_energy = 377;
  r.molecular_diameter = 5.93f;
  EXPECT_EQ(run.run(), StageId::Dispout);
  FlatPlateInput in;
  in.air_temp_k = r.air_temp_k;
  in.pressure_mb = r.pressure_mb;
  in.molecular_weight = r.molecular_weight;
  in.molecular_interaction_energy = 377;
  in.molecular_diameter = 5.93f;
  in.air_kinematic_viscosity = r.air_kinematic_viscosity;
  in.wind_speed_10m = r.wind_speed_10m;
  in.area_m2 = 1.25f;
  in.source_diameter = std::sqrt(1.25f);
  in.vapor_density = r.vapor_density;
  const FlatPlateResult plate = flat_plate_evaporation(in);
  EXPECT_NEAR(r.pool_reynolds_number, 3 * std::sqrt(1.25) / 0.15 * 10000, 1.0);
  EXPECT_FLOAT_EQ(r.mass_transfer_coefficient, plate.mass_transfer_coefficient);
  ASSERT_LT(plate.evaporation_rate, 1000);
  EXPECT_FLOAT_EQ(r.emission_rate, plate.evaporation_rate);
  EXPECT_EQ(run.asked("DO YOU KNOW POOL TEMPERATURE"), 0);
  // The result stands alone on the cleared screen.
  EXPECT_EQ(run.console.row_text(1).substr(0, 19), "EVAPORATION RATE IS");
  EXPECT_EQ(run.report().back(),
            "EVAPORATION RATE IS" + format_number(evaporation_rate_shown_kilograms(plate.evaporation_rate)) + "KG/MIN");
}

TEST(SourceqLiquid, UndefinedFiguresFromBadChemicalDataNeverReachTheRecord) {
  // A negative interaction energy has no collision integral: the rate is
  // not a number, so the pool hands on the spill rate it is fed.
  SourceRun run({"", "3", "1", "", ""});
  CaseRecord& r = run.record();
  r.molecular_interaction_energy = -5;
  r.molecular_diameter = 5.93f;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.emission_rate, 1000.0f);
  EXPECT_TRUE(std::isfinite(r.pool_reynolds_number));
  EXPECT_EQ(r.mass_transfer_coefficient, 0.0f);
  EXPECT_EQ(run.report().back(), "EVAPORATION RATE IS 1 KG/MIN");
}

TEST(SourceqLiquid, UnknownChemicalDeclaredLiquidSkipsTheEvaporation) {
  // Boiling point 999 and no vapour pressure: no liquid line, and the spill
  // itself is the source.
  SourceRun run({"", "3", "5", ""});
  CaseRecord& r = run.record();
  r.chemical_number = 0;
  r.chemical_name = "UNKNOWN";
  r.boiling_point_k = 999;
  r.vapor_pressure_atm = 0;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.emission_rate, 5000.0f);
  EXPECT_EQ(r.source_diameter, 1.0f);
  EXPECT_EQ(r.release_duration, kStillLeaking);
  EXPECT_EQ(run.report(), (Lines{"SPILL RATE IS 5 KG/MIN", "CHEMICAL IS STILL LEAKING"}));
  EXPECT_EQ(run.asked("ENTER SPILL AREA"), 0);
}

TEST(SourceqLiquid, UnknownChemicalDeclaredLiquidSpilledAtOnceIsAPuff) {
  SourceRun run({"", "0", "3", "-2", "2"});
  CaseRecord& r = run.record();
  r.release_type = 2;
  r.chemical_number = 0;
  r.chemical_name = "UNKNOWN";
  r.boiling_point_k = 999;
  r.vapor_pressure_atm = 0;
  r.vapor_density = 0.001f;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.console.beeps(), 2);  // menu 0, amount -2
  EXPECT_EQ(r.total_release_mass, 2000.0f);
  EXPECT_NEAR(r.source_diameter, 2 * std::cbrt(2 / 3.141593), 1e-5);  // 2 m3 of vapour
  EXPECT_EQ(r.release_duration, kInstantaneous);
  EXPECT_EQ(r.spill_rate, 8000.0f);
  EXPECT_EQ(r.emission_rate, 8000.0f);
  EXPECT_EQ(run.report(), (Lines{"TOTAL AMOUNT SPILLED IS 2 KG"}));
}

TEST(SourceqGas, InstantaneousReleaseInPounds) {
  SourceRun run({"", "0", "3", "1", "-5", "100.7"});
  CaseRecord& r = run.record();
  r.release_type = 2;
  r.boiling_point_k = 239.1f;
  r.vapor_density = 0.0029f;
  r.spill_area = 40;  // an earlier case's pool
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.spill_area, 0.0f);
  EXPECT_EQ(run.console.beeps(), 2);  // menu 3; a negative amount has no puff size
  const double grams = 100.7 * 453.597;
  const double volume = grams / (1e6 * 0.0029);
  EXPECT_NEAR(r.total_release_mass, grams, 1e-5 * grams);
  EXPECT_NEAR(r.source_diameter, 2 * std::cbrt(volume / 3.141593), 1e-4);
  EXPECT_EQ(r.release_duration, kInstantaneous);
  EXPECT_NEAR(r.emission_rate, grams / 0.25, 1e-5 * grams / 0.25);
  EXPECT_EQ(r.spill_rate, r.emission_rate);
  EXPECT_EQ(r.release_height, 0.0f);
  EXPECT_EQ(r.rate_units, 1.0f);
  EXPECT_EQ(run.report(),
            (Lines{"THIS IS A GAS RELEASE", "SPILL IS AT GROUND LEVEL", "TOTAL AMOUNT RELEASED IS 100 LBS"}));
  EXPECT_EQ(run.asked("TOTAL AMOUNT RELEASED IN LBS? "), 2);
}

TEST(SourceqGas, BackUpsOfTheInstantaneousRelease) {
  SourceRun run({"", "999", "",  // leak height: back to the entry
                 "2", "999",     // amount units: back to the leak height
                 "3", "1",
                 "999",  // amount: back to its units menu
                 "2", "4"});
  CaseRecord& r = run.record();
  r.release_type = 2;
  r.boiling_point_k = 239.1f;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("HEIGHT OF LEAK ABOVE GROUND(M)? "), 3);
  EXPECT_EQ(run.asked("ENTER UNITS FOR SPILL AMOUNT "), 3);
  EXPECT_EQ(run.asked("TOTAL AMOUNT RELEASED IN LBS? "), 1);
  EXPECT_EQ(run.asked("TOTAL AMOUNT RELEASED IN KG? "), 1);
  EXPECT_EQ(r.release_height, 3.0f);
  EXPECT_EQ(r.total_release_mass, 4000.0f);
  EXPECT_EQ(run.report(), (Lines{"THIS IS A GAS RELEASE", "THIS IS A GAS RELEASE", "HEIGHT OF LEAK ABOVE GROUND IS 2 M",
                                 "HEIGHT OF LEAK ABOVE GROUND IS 3 M", "TOTAL AMOUNT RELEASED IS 4 KG"}));
}

TEST(SourceqLiquid, BackUpsOfTheSpilledAmount) {
  SourceRun run({"", "999", "",  // amount units: back to the entry
                 "3", "999",     // amount: back to its units menu
                 "3", "5",
                 "999",  // spill area: back to the amount units menu
                 "1", "11", "", ""});
  run.record().release_type = 2;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("ENTER UNITS FOR SPILL AMOUNT "), 4);
  EXPECT_EQ(run.asked("TOTAL AMOUNT SPILLED IN KG? "), 2);
  EXPECT_EQ(run.asked("TOTAL AMOUNT SPILLED IN LBS? "), 1);
  EXPECT_EQ(run.asked("ENTER SPILL AREA IN SQ M"), 2);
  EXPECT_NEAR(run.record().total_release_mass, 11 * 453.597, 0.01);
  const Lines report = run.report();
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(Lines(report.begin(), report.begin() + 4),
            (Lines{"THIS IS A LIQUID RELEASE", "THIS IS A LIQUID RELEASE", "TOTAL AMOUNT SPILLED IS 5 KG",
                   "TOTAL AMOUNT SPILLED IS 11 LBS"}));
}

TEST(SourceqGas, AmountOfZeroIsAPuffOfNothingAndKilogramsStoreThree) {
  SourceRun run({"", "0", "2", "0"});
  CaseRecord& r = run.record();
  r.release_type = 2;
  r.boiling_point_k = 239.1f;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.rate_units, 3.0f);
  EXPECT_EQ(r.source_diameter, 0.0f);
  EXPECT_EQ(r.emission_rate, 0.0f);
  EXPECT_EQ(run.report().back(), "TOTAL AMOUNT RELEASED IS 0 KG");
}

TEST(SourceqGas, LeakAtAHeightInFeet) {
  SourceRun run({"",            // source known
                 "-3", "30",    // a negative height is refused with a message
                 "1.5",         // 1.5 is accepted and means pounds
                 "999", "1.5",  // rate: back to the units menu
                 "3.33",        //
                 "999", "1.5",  // still leaking: back to the units menu
                 "3.33", "N", "2.5"});
  CaseRecord& r = run.record();
  r.station_units = 2;
  r.boiling_point_k = 239.1f;
  r.chemical_number = 0;  // an unknown vapour: no gas line
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_NEAR(r.release_height, 30 * 0.3048, 1e-5);
  const double rate = 3.33 * 0.453597 * 1000;
  EXPECT_EQ(r.rate_units, 1.0f);
  EXPECT_NEAR(r.spill_rate, rate, 1e-5 * rate);
  EXPECT_EQ(r.emission_rate, r.spill_rate);
  EXPECT_EQ(r.release_duration, 2.5f);  // reported as 3, kept as 2.5
  EXPECT_EQ(r.source_diameter, 1.0f);
  EXPECT_NEAR(r.total_release_mass, 2.5 * rate, 1e-5 * 2.5 * rate);
  // 8.325 pounds in all, cut to one decimal.
  EXPECT_EQ(run.report(), (Lines{"HEIGHT OF LEAK ABOVE GROUND IS 30 FT", "EMISSION RATE IS 3.33 LB/MIN",
                                 "EMISSION RATE IS 3.33 LB/MIN", "ELAPSED TIME OF SPILL IS 3 MIN",
                                 "TOTAL AMOUNT SPILLED IS 8.3 LBS"}));
  EXPECT_TRUE(run.screen_has("NEGATIVE HEIGHTS NOT ACCEPTABLE"));
  EXPECT_EQ(run.console.beeps(), 1);
  EXPECT_EQ(run.asked("HEIGHT OF LEAK ABOVE GROUND(FT)? "), 2);
  EXPECT_EQ(run.asked("ENTER UNITS FOR EMISSION RATE "), 3);
  EXPECT_EQ(run.asked("EMISSION RATE THROUGH RUPTURE(LB/MIN)? "), 3);
  EXPECT_FALSE(run.screen_has("AREA"));
}

TEST(SourceqGas, KilogramsStoreThreeAndTotalsShowKilograms) {
  SourceRun run({"", "0", "3", "2", "12.7", "N", "1"});
  run.record().boiling_point_k = 239.1f;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.record().rate_units, 3.0f);
  EXPECT_EQ(run.console.beeps(), 1);  // 3 is not on the menu
  EXPECT_EQ(run.report(), (Lines{"THIS IS A GAS RELEASE", "SPILL IS AT GROUND LEVEL", "EMISSION RATE IS 12.7 KG/MIN",
                                 "ELAPSED TIME OF SPILL IS 1 MIN", "TOTAL AMOUNT SPILLED IS 12 KG"}));
}

TEST(SourceqChangeMode, SourceChangeSkipsOnlyTheFirstQuestion) {
  SourceRun run({"3"});
  run.record().change_mode = 2;
  EXPECT_THROW(run.run(), EndOfInput);  // stops at the spill rate
  EXPECT_FALSE(run.screen_has("IS INFORMATION ON SOURCE STRENGTH"));
  EXPECT_EQ(run.asked("ENTER UNITS FOR SPILL RATE "), 1);
  EXPECT_EQ(run.asked("SPILL RATE THROUGH RUPTURE(KG/MIN)? "), 1);
}

TEST(SourceqChangeMode, SourceChangeOfASpillKeepsTheNewAmount) {
  // The earlier pass's evaporation time was cut to 10000; the new amount
  // is a spill, not a leak: its area and its time come from that amount.
  SourceRun run({"3", "50", "", ""});
  CaseRecord& r = run.record();
  r.change_mode = 2;
  r.release_type = 2;
  r.release_duration = kStillLeaking;
  r.spill_rate = 0;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.total_release_mass, 50000.0f);
  const double area = 50000 / 0.8 * 0.0001;
  EXPECT_NEAR(r.spill_area, area, 1e-4 * area);
  const double rate = empirical_rate(3, area, 20, 0.03, 92.14);
  EXPECT_NEAR(r.release_duration, 50000 / rate, 1e-4 * 50000 / rate);
  EXPECT_TRUE(run.screen_has("THE CHEMICAL WILL EVAPORATE IN"));
}

TEST(SourceqChangeMode, WeatherChangeRecomputesTheSamePool) {
  // The first pass left 5 kg/min for 30 minutes on 50 m2; the weather
  // change keeps all of that and only the model's question is asked.
  SourceRun run({""});
  CaseRecord& r = run.record();
  r.change_mode = 1;
  r.rate_units = 3;
  r.spill_rate = 5000;
  r.release_duration = 30;
  r.total_release_mass = 150000;
  r.spill_area = 50;
  r.source_diameter = std::sqrt(50.0f);
  r.wind_speed_10m = 2;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.console.prompts().size(), 1u);
  EXPECT_EQ(r.spill_area, 50.0f);
  const double rate = empirical_rate(2, 50, 20, 0.03, 92.14);
  EXPECT_NEAR(r.emission_rate, rate, 1e-4 * rate);
  EXPECT_NEAR(r.release_duration, 150000 / rate, 1e-4 * 150000 / rate);
  EXPECT_EQ(run.console.pauses(), std::vector<int>{15000});
  EXPECT_TRUE(run.screen_has("THE CHEMICAL WILL EVAPORATE IN"));
}

TEST(SourceqChangeMode, PoolQuestionBacksUpToTheAreaEvenOnAWeatherChange) {
  // 999 at the pool question asks the area again; 999 at the pool
  // temperature asks the pool question again.
  SourceRun run({"999", "20", "Y", "999", "", ""});
  CaseRecord& r = run.record();
  r.change_mode = 1;
  r.rate_units = 3;
  r.spill_rate = 5000;
  r.release_duration = kStillLeaking;
  r.spill_area = 50;
  r.source_diameter = std::sqrt(50.0f);
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("ENTER SPILL AREA IN SQ M, OR PRESS <ENTER> FOR DEFAULT AREA "), 1);
  EXPECT_EQ(run.asked("DO YOU KNOW POOL TEMPERATURE (Y/N)? <N>"), 3);
  EXPECT_EQ(run.asked("ENTER POOL TEMP(C)? "), 1);
  EXPECT_EQ(r.spill_area, 20.0f);
  EXPECT_NEAR(r.total_release_mass, 50000, 0.01);  // ten minutes of the leak
  // Still leaking: no evaporation time and no pause.
  EXPECT_TRUE(run.console.pauses().empty());
  EXPECT_EQ(r.release_duration, kStillLeaking);
}

TEST(SourceqChangeMode, WeatherChangeAsksAGasAtItsBoilingPointInFull) {
  SourceRun run({"5"});
  CaseRecord& r = run.record();
  r.change_mode = 1;
  r.boiling_point_k = r.air_temp_k;
  EXPECT_THROW(run.run(), EndOfInput);
  ASSERT_EQ(run.console.prompts().size(), 2u);
  EXPECT_EQ(run.console.prompts()[0], "HEIGHT OF LEAK ABOVE GROUND(M)? ");
  EXPECT_EQ(run.report(), (Lines{"THIS IS A GAS RELEASE", "HEIGHT OF LEAK ABOVE GROUND IS 5 M"}));
}

TEST(SourceqChangeMode, WeatherChangeKeepsTheSpillOfALiquidWithNothingToEvaporate) {
  // An unknown chemical declared liquid has no vapour pressure: its first
  // pass handed on the spill itself.  A weather change must do the same,
  // not run a pool model that can only give 0 (an earlier case left a pool
  // area in the record).
  struct Case {
    float release_type;
    float emission_rate, source_diameter, release_duration;
  };
  const float puff = static_cast<float>(2 * std::cbrt(2 / 3.141593));  // 2 m3 of vapour
  const Case cases[] = {{1, 5000, 1, kStillLeaking}, {2, 8000, puff, kInstantaneous}};
  for (const Case& c : cases) {
    SourceRun run({"", "", ""});
    CaseRecord& r = run.record();
    r.change_mode = 1;
    r.release_type = c.release_type;
    r.chemical_number = 0;
    r.chemical_name = "UNKNOWN";
    r.boiling_point_k = 999;
    r.vapor_pressure_atm = 0;
    r.vapor_density = 0.001f;
    r.rate_units = 3;
    r.spill_rate = 5000;
    r.release_duration = c.release_type == 1 ? kStillLeaking : kInstantaneous;
    r.total_release_mass = 2000;
    r.spill_area = 40;
    EXPECT_EQ(run.run(), StageId::Dispout) << c.release_type;
    EXPECT_TRUE(run.console.prompts().empty()) << c.release_type;
    EXPECT_EQ(r.emission_rate, c.emission_rate) << c.release_type;
    EXPECT_NEAR(r.source_diameter, c.source_diameter, 1e-5) << c.release_type;
    EXPECT_EQ(r.release_duration, c.release_duration) << c.release_type;
    EXPECT_EQ(run.report(), Lines{}) << c.release_type;
  }
}

TEST(SourceqChangeMode, APoolOfAnEarlierCaseIsNeverKeptForANewOne) {
  // The earlier case left a 40 m2 pool in the record.  This case leaks a
  // gas; the weather then turns it into a liquid: there is no pool of this
  // case to keep, so the area is asked.
  SourceRun run({"", "0", "2", "5", "", "", "", ""});
  CaseRecord& r = run.record();
  r.spill_area = 40;
  r.boiling_point_k = 290;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.emission_rate, 5000.0f);
  r.change_mode = 1;
  r.air_temp_k = 283.16f;
  r.air_temp_c = 10;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("ENTER SPILL AREA IN SQ M, OR PRESS <ENTER> FOR DEFAULT AREA "), 1);
  // Ten minutes of the 5 kg/min leak of density 0.8, 1 cm deep.
  EXPECT_NEAR(r.spill_area, 50000 / 0.8 * 0.0001, 1e-3);
}

TEST(SourceqChangeMode, PoolQuestionBackUpKeepsTheAmountOfASpill) {
  // An instantaneous spill whose evaporation time was cut to 10000: backing
  // up to the area on a weather change works the default area from the
  // amount spilled, never from a spill rate the spill never had.
  SourceRun run({"999", "", ""});
  CaseRecord& r = run.record();
  r.change_mode = 1;
  r.release_type = 2;
  r.rate_units = 3;
  r.spill_rate = 7;  // left by an earlier case
  r.release_duration = kStillLeaking;
  r.total_release_mass = 150000;
  r.spill_area = 50;
  r.source_diameter = std::sqrt(50.0f);
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.total_release_mass, 150000.0f);
  EXPECT_TRUE(run.screen_has("DEFAULT SPILL AREA IS 18 SQ M"));  // 150 kg of density 0.8, 1 cm deep
  EXPECT_NEAR(r.spill_area, 150000 / 0.8 * 0.0001, 1e-3);
}

TEST(SourceqLiquid, EvaporationTimeAboveTenThousandIsShownAndStoredAsTenThousand) {
  // 1000 kg on 1 m2: the pool needs far more than 10000 minutes.
  SourceRun run({"", "3", "1000", "1", ""});
  run.record().release_type = 2;
  EXPECT_EQ(run.run(), StageId::Dispout);
  const double minutes = 1e6 / empirical_rate(3, 1, 20, 0.03, 92.14);
  ASSERT_GT(minutes, 10000);
  EXPECT_EQ(run.record().release_duration, kStillLeaking);
  const Lines report = run.report();
  ASSERT_FALSE(report.empty());
  const std::string label = "THE CHEMICAL WILL EVAPORATE IN";
  ASSERT_EQ(report.back().rfind(label, 0), 0u) << report.back();
  ASSERT_GE(report.back().size(), label.size() + 3);
  const std::string value = report.back().substr(label.size(), report.back().size() - label.size() - 3);
  EXPECT_NEAR(std::stod(value), minutes, 0.2) << report.back();
  EXPECT_EQ(report.back().substr(report.back().size() - 3), "MIN");
}

TEST(SourceqEntry, SourceQuestionScreenAndItsAnswers) {
  // A wrong answer only beeps; the question is not shown again.
  SourceRun run({"YES", "y"});
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_EQ(run.console.beeps(), 1);
  EXPECT_EQ(run.asked("ENTER UNITS FOR SPILL RATE "), 1);
  const std::string screen = run.console.transcript();
  EXPECT_EQ(screen.find("IS INFORMATION ON SOURCE STRENGTH AVAILABLE (Y/N)? <Y>"),
            screen.rfind("IS INFORMATION ON SOURCE STRENGTH AVAILABLE (Y/N)? <Y>"));
  EXPECT_TRUE(run.screen_has("CAUTION-- Enter 'N' only if you have absolutely no"));
  EXPECT_TRUE(run.screen_has("hazard distance, especially for liquid spills."));
}

TEST(SourceqEntry, ColoursAndPlacesOfTheTexts) {
  // Question and menu numbers in the prompt colour, notes and menu texts in
  // the text colour, the refusal in the warning colour.
  SourceRun run({"", "-1", "0", "1"});
  run.record().boiling_point_k = 239.1f;
  EXPECT_THROW(run.run(), EndOfInput);
  struct Expected {
    const char* text;
    int row, column, fg;  // row or column 0: not checked
  };
  const Expected cases[] = {
      {"IS INFORMATION ON SOURCE STRENGTH AVAILABLE (Y/N)? <Y>", 2, 1, 15},
      {"CAUTION-- Enter 'N' only if you have absolutely no", 5, 10, 14},
      {"idea on source strength or amount spilled.", 6, 20, 14},
      {"- Entering 'N' may result in a conservative", 8, 18, 14},
      {"hazard distance, especially for liquid spills.", 9, 20, 14},
      {"THIS IS A GAS RELEASE", 0, 1, 14},
      {"HEIGHT OF LEAK ABOVE GROUND(M)? ", 0, 1, 15},
      {"NEGATIVE HEIGHTS NOT ACCEPTABLE", 0, 1, 12},
      {"   1 ", 0, 1, 15},
      {"- LB/MIN", 0, 6, 14},
      {"ENTER UNITS FOR EMISSION RATE ", 0, 1, 15},
  };
  for (const Expected& e : cases) {
    const auto* placed = run.console.find(e.text);
    ASSERT_NE(placed, nullptr) << e.text;
    if (e.row > 0) {
      EXPECT_EQ(placed->row, e.row) << e.text;
    }
    if (e.column > 0) {
      EXPECT_EQ(placed->column, e.column) << e.text;
    }
    EXPECT_EQ(placed->fg, e.fg) << e.text;
  }
}

TEST(SourceqEntry, ZeroLiquidDensityIsTakenAsOne) {
  SourceRun run({"", "2", "1", ""});
  CaseRecord& r = run.record();
  r.liquid_density = 0;
  r.vapor_pressure_atm = 0;
  r.boiling_point_k = 999;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.liquid_density, 1.0f);
  EXPECT_NEAR(r.emission_rate, 3785.41, 0.01);
}

}  // namespace
}  // namespace korva
