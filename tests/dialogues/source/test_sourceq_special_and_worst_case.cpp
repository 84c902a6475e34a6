// Scripted passes of the source stage through the energy balance of a
// special chemical (EVAP.DAT) and through the worst-case corridor with the
// menu after it.
#include <gtest/gtest.h>

#include <cmath>

#include "model/files/number_format.h"
#include "model/files/evap_file.h"
#include "model/physics/evaporation.h"
#include "model/physics/pool_energy_balance.h"
#include "dialogues/source/source_run.h"

namespace korva {
namespace {

using testing::SourceRun;
using Lines = std::vector<std::string>;

// 1000 kg of hydrazine spilled at once, as CASEIN hands it over.
void hydrazine_spill(CaseRecord& r) {
  r.release_type = 2;
  r.chemical_number = 7;
  r.chemical_name = "HYDRAZINE";
  r.boiling_point_k = 386.7f;  // CASEIN's figure; EVAP.DAT's replaces it
  r.molecular_weight = 32.05f;
  r.vapor_pressure_atm = 0.0138f;
  r.liquid_density = 1.0f;
}

TEST(SourceqSpecialChemical, HydrazineThroughTheEnergyBalance) {
  for (const float route : {2.0f, 1.0f}) {
    SourceRun run({"", "3", "1000", ""});
    run.dir.copy_shipped("EVAP.DAT");
    CaseRecord& r = run.record();
    hydrazine_spill(r);
    r.output_route = route;
    EXPECT_EQ(run.run(), StageId::Dispout);

    const EvapRecord hydrazine = read_evap_file(run.dir.file("EVAP.DAT")).at(1);
    PoolInput in;
    in.spill_area = 100;  // the default: 1000 kg of density 1, 1 cm deep
    in.source_diameter = 10;
    in.total_release_mass = 1e6f;
    in.liquid_density = 1;
    in.air_temp_k = r.air_temp_k;
    in.wind_speed_10m = r.wind_speed_10m;
    in.vertical_stability = r.vertical_stability;
    in.spill_roughness = r.spill_roughness;
    in.solar_radiation = r.solar_radiation;
    in.ground_condition = r.ground_condition;
    const PoolResult pool = pool_energy_balance(hydrazine, in);
    ASSERT_TRUE(pool.settled);

    EXPECT_EQ(r.chemical_name, "HYDRAZINE");
    EXPECT_EQ(r.molecular_weight, hydrazine.molecular_weight);
    EXPECT_EQ(r.boiling_point_k, hydrazine.boiling_point);
    EXPECT_FLOAT_EQ(r.vapor_density, pool.vapor_density);  // now the surface mixture, kg/m3
    EXPECT_NEAR(r.emission_rate, pool.evaporation_rate, 1e-5f * pool.evaporation_rate);
    const float minutes = 1e6f / pool.evaporation_rate;
    EXPECT_NEAR(r.release_duration, std::min(minutes, kStillLeaking), 1e-4f * minutes);

    const std::string temperature = format_number(pool_temperature_shown(pool.pool_temperature_k));
    EXPECT_TRUE(run.screen_has("CALCULATED POOL TEMPERATURE " + temperature + "C"));
    const Lines expected_tail = {(route == 1 ? "CALCULATED POOL TEMPRATURE IS " : "CALCULATED POOL TEMPERATURE IS ") +
                                     temperature + "C",
                                 "EVAPORATION RATE IS" +
                                     format_number(evaporation_rate_shown_kilograms(pool.evaporation_rate)) + "KG/MIN",
                                 "THE CHEMICAL WILL EVAPORATE IN" + format_number(cut_to_decimals(minutes, 1)) + "MIN"};
    const Lines lines = route == 1 ? run.printed() : run.report();
    ASSERT_EQ(lines.size(), 6u) << route;
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
              (Lines{"THIS IS A LIQUID RELEASE", "TOTAL AMOUNT SPILLED IS 1000 KG", "AREA OF SPILL IS 100 SQ M"}));
    EXPECT_EQ(Lines(lines.begin() + 3, lines.end()), expected_tail) << route;
    // No pool temperature question: the balance has no dialogue.
    EXPECT_EQ(run.asked("DO YOU KNOW POOL TEMPERATURE"), 0);
  }
}

TEST(SourceqSpecialChemical, ABalanceThatCannotCloseIsSaidSoAndStaysFinite) {
  // A critical temperature below the pool's makes the heat of vaporisation
  // undefined, so the iteration cannot go on: the starting temperature is
  // kept, the operator is told, and the record gets finite figures.
  SourceRun run({"", "3", "1000", ""});
  hydrazine_spill(run.record());
  run.dir.copy_shipped("EVAP.DAT");
  std::vector<EvapRecord> records = read_evap_file(run.dir.file("EVAP.DAT"));
  records[1].critical_temp = 250;
  records[1].reference_temp = 200;
  run.dir.write("EVAP.DAT", evap_layout(records[0]) + evap_layout(records[1]));
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_TRUE(run.screen_has("WARNING:  POOL TEMPERATURE DID NOT CONVERGE; BEST ESTIMATE USED"));
  const Lines report = run.report();
  ASSERT_GE(report.size(), 5u);
  EXPECT_EQ(report[4], "POOL TEMPERATURE DID NOT CONVERGE; BEST ESTIMATE USED");
  const CaseRecord& r = run.record();
  EXPECT_TRUE(std::isfinite(r.emission_rate));
  EXPECT_GT(r.emission_rate, 0.0f);
  EXPECT_TRUE(std::isfinite(r.release_duration));
  EXPECT_TRUE(std::isfinite(r.vapor_density));
}

TEST(SourceqSpecialChemical, NamesMustMatchExactly) {
  // "Hydrazine" is not a special chemical: no EVAP.DAT is needed, and the
  // empirical model asks its question.
  SourceRun run({"", "3", "1000", "", ""});
  hydrazine_spill(run.record());
  run.record().chemical_name = "Hydrazine";
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("DO YOU KNOW POOL TEMPERATURE (Y/N)? <N>"), 1);
}

TEST(SourceqSpecialChemical, MissingOrShortEvapFileStopsNamingTheFile) {
  const auto message_of = [](SourceRun& run) {
    try {
      run.run();
    } catch (const DataFileError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  {
    SourceRun run({"", "3", "1000", ""});
    hydrazine_spill(run.record());
    EXPECT_NE(message_of(run).find("EVAP.DAT"), std::string::npos);
  }
  {
    // Only the first record: hydrazine's is missing.
    SourceRun run({"", "3", "1000", ""});
    hydrazine_spill(run.record());
    run.dir.copy_shipped("EVAP.DAT");
    const std::vector<EvapRecord> records = read_evap_file(run.dir.file("EVAP.DAT"));
    run.dir.write("EVAP.DAT", evap_layout(records[0]));
    const std::string message = message_of(run);
    EXPECT_NE(message.find("EVAP.DAT"), std::string::npos) << message;
    EXPECT_NE(message.find("record 2"), std::string::npos) << message;
    EXPECT_EQ(run.record().chemical_name, "HYDRAZINE");
    EXPECT_EQ(run.record().emission_rate, 0.0f);  // nothing handed on
  }
  {
    // A malformed record after hydrazine's is never read.
    SourceRun run({"", "3", "1000", ""});
    hydrazine_spill(run.record());
    run.dir.copy_shipped("EVAP.DAT");
    const std::vector<EvapRecord> records = read_evap_file(run.dir.file("EVAP.DAT"));
    run.dir.write("EVAP.DAT", evap_layout(records[0]) + evap_layout(records[1]) + "3 BROKEN, x\r\n");
    EXPECT_EQ(run.run(), StageId::Dispout);
    EXPECT_EQ(run.record().molecular_weight, records[1].molecular_weight);
    EXPECT_GT(run.record().emission_rate, 0.0f);
  }
  {
    // A malformed hydrazine record names the file and the record.
    SourceRun run({"", "3", "1000", ""});
    hydrazine_spill(run.record());
    run.dir.copy_shipped("EVAP.DAT");
    const std::vector<EvapRecord> records = read_evap_file(run.dir.file("EVAP.DAT"));
    run.dir.write("EVAP.DAT", evap_layout(records[0]) + "2 HYDRAZINE, 32.046, x\r\n");
    const std::string message = message_of(run);
    EXPECT_NE(message.find("EVAP.DAT: record 2"), std::string::npos) << message;
  }
}

TEST(SourceqWorstCase, CalmWindIsACircleEvenWithAStandardDeviation) {
  SourceRun run({"N", "X", "M"});
  CaseRecord& r = run.record();
  r.wind_speed = 1.8f;
  r.wind_direction = 180;
  r.sd_available = 2;
  r.sigma_theta = 10;
  const CaseRecord before = r;
  EXPECT_EQ(run.run(), StageId::Casein);
  EXPECT_EQ(r, before);  // nothing is written to the record
  EXPECT_EQ(run.console.beeps(), 1);
  // 1.8 m/s for an hour is 6395.4 m, cut to tens; 180 + 180 stays 360.
  EXPECT_EQ(run.report(), (Lines{"ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1", "CORRIDOR LENGTH (m)     = 6390 ",
                                 "CORRIDOR DIRECTION (deg) = 360   CORRIDOR WIDTH IS A CIRCLE"}));
  EXPECT_TRUE(run.screen_has("ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1, ATCH 1, 24 SEP 90"));
  EXPECT_TRUE(run.screen_has("(Toxic corridor length represents distance plume will travel in 1 hr)"));
  EXPECT_TRUE(run.screen_has("CORRIDOR LENGTH (m)      = 6390 "));
  EXPECT_TRUE(run.screen_has("CORRIDOR DIRECTION (deg) = 360   CORRIDOR WIDTH IS A CIRCLE"));
  // The menu is shown again after the wrong answer, at row 20.
  const std::string screen = run.console.transcript();
  EXPECT_NE(screen.find("TO QUIT---------------------------------------PRESS <Q>"),
            screen.rfind("TO QUIT---------------------------------------PRESS <Q>"));
  EXPECT_EQ(run.console.row_text(20).substr(0, 59), "TO ENTER NEW SOURCE STRENGTH DATA-------------PRESS <ENTER>");
}

TEST(SourceqWorstCase, SigmaThetaStationOnThePrinterInFeet) {
  SourceRun run({"n", "q"});
  CaseRecord& r = run.record();
  r.output_route = 1;
  r.station_units = 2;
  r.wind_speed = 3;
  r.wind_direction = 270;
  r.sd_available = 2;
  r.sigma_theta = 4;  // 6 x 4 = 24, raised to 30
  EXPECT_EQ(run.run(), StageId::End);
  // 3 x 3553 m = 10659 m = 3497.05 tens of feet.
  EXPECT_EQ(run.printed(),
            (Lines{"", "ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1", "", "CORRIDOR LENGTH (ft)     = 34970 ",
                   "CORRIDOR DIRECTION AND WIDTH (deg) = 90  +/- 15 "}));
  EXPECT_TRUE(run.screen_has("CORRIDOR LENGTH (ft)     = 34970 "));
  EXPECT_TRUE(run.screen_has("CORRIDOR DIRECTION and WIDTH (deg) = 90  +/- 15 "));
  EXPECT_FALSE(run.dir.exists("KRV.DAT"));
}

TEST(SourceqWorstCase, ColoursAndPlacesOfTheCorridorAndTheMenu) {
  SourceRun run({"N", "Q"});
  EXPECT_EQ(run.run(), StageId::End);
  struct Expected {
    const char* text;
    int row, fg;
  };
  const Expected cases[] = {
      {"ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1, ATCH 1, 24 SEP 90", 2, 14},
      {"(Toxic corridor length represents distance plume will travel in 1 hr)", 3, 14},
      {"CORRIDOR DIRECTION and WIDTH (deg) = 90  +/- 45 ", 6, 14},
      {"TO ENTER NEW SOURCE STRENGTH DATA-------------PRESS <ENTER>", 20, 15},
      {"TO ENTER NEW CHEMICAL, TIME, AND/OR MET DATA--PRESS <M>", 21, 15},
      {"TO QUIT---------------------------------------PRESS <Q>", 22, 15},
  };
  for (const Expected& e : cases) {
    const auto* placed = run.console.find(e.text);
    ASSERT_NE(placed, nullptr) << e.text;
    EXPECT_EQ(placed->row, e.row) << e.text;
    EXPECT_EQ(placed->column, 1) << e.text;
    EXPECT_EQ(placed->fg, e.fg) << e.text;
  }
  EXPECT_EQ(run.console.prompts().back(), "? ");
}

TEST(SourceqWorstCase, RefusedMenuAnswerIsBlankedBeforeTheMenuAgain) {
  SourceRun run({"N", "XYZ"});
  EXPECT_THROW(run.run(), EndOfInput);  // at the menu's prompt again
  EXPECT_EQ(run.console.beeps(), 1);
  EXPECT_EQ(run.console.row_text(23), "? " + std::string(78, ' '));
  EXPECT_EQ(run.console.row(), 23);
  EXPECT_EQ(run.console.column(), 3);
}

TEST(SourceqWorstCase, EnterGoesOnToTheSourceInput) {
  SourceRun run({"N", ""});
  EXPECT_THROW(run.run(), EndOfInput);  // stops at the units menu
  EXPECT_EQ(run.asked("ENTER UNITS FOR SPILL RATE "), 1);
  const Lines report = run.report();
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[2], "CORRIDOR DIRECTION AND WIDTH (deg) = 90  +/- 45 ");  // stability 3.5: 90 degrees
  EXPECT_EQ(report[3], "THIS IS A LIQUID RELEASE");
}

}  // namespace
}  // namespace korva
