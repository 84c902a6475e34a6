// Scripted passes of the stack stage: the whole dialogue in metric and
// English units, its refusals and back-ups, the stack above the inversion,
// the capped plume, and the recomputation after a weather change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/files/number_format.h"
#include "session/session.h"
#include "dialogues/stack/stackq.h"
#include "support/records.h"
#include "support/test_support.h"
#include "support/watched_console.h"

namespace korva {
namespace {

using testing::crlf_lines;
using testing::ScratchDir;
using Lines = std::vector<std::string>;

struct StackRun {
  explicit StackRun(std::vector<std::string> answers = {})
      : console(std::move(answers)), session(console, dir.settings()) {
    CaseRecord& r = session.record;
    r.output_route = 2;
    r.report_file_open = 1;
    r.station_units = 1;
    r.release_type = 3;
    r.air_temp_c = 20;
    r.air_temp_k = 293.16f;
    r.pressure_mb = 1013;
    r.inversion_height = kNoInversion;
    r.horizontal_stability = 3.5f;
    r.wind_speed_10m = 4;
    r.spill_roughness = 3;
    r.ppm_per_mg_m3 = 0.7f;  // as CASEIN left it
    testing::set_stage_start(r);
  }
  CaseRecord& record() { return session.record; }
  StageId run() { return run_stackq(session); }
  Lines report() const { return crlf_lines(dir.read("KRV.DAT")); }
  Lines printed() const { return crlf_lines(dir.read("PRINTER.TXT")); }
  bool screen_has(const std::string& text) const { return console.transcript().find(text) != std::string::npos; }
  int asked(const std::string& prompt) const {
    int n = 0;
    for (const std::string& p : console.prompts()) n += p == prompt ? 1 : 0;
    return n;
  }

  ScratchDir dir;
  testing::WatchedConsole console;
  Session session;
};

// The plume worked from its definition.
struct Plume {
  double rise = 0, distance = 0;
};
Plume neutral_plume(double f, double u) {
  const double x_star = f < 55 ? 14 * std::pow(f, 0.625) : 34 * std::pow(f, 0.4);
  const double x = 3.5 * x_star;
  return {1.6 * std::cbrt(f) * std::pow(x, 2.0 / 3.0) / u, x};
}
Plume stable_plume(double f, double u, double gradient, double t) {
  const double s = gradient / t * 9.8;
  const double rise = u <= 1 ? 5 * std::pow(f, 0.25) / std::pow(s, 0.375) : 2.6 * std::cbrt(f / (u * s));
  return {rise, 2.07 * u / std::sqrt(s)};
}
double flux(double gas_k, double air_k, double flow) { return (gas_k - air_k) / (3.141593 * gas_k) * flow * 9.8; }

TEST(StackqDialogue, MetricStackWithItsRefusals) {
  StackRun run({"999", "x", "Y", "0", "44", "2", "N", "30", "50", "10", "150", "600"});
  EXPECT_EQ(run.run(), StageId::Dispout);
  const CaseRecord& r = run.record();
  EXPECT_EQ(run.console.beeps(), 4);  // 999, x, weight 0, gas colder than the air
  EXPECT_TRUE(run.screen_has("SORRY, YOU CAN NOT BACK UP AT THIS POINT."));
  EXPECT_TRUE(run.screen_has("IF YOU WISH TO CHANGE PREVIOUS DATA, YOU MUST START OVER."));
  EXPECT_TRUE(run.screen_has("ERROR-STACK TEMP LOWER THAN AMBIENT TEMP - TRY AGAIN"));
  EXPECT_EQ(r.mw_unknown, 0.0f);
  EXPECT_EQ(r.stack_molecular_weight, 44.0f);
  const double ppm = 2870400.0 / (1013 * 44) * 28.966 * 293.16 * 1e-06;
  EXPECT_NEAR(r.ppm_per_mg_m3, ppm, 1e-5 * ppm);
  EXPECT_EQ(r.emission_rate, 2000.0f);
  EXPECT_EQ(r.release_duration, 30.0f);
  EXPECT_EQ(r.stack_height, 50.0f);
  EXPECT_NEAR(r.stack_gas_temp, 423.15, 1e-3);
  EXPECT_NEAR(r.stack_flow_rate, 10, 1e-5);
  EXPECT_EQ(r.source_diameter, 1.0f);
  const Plume p = neutral_plume(flux(423.15, 293.16, 10), 4);  // class 4
  EXPECT_NEAR(r.release_height, 50 + p.rise, 1e-3 * p.rise);
  const std::string result =
      "EFFECTIVE PLUME HEIGHT(M) =" + format_number(static_cast<float>(std::floor(50 + p.rise))) +
      "AT DISTANCE(M) =" + format_number(static_cast<float>(std::floor(p.distance)));
  EXPECT_TRUE(run.screen_has(result));
  // The refused temperature stays in the report.
  EXPECT_EQ(run.report(),
            (Lines{"MOLECULAR WEIGHT = 44 ", "EMISSION RATE(KG/MIN) = 2 ", "ELAPSED TIME OF EMISSIONS IS 30 MIN",
                   "STACK HEIGHT ABOVE GROUND(M) = 50 ", "GAS STACK TEMP(C) = 10 ", "GAS STACK TEMP(C) = 150 ",
                   "VOLUME FLOW RATE(M3/MIN) = 600 ", result}));
  EXPECT_EQ(run.asked("MOLECULAR WEIGHT? "), 2);
  EXPECT_EQ(run.asked("DO YOU KNOW THE MOLECULAR WEIGHT(Y/N)? "), 3);
}

// A weight so large that pressure times weight overflows gave a ppm factor
// of 0, and every ppm level an infinite mg/m3 on the map: refused with the
// beep like a weight of 0.
TEST(StackqDialogue, MolecularWeightWithoutAPpmFactorIsAskedAgain) {
  StackRun run({"Y", "1e38", "3.4E+38", "44", "2", "Y", "50", "150", "600"});
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.console.beeps(), 2);
  EXPECT_EQ(run.asked("MOLECULAR WEIGHT? "), 3);
  EXPECT_EQ(run.record().stack_molecular_weight, 44.0f);
  EXPECT_GT(run.record().ppm_per_mg_m3, 0.0f);
  EXPECT_EQ(run.report().front(), "MOLECULAR WEIGHT = 44 ");
}

// A gas at or below absolute zero is colder than any air: the stage's own
// check refuses it first, with its message, and the refused value stays in
// the report (a beep alone refused it before the check).
TEST(StackqDialogue, GasBelowAbsoluteZeroIsRefusedAsColderThanTheAir) {
  struct Case {
    float units;
    const char* typed;
    const char* reported;
  };
  const Case cases[] = {
      {1, "-300", "GAS STACK TEMP(C) =-300 "},
      {1, "-273.15", "GAS STACK TEMP(C) =-273.15 "},
      {1, "-3.4E+38", "GAS STACK TEMP(C) =-3.4E+38 "},
      {2, "-500", "GAS STACK TEMP(F) =-500 "},
  };
  for (const Case& c : cases) {
    StackRun run({"N", "1", "Y", "10", c.typed, "150", "100"});
    run.record().station_units = c.units;
    EXPECT_EQ(run.run(), StageId::Dispout) << c.typed;
    EXPECT_EQ(run.console.beeps(), 1) << c.typed;
    EXPECT_TRUE(run.screen_has("ERROR-STACK TEMP LOWER THAN AMBIENT TEMP - TRY AGAIN")) << c.typed;
    const Lines report = run.report();
    const auto refused = std::find(report.begin(), report.end(), c.reported);
    ASSERT_NE(refused, report.end()) << c.typed;
    ASSERT_NE(refused + 1, report.end());
    EXPECT_EQ(refused[1], c.units == 1 ? "GAS STACK TEMP(C) = 150 " : "GAS STACK TEMP(F) = 150 ") << c.typed;
  }
}

TEST(StackqDialogue, EnglishStackStillEmittedOnThePrinter) {
  StackRun run({"N", "10", "Y", "100", "300", "20000"});
  CaseRecord& r = run.record();
  r.output_route = 1;
  r.station_units = 2;
  r.horizontal_stability = 4.5f;  // class 5, 0.02 K/m
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(r.mw_unknown, 1.0f);
  EXPECT_EQ(r.ppm_per_mg_m3, 0.7f);  // as CASEIN set it
  EXPECT_NEAR(r.emission_rate, 10 * 0.453597 * 1000, 1e-3);
  EXPECT_EQ(r.release_duration, kStillLeaking);
  EXPECT_NEAR(r.stack_height, 30.48, 1e-4);
  const double gas_k = 300 * 0.5555556 + 255.3722;
  EXPECT_NEAR(r.stack_gas_temp, gas_k, 1e-3);
  const double flow = 20000 * 0.3048 * 0.3048 * 0.3048 / 60;
  EXPECT_NEAR(r.stack_flow_rate, flow, 1e-5 * flow);
  const Plume p = stable_plume(flux(gas_k, 293.16, flow), 4, 0.02, 293.16);
  EXPECT_NEAR(r.release_height, 30.48 + p.rise, 1e-3 * p.rise);
  const std::string result =
      "EFFECTIVE PLUME HEIGHT(FT) =" + format_number(static_cast<float>(std::floor((30.48 + p.rise) * 3.28084))) +
      "AT DISTANCE(FT) =" + format_number(static_cast<float>(std::floor(p.distance * 3.28084)));
  EXPECT_EQ(run.printed(), (Lines{"", "EMISSION RATE(LBS/MIN) = 10 ", "EFFLUENT IS STILL BEING EMITTED.",
                                  "STACK HEIGHT ABOVE GROUND(FT) = 100 ", "GAS STACK TEMP(F) = 300 ",
                                  "VOLUME FLOW RATE(FT3/MIN) = 20000 ", result}));
  EXPECT_FALSE(run.dir.exists("KRV.DAT"));
}

TEST(StackqDialogue, EveryBackUpReturnsToItsQuestion) {
  StackRun run({"N", "1",
                "999",  // still emitted: back to the emission rate
                "999",  // emission rate: back to the molecular weight
                "N", "1", "N",
                "999",  // elapsed time: back to the still-emitted question
                "N", "5",
                "999",  // stack height: back to the elapsed time
                "5", "20",
                "999",  // gas temperature: back to the stack height
                "20", "100",
                "999",  // flow: back to the gas temperature
                "100", "60"});
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("DO YOU KNOW THE MOLECULAR WEIGHT(Y/N)? "), 2);
  EXPECT_EQ(run.asked("EMISSION RATE(KG/MIN)? "), 3);
  EXPECT_EQ(run.asked("IS EFFLUENT STILL BEING EMITTED(Y/N)? "), 3);
  EXPECT_EQ(run.asked("ELAPSED TIME OF EMISSION(MIN)? "), 3);
  EXPECT_EQ(run.asked("STACK HEIGHT ABOVE GROUND(M)? "), 3);
  EXPECT_EQ(run.asked("GAS STACK TEMP(C)? "), 3);
  EXPECT_EQ(run.asked("VOLUME FLOW RATE(M3/MIN)? "), 2);
  EXPECT_EQ(run.record().release_duration, 5.0f);
  EXPECT_EQ(run.record().stack_flow_rate, 1.0f);
  // Values backed up over are reported again when they are confirmed again.
  const Lines report = run.report();
  ASSERT_EQ(report.size(), 10u);
  EXPECT_EQ(Lines(report.begin(), report.begin() + 5),
            (Lines{"EMISSION RATE(KG/MIN) = 1 ", "EMISSION RATE(KG/MIN) = 1 ", "ELAPSED TIME OF EMISSIONS IS 5 MIN",
                   "ELAPSED TIME OF EMISSIONS IS 5 MIN", "STACK HEIGHT ABOVE GROUND(M) = 20 "}));
  EXPECT_EQ(report[report.size() - 2], "VOLUME FLOW RATE(M3/MIN) = 60 ");

  // With the effluent still emitted, 999 at the stack height goes back to
  // that question.
  StackRun still({"N", "1", "Y", "999", "Y", "20", "100", "60"});
  EXPECT_EQ(still.run(), StageId::Dispout);
  EXPECT_EQ(still.asked("IS EFFLUENT STILL BEING EMITTED(Y/N)? "), 2);
  EXPECT_EQ(still.asked("STACK HEIGHT ABOVE GROUND(M)? "), 2);
  EXPECT_EQ(still.asked("ELAPSED TIME OF EMISSION(MIN)? "), 0);
  EXPECT_EQ(still.record().release_duration, kStillLeaking);
}

TEST(StackqDialogue, StackAboveTheInversionEndsOrStartsAnotherCase) {
  struct Case {
    const char* answer;
    StageId next;
  };
  const Case cases[] = {
      {"Y", StageId::Korva}, {"y", StageId::Korva}, {"N", StageId::End}, {"", StageId::End}, {"YES", StageId::End}};
  for (const Case& c : cases) {
    StackRun run({"N", "1", "N", "5", "150", c.answer});
    run.record().inversion_height = 100;
    EXPECT_EQ(run.run(), c.next) << c.answer;
    EXPECT_EQ(run.console.beeps(), 1);
    EXPECT_TRUE(run.screen_has("                -----WARNING-----"));
    EXPECT_TRUE(run.screen_has("STACK IS ABOVE INVERSION AND THEREFORE GIVEN MET CONDITIONS DO NOT APPLY"));
    EXPECT_TRUE(run.screen_has("--NO CALCULATION--"));
    EXPECT_EQ(run.asked("DO YOU WISH TO RUN ANOTHER CASE? "), 1);
    EXPECT_EQ(run.report().back(), "STACK IS ABOVE INVERSION--NO CALCULATION");
    EXPECT_EQ(run.asked("GAS STACK TEMP(C)? "), 0);
  }
}

TEST(StackqDialogue, BackUpFromTheInversionWarningGoesOnInMetres) {
  // An English station: 500 ft is above the 100 m inversion; after 999 the
  // height is asked in metres, and a stack exactly at the inversion is
  // accepted.  The plume is capped at the inversion.
  StackRun run({"N", "1", "Y", "500", "999", "100", "150", "600"});
  CaseRecord& r = run.record();
  r.station_units = 2;
  r.inversion_height = 100;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.asked("STACK HEIGHT ABOVE GROUND(FT)? "), 1);
  EXPECT_EQ(run.asked("STACK HEIGHT ABOVE GROUND(M)? "), 1);
  EXPECT_EQ(run.asked("GAS STACK TEMP(C)? "), 1);
  EXPECT_EQ(run.asked("VOLUME FLOW RATE(M3/MIN)? "), 1);
  EXPECT_EQ(r.stack_height, 100.0f);
  EXPECT_EQ(r.release_height, 100.0f);
  const Plume p = neutral_plume(flux(423.15, 293.16, 10), 4);
  const Lines report = run.report();
  ASSERT_EQ(report.size(), 8u);
  EXPECT_EQ(report[2], "STACK HEIGHT ABOVE GROUND(FT) = 500 ");
  EXPECT_EQ(report[3], "STACK IS ABOVE INVERSION--NO CALCULATION");
  EXPECT_EQ(report[4], "STACK HEIGHT ABOVE GROUND(M) = 100 ");
  EXPECT_EQ(report[7], "EFFECTIVE PLUME HEIGHT(M) = 100 AT DISTANCE(M) =" +
                           format_number(static_cast<float>(std::floor(p.distance))));
}

TEST(StackqDialogue, ColoursOfQuestionsWarningsAndTheResult) {
  StackRun run({"999", "N", "1", "N", "5", "20", "10", "150", "60"});
  EXPECT_EQ(run.run(), StageId::Dispout);
  const std::pair<const char*, int> cases[] = {
      {"DO YOU KNOW THE MOLECULAR WEIGHT(Y/N)? ", 15},
      {"SORRY, YOU CAN NOT BACK UP AT THIS POINT.", 12},
      {"ERROR-STACK TEMP LOWER THAN AMBIENT TEMP - TRY AGAIN", 12},
      {"GAS STACK TEMP(C)? ", 15},
      {"VOLUME FLOW RATE(M3/MIN)? ", 15},
  };
  for (const auto& [text, fg] : cases) {
    const auto* placed = run.console.find(text);
    ASSERT_NE(placed, nullptr) << text;
    EXPECT_EQ(placed->fg, fg) << text;
  }
  EXPECT_EQ(run.console.cell(run.console.row() - 1, 1).fg, 14);  // the result line
  EXPECT_EQ(run.console.row_text(run.console.row() - 1).substr(0, 27), "EFFECTIVE PLUME HEIGHT(M) =");
}

TEST(StackqDialogue, GasAtTheAirTemperatureHasNoRise) {
  StackRun run({"N", "1", "Y", "35", "20", "600"});
  run.record().air_temp_k = 293.15f;  // 20 C as this stage converts it
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_EQ(run.console.beeps(), 0);
  EXPECT_EQ(run.record().release_height, 35.0f);
  EXPECT_EQ(run.report().back(), "EFFECTIVE PLUME HEIGHT(M) = 35 AT DISTANCE(M) = 0 ");
}

TEST(StackqDialogue, WeatherChangeRecomputesThePlumeOnly) {
  StackRun run;
  CaseRecord& r = run.record();
  r.output_route = 1;
  r.change_mode = 1;
  r.stack_height = 50;
  r.stack_gas_temp = 423.15f;
  r.stack_flow_rate = 10;
  r.emission_rate = 2000;
  r.release_duration = 30;
  r.stack_molecular_weight = 44;
  // The new weather: stable and calm, and a low inversion.
  r.horizontal_stability = 6;
  r.wind_speed_10m = 1;
  r.inversion_height = 60;
  EXPECT_EQ(run.run(), StageId::Dispout);
  EXPECT_TRUE(run.console.prompts().empty());
  const Plume p = stable_plume(flux(423.15, 293.16, 10), 1, 0.035, 293.16);
  ASSERT_GT(50 + p.rise, 60);  // capped by the new inversion
  EXPECT_EQ(r.release_height, 60.0f);
  EXPECT_EQ(r.emission_rate, 2000.0f);
  EXPECT_EQ(r.release_duration, 30.0f);
  EXPECT_EQ(run.printed(), (Lines{"EFFECTIVE PLUME HEIGHT(M) = 60 AT DISTANCE(M) =" +
                                  format_number(static_cast<float>(std::floor(p.distance)))}));
}

}  // namespace
}  // namespace korva
