// Option 3, the maximum concentration along the plume axis at a height, run
// directly on a stage state with scripted answers.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "model/files/number_format.h"
#include "model/files/units.h"
#include "dialogues/dispersion/point_options.h"
#include "test_location_fixture.h"

namespace korva {
namespace {

using testing::ClassDPlume;
using testing::kReportRule;
using testing::kScreenRule;
using testing::lines;
using testing::PointOptionRun;

// The number written right after a label in a line ("... IS 6.17 PPM(").
double number_after(const std::string& line, const std::string& label) {
  const auto at = line.find(label);
  EXPECT_NE(at, std::string::npos) << line;
  return at == std::string::npos ? 0 : std::stod(line.substr(at + label.size()));
}

const std::string kWithin30 = "THE MAXIMUM CONCENTRATION IS WITHIN 30 M (100 FT) OF THE SOURCE";

TEST(MaximumOption, ReceptorAtTheReleaseHeightIsWithin30mWithTheValueThere) {
  // z = H = 10 m during the release: the value at 30 m, both cut to two
  // decimals whatever their size (ppm per mg/m3 is 0.5).
  struct Case {
    double mg_m3;
    float route;
    std::string value_line;
  } cases[] = {
      {12.345, 2, "AT 30M THE CONCENTRATION IS 6.17 PPM ( 12.34 MG M-3)"},
      {0.0537, 2, "AT 30M THE CONCENTRATION IS .02 PPM ( .05 MG M-3)"},
      {12.345, 1, "AT 30M THE CONCENTRATION IS 6.17 PPM ( 12.34 MG M-3)"},
  };
  const ClassDPlume plume{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value_line);
    PointOptionRun run({"10", "Q"});
    run.record().release_height = 10;
    run.record().output_route = c.route;
    run.record().emission_rate = static_cast<float>(c.mg_m3 / plume.mg_m3(1, 2, 30, 0, 10, 10));
    EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
    EXPECT_TRUE(run.screen_has("AT TIME = 10 MIN\nHEIGHT = 10 M\n\n" + kWithin30 + "\n" + c.value_line + "\n" +
                               kScreenRule + "\n"));
    // No search ran, so no standby notice.
    EXPECT_FALSE(run.screen_has("PLEASE STANDBY"));
    if (c.route == 2) {
      // The report file writes the parenthesis without the blank before it.
      EXPECT_EQ(run.report(), lines({"HEIGHT ABOVE GROUND IS 10 M", kReportRule,
                                     "THE MAXIMUM CONCENTRATION IS WITHIN 30 M(100 FT) OF THE SOURCE", c.value_line}));
    } else {
      EXPECT_EQ(run.printed(), lines({"HEIGHT ABOVE GROUND IS 10 M", kReportRule, kWithin30, c.value_line, ""}));
    }
  }
}

TEST(MaximumOption, UnknownMolecularWeightNearTheSource) {
  PointOptionRun run({"10", "Q"});
  run.record().release_height = 10;
  run.record().mw_unknown = 1;
  run.record().emission_rate = static_cast<float>(12.345 / ClassDPlume{}.mg_m3(1, 2, 30, 0, 10, 10));
  EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
  EXPECT_TRUE(run.screen_has(kWithin30 + "\nAT 30 M THE CONCENTRATION IS 12.34 MG M-3\n"));
  EXPECT_FALSE(run.screen_has("PPM"));
}

// Highest value of the class-D plume on the ground axis under a release at
// h metres, by a dense scan of the definition: (distance m, value mg/m3).
std::pair<double, double> ground_peak_under(double h, double q) {
  const ClassDPlume plume{};
  std::pair<double, double> best{0, 0};
  for (double x = 30; x <= 1100; x += 0.1) {
    const double c = plume.mg_m3(q, 2, x, 0, 0, h);
    if (c > best.second) best = {x, c};
  }
  return best;
}

TEST(MaximumOption, GroundReceptorUnderAnElevatedReleaseAtSteadyState) {
  // The value rises from the source, the coarse march passes the peak and
  // the fine march puts it within 10 m.  ppm per mg/m3 is 0.5; from 0.1 up
  // both values are cut to two decimals, below 0.1 they are shown as found.
  const auto unit_peak = ground_peak_under(20, 1);
  struct Case {
    double mg_m3;
    std::string value_line;  // empty: checked by value
    bool mw_unknown = false;
  } cases[] = {
      {12.347, "THE MAXIMUM CONCENTRATION IS 6.17 PPM( 12.34 MG M-3)"},
      {0.0537, ""},
      {12.347, "THE MAXIMUM CONCENTRATION IS 12.34 MG M-3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value_line);
    PointOptionRun run({"0", "Q"});
    run.record().mw_unknown = c.mw_unknown ? 1.0f : 0.0f;
    run.record().release_height = 20;
    run.record().release_duration = kStillLeaking;
    run.record().elapsed_time = kSteadyState;
    run.record().emission_rate = static_cast<float>(c.mg_m3 / unit_peak.second);
    EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
    const auto report = run.report();
    ASSERT_EQ(report.size(), 4u);
    EXPECT_EQ(report[0], "HEIGHT ABOVE GROUND IS 0 M");
    EXPECT_EQ(report[1], kReportRule);
    if (!c.value_line.empty()) {
      EXPECT_EQ(report[2], c.value_line);
    } else {
      const double mg = number_after(report[2], "PPM(");
      const double ppm = number_after(report[2], "IS");
      EXPECT_LE(mg, c.mg_m3 * 1.0001);
      EXPECT_GT(mg, c.mg_m3 * 0.999);
      EXPECT_NEAR(ppm, mg * 0.5, 1e-6);
      EXPECT_GT(std::abs(mg - 0.05), 1e-3);  // not cut to .05
    }
    const double metres = number_after(report[3], "IT OCCURS AT X =");
    EXPECT_NEAR(metres, unit_peak.first, 10.0);
    EXPECT_EQ(report[3], Line("IT OCCURS AT X =")
                             .number(static_cast<float>(metres))
                             .text("M(")
                             .number(whole_part(units::metres_to_feet(static_cast<float>(metres))))
                             .text("FT)")
                             .str());
    EXPECT_TRUE(run.screen_has("STEADY STATE\nHEIGHT = 0 M\n\n" + report[2] + "\n" + report[3] + "\n" + kScreenRule));
    // A search while the release goes on shows no standby notice.
    EXPECT_FALSE(run.screen_has("PLEASE STANDBY"));
  }
}

TEST(MaximumOption, PeakDistanceIsShownOnTheTenMetreGridOfTheMarch) {
  // Releases at 5 to 10 m: the ground peak lies between 60 and 160 m, where
  // the fine march's float steps land just short of the 10 m points.  The
  // distance shown is the point itself (70 M, not 69 M).
  for (float h : {5.0f, 6.0f, 8.0f, 10.0f}) {
    SCOPED_TRACE(h);
    PointOptionRun run({"0", "Q"});
    run.record().release_height = h;
    run.record().release_duration = kStillLeaking;
    run.record().elapsed_time = kSteadyState;
    EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
    const auto report = run.report();
    ASSERT_EQ(report.size(), 4u);
    const double metres = number_after(report[3], "IT OCCURS AT X =");
    EXPECT_EQ(std::fmod(metres - 30, 10.0), 0.0) << report[3];
    EXPECT_NEAR(metres, run.ctx.receptor_x_km * 1000.0, 0.01);
    EXPECT_NEAR(metres, ground_peak_under(h, 1).first, 10.0);
  }
}

TEST(MaximumOption, PeakInsideTheFirstCoarseStepIsReportedWhereItLies) {
  // A release at 5.6 m: the ground peak lies near 80 m, between the coarse
  // points 30 m and 130 m, so the fine march steps below 30 m on its way
  // back.  The maximum found is not at the source: the normal result with
  // its distance, not "within 30 m".
  const auto unit_peak = ground_peak_under(5.6, 1);
  ASSERT_GT(unit_peak.first, 60);
  ASSERT_LT(unit_peak.first, 100);
  PointOptionRun run({"0", "Q"});
  run.record().release_height = 5.6f;
  run.record().release_duration = kStillLeaking;
  run.record().elapsed_time = kSteadyState;
  run.record().emission_rate = static_cast<float>(20 / unit_peak.second);
  EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
  EXPECT_FALSE(run.screen_has("WITHIN 30 M"));
  const auto report = run.report();
  ASSERT_EQ(report.size(), 4u);
  const double mg = number_after(report[2], "PPM(");
  EXPECT_LE(mg, 20 * 1.0001);
  EXPECT_GT(mg, 19.9);
  EXPECT_NEAR(number_after(report[3], "IT OCCURS AT X ="), unit_peak.first, 10.0);
}

TEST(MaximumOption, CloudThatLeftTheSourceIsSearchedFromItsTail) {
  // The release ended 5 minutes ago with u = 2 m/s: the search starts at
  // 5 x 2 x 0.06 = 0.6 km, so no maximum nearer than that is found.
  PointOptionRun run({"0", "Q"});
  run.record().elapsed_time = 65;
  EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
  const auto* standby = run.console.find("PLEASE STANDBY ");
  ASSERT_NE(standby, nullptr);
  EXPECT_EQ(standby->row, 12);
  EXPECT_EQ(standby->column, 34);
  EXPECT_EQ(standby->fg, 14);
  const auto report = run.report();
  ASSERT_EQ(report.size(), 4u);
  EXPECT_GE(number_after(report[3], "IT OCCURS AT X ="), 600);
  EXPECT_TRUE(run.screen_has("AT TIME = 65 MIN\nHEIGHT = 0 M\n"));
}

TEST(MaximumOption, HeightWithNothingIsNegligibleAfterABeep) {
  // 2 km up over a ground release: every value of the march is 0, so the
  // coarse march runs to its limit (1.44 km for 10 minutes at 2 m/s).
  for (float route : {2.0f, 1.0f}) {
    SCOPED_TRACE(route);
    PointOptionRun run({"2000", "Q"});
    run.record().output_route = route;
    EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
    EXPECT_EQ(run.console.beeps(), 1);
    // The bell stands on a line of its own, right before the result.
    EXPECT_TRUE(run.screen_has("\n\a\nCONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE\n" + kScreenRule + "\n"));
    if (route == 2) {
      EXPECT_EQ(run.report(), lines({"HEIGHT ABOVE GROUND IS 2000 M", kReportRule,
                                     "CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE", " "}));
    } else {
      EXPECT_EQ(run.printed(), lines({"HEIGHT ABOVE GROUND IS 2000 M", kReportRule,
                                      "CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE", "", ""}));
    }
  }
}

TEST(MaximumOption, ReceptorAcrossTheInversionIsNegligibleWithoutASearch) {
  PointOptionRun run({"60", "Q"});
  run.record().inversion_height = 50;
  EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
  EXPECT_EQ(run.console.beeps(), 0);
  EXPECT_TRUE(
      run.screen_has("\nMODEL ASSUMES PLUME DOES NOT PENETRATE INVERSION.\n"
                     "CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE\n" +
                     kScreenRule));
  EXPECT_EQ(run.report(), lines({"HEIGHT ABOVE GROUND IS 60 M", "CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE", " "}));
}

TEST(MaximumOption, ChangeOfTimeKeepsAReceptorAcrossTheInversionUnreached) {
  // The height is kept after T, and so is its place above the lid: no search
  // runs and the same refusal is shown again.
  PointOptionRun run({"60", "T"});
  run.record().inversion_height = 50;
  ASSERT_EQ(run_maximum_option(run.ctx), OptionExit::ElapsedTime);
  run.record().elapsed_time = 30;
  run.console.add_answer("Q");
  EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
  const std::string refusal =
      "\nMODEL ASSUMES PLUME DOES NOT PENETRATE INVERSION.\nCONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE\n";
  const std::string screen = run.console.transcript();
  const auto first = screen.find(refusal);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(screen.find(refusal, first + 1), std::string::npos);
  EXPECT_EQ(run.report(), lines({"HEIGHT ABOVE GROUND IS 60 M", "CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE", " ",
                                 "CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE", " "}));
  EXPECT_EQ(run.console.prompts(), lines({"HEIGHT ABOVE GROUND(M) ", "ENTER CHOICE ", "ENTER CHOICE "}));
}

TEST(MaximumOption, EnglishStationAsksAndShowsFeet) {
  // A receptor at 6 ft under a release at 20 m: the peak lies out on the
  // ground axis, so the normal result with its distance line is shown.
  PointOptionRun run({"6", "Q"});
  run.record().station_units = 2;
  run.record().release_height = 20;
  EXPECT_EQ(run_maximum_option(run.ctx), OptionExit::Quit);
  EXPECT_EQ(run.console.prompts()[0], "HEIGHT ABOVE GROUND(FT)? ");
  EXPECT_NEAR(run.record().height_of_interest, 1.8288f, 1e-5f);
  EXPECT_TRUE(run.screen_has("AT TIME = 10 MIN\nHEIGHT = 6 FT\n"));
  const auto report = run.report();
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[0], "HEIGHT ABOVE GROUND IS 6 FT");
  // The distance line has metres and feet for an English station too.
  const double metres = number_after(report[3], "IT OCCURS AT X =");
  EXPECT_NEAR(number_after(report[3], "M("), whole_part(units::metres_to_feet(static_cast<float>(metres))), 0.5);
}

TEST(MaximumOption, MenuAnswersLeadWhereTheyShould) {
  struct Case {
    std::string answer;
    OptionExit exit;
    int beeps;
  } cases[] = {
      {"T", OptionExit::ElapsedTime, 0},
      {"t", OptionExit::ElapsedTime, 0},
      {"O", OptionExit::OptionMenu, 0},
      {"o", OptionExit::OptionMenu, 0},
      {"C", OptionExit::AnotherCase, 0},
      {"c", OptionExit::AnotherCase, 0},
      {"Q", OptionExit::Quit, 0},
      {"q", OptionExit::Quit, 0},
      // Not offered here, or mixed case: a beep and the menu again.
      {"L", OptionExit::Quit, 1},
      {"LT", OptionExit::Quit, 1},
      {"", OptionExit::Quit, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    PointOptionRun run({"10", c.answer, "Q"});
    run.record().release_height = 10;
    EXPECT_EQ(run_maximum_option(run.ctx), c.exit);
    EXPECT_FALSE(run.ctx.elapsed_prompt_only);
    EXPECT_EQ(run.console.beeps(), c.beeps);
  }
}

TEST(MaximumOption, RefusedChoiceShowsTheMenuAgainFromRow16) {
  PointOptionRun run({"10", "x"});
  run.record().release_height = 10;
  EXPECT_THROW(run_maximum_option(run.ctx), EndOfInput);
  EXPECT_EQ(run.console.beeps(), 1);
  EXPECT_EQ(run.console.row_text(16).substr(0, 17), "WOULD YOU LIKE TO");
  EXPECT_EQ(run.console.row_text(18).substr(0, 31), "            CHANGE HEIGHT? (H) ");
  EXPECT_EQ(run.console.row_text(22).substr(0, 13), "ENTER CHOICE ");
  for (int row = 1; row < 16; ++row) {
    EXPECT_EQ(run.console.row_text(row).find("MAXIMUM"), std::string::npos) << row;
  }
}

TEST(MaximumOption, ChangeOfTimeRepeatsTheSearchAtTheKeptHeight) {
  PointOptionRun run({"0", "T"});
  ASSERT_EQ(run_maximum_option(run.ctx), OptionExit::ElapsedTime);
  // The stage asks the time again; the option then searches without asking.
  run.record().elapsed_time = 65;
  run.console.add_answer("H");
  run.console.add_answer("999");
  ASSERT_EQ(run_maximum_option(run.ctx), OptionExit::ElapsedTime);
  EXPECT_TRUE(run.ctx.elapsed_prompt_only);
  EXPECT_TRUE(run.screen_has("AT TIME = 65 MIN\nHEIGHT = 0 M\n"));
  EXPECT_NE(run.console.find("PLEASE STANDBY "), nullptr);
  // The height was asked at the start and again after H (where 999 backed up).
  EXPECT_EQ(run.console.prompts(),
            lines({"HEIGHT ABOVE GROUND(M) ", "ENTER CHOICE ", "ENTER CHOICE ", "HEIGHT ABOVE GROUND(M) "}));
  int rules = 0;
  for (const auto& l : run.report()) rules += l == kReportRule;
  EXPECT_EQ(rules, 2);
}

}  // namespace
}  // namespace korva
