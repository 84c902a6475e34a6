// Option 2, the concentration at a receptor the operator places, run
// directly on a stage state with scripted answers.
#include <gtest/gtest.h>

#include "model/files/number_format.h"
#include "dialogues/dispersion/dispout.h"
#include "dialogues/dispersion/location_result.h"
#include "dialogues/dispersion/point_options.h"
#include "test_location_fixture.h"

namespace korva {
namespace {

using testing::ClassDPlume;
using testing::kReportRule;
using testing::kScreenRule;
using testing::lines;
using testing::PointOptionRun;

TEST(LocationOption, PlumeOracleMatchesTheWorkedSigmas) {
  // Worked values at 1 km for class D, without the virtual distance.
  const ClassDPlume p{};
  EXPECT_NEAR(p.c * std::pow(1000.0, 0.9), 79.46, 0.01);
  EXPECT_NEAR(p.sigma_z(1000), 32.60, 0.01);
}

TEST(LocationOption, ReceptorAtFiveHundredMetresShowsAndReportsTheCutConcentration) {
  // 500 m downwind, on the axis, 2 m high, 10 minutes into a 60-minute
  // release.  The emission is scaled so the plume gives the wanted value;
  // each value is cut by its own size (ppm per mg/m3 is 0.5).
  struct Case {
    double mg_m3;
    const char* shown;
  } cases[] = {
      {0.0459, "THE CONCENTRATION IS .022 PPM( .045 MG M-3)"},
      {0.456, "THE CONCENTRATION IS .22 PPM( .45 MG M-3)"},
      {45.67, "THE CONCENTRATION IS 22.8 PPM( 45.6 MG M-3)"},
  };
  const ClassDPlume plume{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    PointOptionRun run({"2", "500", "0", "Q"});
    run.record().emission_rate = static_cast<float>(c.mg_m3 / plume.mg_m3(1, 2, 500, 0, 2, 0));
    EXPECT_EQ(run_location_option(run.ctx), OptionExit::Quit);
    EXPECT_TRUE(run.screen_has("AT X = 500 M,  Y = 0 M,  Z = 2 M, and T = 10 MIN\n"));
    EXPECT_TRUE(run.screen_has(std::string(c.shown) + "\n" + kScreenRule + "\n"));
    EXPECT_EQ(run.report(), lines({"HEIGHT ABOVE GROUND IS 2 M", "DOWNWIND DISTANCE IS 500 M",
                                   "CROSSWIND DISTANCE IS 0 M", kReportRule, c.shown, kReportRule}));
    EXPECT_EQ(run.ctx.after_result_choice, "Q");
  }
}

TEST(LocationOption, EnglishStationConvertsFeetAndShowsThemBack) {
  // 1000 ft downwind, 50 ft crosswind, 6 ft high: 304.8 m, 15.24 m, 1.8288 m.
  PointOptionRun run({"6", "1000", "50", "Q"});
  run.record().station_units = 2;
  run.record().release_duration = kStillLeaking;
  run.record().elapsed_time = kSteadyState;
  EXPECT_EQ(run_location_option(run.ctx), OptionExit::Quit);
  EXPECT_NEAR(run.record().height_of_interest, 1.8288f, 1e-5f);
  EXPECT_NEAR(run.ctx.receptor_x_km, 0.3048f, 1e-6f);
  EXPECT_NEAR(run.ctx.receptor_y_m, 15.24f, 1e-5f);
  // A release still going on: no time on the location line.
  EXPECT_TRUE(run.screen_has("AT X = 1000 FT,  Y = 50 FT,  Z = 6 FT\n"));
  const auto report = run.report();
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[0], "HEIGHT ABOVE GROUND IS 6 FT");
  EXPECT_EQ(report[1], "DOWNWIND DISTANCE IS 1000 FT");
  EXPECT_EQ(report[2], "CROSSWIND DISTANCE IS 50 FT");
  // The shown value is the plume's at the converted place, cut to tenths
  // (it is above 1 mg/m3 here).
  const double expected = ClassDPlume{}.mg_m3(60000, 2, 304.8, 15.24, 1.8288, 0);
  ASSERT_GT(expected, 1.0);
  const std::string prefix = "THE CONCENTRATION IS";
  ASSERT_EQ(report[4].rfind(prefix, 0), 0u) << report[4];
  const auto open = report[4].find("PPM(");
  const double shown_mg = std::stod(report[4].substr(open + 4));
  EXPECT_LE(shown_mg, expected * 1.0001);
  EXPECT_GT(shown_mg, expected - 0.1);
}

TEST(LocationOption, InversionDecidesWhetherThePointIsComputed) {
  struct Case {
    float z, h, lid;
    bool computed;
  } cases[] = {
      {60, 0, 50, false},   // receptor above the lid, release below it
      {20, 60, 50, false},  // release above the lid, receptor below it
      {50, 0, 50, true},    // at the lid counts as below it
      {70, 60, 50, true},   // both above: computed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "z " << c.z << " H " << c.h);
    PointOptionRun run({format_number(c.z), "500", "0", "Q"});
    run.record().release_height = c.h;
    run.record().inversion_height = c.lid;
    EXPECT_EQ(run_location_option(run.ctx), OptionExit::Quit);
    EXPECT_EQ(run.screen_has("MODEL ASSUMES PLUME DOES NOT PENETRATE INVERSION."), !c.computed);
    EXPECT_EQ(run.screen_has("AT X = 500 M"), c.computed);
    const auto report = run.report();
    if (!c.computed) {
      EXPECT_TRUE(run.screen_has("THE CONCENTRATION IS 0 PPM( 0 MG M-3)"));
      EXPECT_EQ(std::vector<std::string>(report.begin() + 3, report.end()),
                lines({"THE CONCENTRATION IS 0 PPM( 0 MG M-3)", kReportRule}));
    } else {
      ASSERT_EQ(report.size(), 6u);
      EXPECT_EQ(report[3], kReportRule);
    }
  }
}

TEST(LocationOption, UnknownMolecularWeightShowsMilligramsOnly) {
  const ClassDPlume plume{};
  for (float route : {2.0f, 1.0f}) {
    SCOPED_TRACE(route);
    PointOptionRun run({"2", "500", "0", "Q"});
    run.record().mw_unknown = 1;
    run.record().output_route = route;
    run.record().emission_rate = static_cast<float>(12.34 / plume.mg_m3(1, 2, 500, 0, 2, 0));
    EXPECT_EQ(run_location_option(run.ctx), OptionExit::Quit);
    EXPECT_TRUE(run.screen_has("THE CONCENTRATION IS 12.3 MG M-3\n"));
    EXPECT_FALSE(run.screen_has("PPM"));
    // The report line is followed by a blank: one blank on the file, an
    // empty line on the printer; the printer also gets the empty line
    // after the menu answer.
    const auto report = route == 2 ? run.report() : run.printed();
    const auto blank = route == 2 ? std::string(" ") : std::string();
    auto expected = lines({"HEIGHT ABOVE GROUND IS 2 M", "DOWNWIND DISTANCE IS 500 M", "CROSSWIND DISTANCE IS 0 M",
                           kReportRule, "THE CONCENTRATION IS 12.3 MG M-3", blank, kReportRule});
    if (route == 1) expected.push_back("");
    EXPECT_EQ(report, expected);
  }
}

TEST(LocationOption, MenuAnswersLeadWhereTheyShould) {
  struct Case {
    std::string answer;
    OptionExit exit;
    bool prompt_only;
    int beeps;
  } cases[] = {
      {"T", OptionExit::ElapsedTime, false, 0},
      {"t", OptionExit::ElapsedTime, false, 0},
      {"LT", OptionExit::ElapsedTime, true, 0},
      {"lt", OptionExit::ElapsedTime, true, 0},
      {"O", OptionExit::OptionMenu, false, 0},
      {"o", OptionExit::OptionMenu, false, 0},
      {"C", OptionExit::AnotherCase, false, 0},
      {"c", OptionExit::AnotherCase, false, 0},
      {"Q", OptionExit::Quit, false, 0},
      {"q", OptionExit::Quit, false, 0},
      // Mixed case and anything else: a beep and the menu again.
      {"Lt", OptionExit::Quit, false, 1},
      {"x", OptionExit::Quit, false, 1},
      {"", OptionExit::Quit, false, 1},
      {"QUIT", OptionExit::Quit, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    PointOptionRun run({"2", "500", "0", c.answer, "Q"});
    EXPECT_EQ(run_location_option(run.ctx), c.exit);
    EXPECT_EQ(run.ctx.elapsed_prompt_only, c.prompt_only);
    EXPECT_EQ(run.console.beeps(), c.beeps);
    int choices = 0;
    for (const auto& p : run.console.prompts()) choices += p == "ENTER CHOICE ";
    EXPECT_EQ(choices, 1 + c.beeps);
  }
}

TEST(LocationOption, RefusedChoiceShowsTheMenuAgainOnAClearedScreen) {
  // The script ends at the second menu, so the screen is the one shown then.
  PointOptionRun run({"2", "500", "0", "Lt"});
  EXPECT_THROW(run_location_option(run.ctx), EndOfInput);
  EXPECT_EQ(run.console.beeps(), 1);
  EXPECT_EQ(run.console.row_text(16).substr(0, 17), "WOULD YOU LIKE TO");
  EXPECT_EQ(run.console.row_text(22).substr(0, 27), "         QUIT? (Q)         ");
  EXPECT_EQ(run.console.row_text(23).substr(0, 13), "ENTER CHOICE ");
  EXPECT_EQ(run.console.cell(16, 1).fg, 15);
  for (int row = 1; row < 16; ++row) {
    EXPECT_EQ(run.console.row_text(row).find("CONCENTRATION"), std::string::npos) << row;
  }
}

TEST(LocationOption, AnswerLAsksTheLocationAgain) {
  PointOptionRun run({"2", "500", "0", "L", "10", "600", "5", "O"});
  EXPECT_EQ(run_location_option(run.ctx), OptionExit::OptionMenu);
  EXPECT_TRUE(run.screen_has("AT X = 600 M,  Y = 5 M,  Z = 10 M, and T = 10 MIN"));
  const auto report = run.report();
  ASSERT_EQ(report.size(), 12u);
  EXPECT_EQ(report[6], "HEIGHT ABOVE GROUND IS 10 M");
  EXPECT_FLOAT_EQ(run.record().height_of_interest, 10);
}

TEST(LocationOption, ChangeOfTimeKeepsTheReceptorIncludingItsCrosswindDistance) {
  PointOptionRun run({"2", "500", "-30", "T"});
  ASSERT_EQ(run_location_option(run.ctx), OptionExit::ElapsedTime);
  // The stage asks the time again; then the option skips its questions.
  run.record().elapsed_time = 20;
  run.console.add_answer("Q");
  ASSERT_EQ(run_location_option(run.ctx), OptionExit::Quit);
  EXPECT_TRUE(run.screen_has("AT X = 500 M,  Y =-30 M,  Z = 2 M, and T = 20 MIN"));
  int height_lines = 0;
  for (const auto& l : run.report()) height_lines += l.rfind("HEIGHT ABOVE GROUND", 0) == 0;
  EXPECT_EQ(height_lines, 1);
  // Off the axis the value is below the axis value of the same place.
  const ClassDPlume plume{};
  EXPECT_LT(plume.mg_m3(1, 2, 500, -30, 2, 0), plume.mg_m3(1, 2, 500, 0, 2, 0));
}

TEST(LocationOption, DownwindDistanceMustLieDownwindOfTheSource) {
  PointOptionRun run({"2", "0", "-5", "500", "0", "Q"});
  EXPECT_EQ(run_location_option(run.ctx), OptionExit::Quit);
  EXPECT_EQ(run.console.beeps(), 2);
  const auto& prompts = run.console.prompts();
  ASSERT_GE(prompts.size(), 4u);
  EXPECT_EQ(prompts[1], "DOWNWIND DISTANCE X(M)? ");
  EXPECT_EQ(prompts[2], "DOWNWIND DISTANCE X(M)? ");
  EXPECT_EQ(prompts[3], "DOWNWIND DISTANCE X(M)? ");
  EXPECT_TRUE(run.screen_has("DOWNWIND DISTANCE MUST BE GREATER THAN 0--TRY AGAIN"));
  const auto report = run.report();
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[1], "DOWNWIND DISTANCE IS 500 M");
  EXPECT_EQ(report[2], "CROSSWIND DISTANCE IS 0 M");
}

TEST(LocationOption, BackUpsStepToThePreviousQuestion) {
  // 999 at crosswind, at downwind and at height: back to the elapsed-time
  // prompt without its default line.
  PointOptionRun run({"2", "500", "999", "999", "999"});
  EXPECT_EQ(run_location_option(run.ctx), OptionExit::ElapsedTime);
  EXPECT_TRUE(run.ctx.elapsed_prompt_only);
  EXPECT_EQ(run.console.prompts(),
            lines({"HEIGHT ABOVE GROUND(M) ", "DOWNWIND DISTANCE X(M)? ", "CROSSWIND DISTANCE Y(M)? ",
                   "DOWNWIND DISTANCE X(M)? ", "HEIGHT ABOVE GROUND(M) "}));
  // Accepted answers were reported as they were given.
  EXPECT_EQ(run.report(), lines({"HEIGHT ABOVE GROUND IS 2 M", "DOWNWIND DISTANCE IS 500 M"}));
}

TEST(LocationOption, BackUpFromTheFirstQuestionOfAReleaseGoingOnReachesTheOptionMenu) {
  // A release still going on has no elapsed-time question to go back to:
  // 999 at the height question of option 2 or 3 shows the option menu.
  for (const char* option : {"2", "3"}) {
    SCOPED_TRACE(option);
    PointOptionRun run({"", option, "999", "3", "10", "Q"});
    run.record().release_duration = kStillLeaking;
    run.record().elapsed_time = kSteadyState;
    EXPECT_EQ(run_dispout(run.ctx), StageId::End);
    EXPECT_EQ(run.console.answers_left(), 0u);
    int menus = 0;
    for (const auto& p : run.console.prompts()) menus += p == "CHOOSE ONE OF THE ABOVE OPTIONS ";
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(run.screen_has("STEADY STATE\nHEIGHT = 10 M\n"));
  }
}

TEST(LocationOption, OptionChosenFromTheMenuAsksItsQuestionsAfterARememberedT) {
  // Through the whole stage: a result, T, then 999 at the elapsed time back
  // to the option menu and option 2 again.  The remembered T must not skip
  // the location questions of the option chosen anew.
  PointOptionRun run({"", "2", "", "2", "500", "0", "T", "999", "2", "", "3", "400", "0", "Q"});
  EXPECT_EQ(run_dispout(run.ctx), StageId::End);
  int height_prompts = 0;
  for (const auto& p : run.console.prompts()) height_prompts += p == "HEIGHT ABOVE GROUND(M) ";
  EXPECT_EQ(height_prompts, 2);
  EXPECT_TRUE(run.screen_has("AT X = 400 M,  Y = 0 M,  Z = 3 M, and T = 60 MIN"));
  EXPECT_EQ(run.console.answers_left(), 0u);
}

}  // namespace
}  // namespace korva
