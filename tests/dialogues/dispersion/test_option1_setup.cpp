// The set-up dialogue of the dispersion stage for the hazard-distance
// option: averaging time and its corrections, option menu, elapsed time,
// exposure limits, units, contours and height of interest, with their
// back-up answers.  Each script stops where the case is checked: the end of
// the answers ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "model/files/number_format.h"
#include "test_option1_fixture.h"
#include "test_option1_parse.h"

namespace korva {
namespace {

using testing::line_with;
using testing::Option1Run;

// Runs the stage until the answers are used up.
void run_until_input_ends(Option1Run& run) { EXPECT_THROW(run.run(), EndOfInput); }

TEST(Option1Setup, AveragingTimeDefaultsAndCorrections) {
  struct Case {
    float duration;
    std::vector<std::string> answers;
    const char* default_line;
    float accepted;
    const char* note;  // a line shown on the way, or ""
  } cases[] = {
      {0.5f, {""}, "DEFAULT CONCENTRATION AVERAGING TIME IS 1 MIN", 1, ""},
      {0.5f, {"1"}, "DEFAULT CONCENTRATION AVERAGING TIME IS 1 MIN", 1, ""},
      {0.5f,
       {"5", "X", ""},
       "DEFAULT CONCENTRATION AVERAGING TIME IS 1 MIN",
       1,
       "CONC AVERAGING TIME SHOULD NOT BE GREATER THAN THE RELEASE TIME\n"
       "AVERAGING TIME HAS BEEN CHANGED TO RELEASE TIME (or 1 min, whichever is greater)\n"},
      {40, {"30"}, "DEFAULT CONCENTRATION AVERAGING TIME IS 15 MIN", 30, ""},
      {40,
       {"60", ""},
       "DEFAULT CONCENTRATION AVERAGING TIME IS 15 MIN",
       40,
       "CONCENTRATION AVERAGING TIME IS 40 MIN\n"},
      {40,
       {"0.5"},
       "DEFAULT CONCENTRATION AVERAGING TIME IS 15 MIN",
       1,
       "AVERAGING TIME CAN NOT BE LESS THAN 1 MIN\nAVERAGING TIME SET AT 1 MIN\n"},
      {40,
       {"999", "5"},
       "DEFAULT CONCENTRATION AVERAGING TIME IS 15 MIN",
       5,
       "AT THIS POINT IN THE PROGRAM YOU CAN NOT BACK UP\n"},
      {40, {"5", "999", "7"}, "DEFAULT CONCENTRATION AVERAGING TIME IS 15 MIN", 7, ""},  // 5 is fine
      {3,
       {"5", "999", "2"},
       "DEFAULT CONCENTRATION AVERAGING TIME IS 3 MIN",
       2,
       "CONC AVERAGING TIME SHOULD NOT BE GREATER THAN THE RELEASE TIME\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front() + " of " + std::to_string(c.duration));
    Option1Run run(c.answers);
    run.record().release_duration = c.duration;
    run_until_input_ends(run);
    EXPECT_TRUE(run.screen_has(std::string(c.default_line) + "\n"));
    EXPECT_EQ(run.record().averaging_time, c.accepted);
    if (*c.note) {
      EXPECT_TRUE(run.screen_has(c.note)) << run.console.transcript();
    }
    EXPECT_TRUE(run.asked("CHOOSE ONE OF THE ABOVE OPTIONS "));
    const auto report = run.report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), "CONCENTRATION AVERAGING TIME IS" + format_number(c.accepted) + "MIN");
  }
}

TEST(Option1Setup, OptionMenuAndElapsedTime) {
  {
    // Without graphics option 1 is the hazard distance; 999 backs up to the
    // averaging time; 4 is refused.
    Option1Run run({"", "999", "", "4", "1"});
    run_until_input_ends(run);
    EXPECT_TRUE(run.screen_has(" 1   HAZARD DISTANCE FOR GIVEN CONCENTRATION\n"));
    EXPECT_EQ(run.times_asked("PRESS <ENTER> TO CONTINUE OR INPUT NEW TIME"), 2);
    EXPECT_EQ(run.times_asked("CHOOSE ONE OF THE ABOVE OPTIONS "), 3);
    EXPECT_EQ(run.ctx.dispersion_option, 1);
    // A release going on: no elapsed-time question.
    EXPECT_EQ(run.record().elapsed_time, kSteadyState);
    EXPECT_EQ(run.times_asked("ELAPSED TIME"), 0);
  }
  {
    Option1Run run({"", "1"});
    run.record().graphics_code = 1;
    run_until_input_ends(run);
    EXPECT_TRUE(run.screen_has(" 1   TOXIC CORRIDOR PLOT\n"));
  }
  struct Case {
    float duration, boiling;
    std::vector<std::string> answers;  // at the elapsed-time question
    const char* shown;
    float elapsed;
    bool instantaneous_line;
  } cases[] = {
      {0.25f, 240, {""}, "DEFAULT ELAPSED TIME SINCE START OF SPILL IS 10 MIN\n", 10, true},
      {0.25f, 999, {"12"}, "DEFAULT ELAPSED TIME SINCE START OF SPILL IS 10 MIN\n", 12, false},
      {30, 240, {"-5", "0"}, "DEFAULT ELAPSED TIME SINCE START OF SPILL IS 30 MIN\n", 30, false},
      {30, 240, {"999", "1", "45"}, "DEFAULT ELAPSED TIME SINCE START OF SPILL IS 30 MIN\n", 45, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    std::vector<std::string> answers{"", "1"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    Option1Run run(answers);
    run.record().release_duration = c.duration;
    run.record().boiling_point_k = c.boiling;
    run.record().elapsed_time = 0;
    run_until_input_ends(run);
    EXPECT_TRUE(run.screen_has(c.shown));
    EXPECT_EQ(run.screen_has("THIS IS AN INSTANTANEOUS GAS RELEASE."), c.instantaneous_line);
    EXPECT_EQ(run.record().elapsed_time, c.elapsed);
    EXPECT_EQ(run.report().back(), "ELAPSED TIME SINCE START OF SPILL IS" + format_number(c.elapsed) + "MIN");
  }
  {
    // A negative elapsed time beeps and shows the question on a fresh screen.
    Option1Run run({"", "1", "-5"});
    run.record().release_duration = 30;
    run_until_input_ends(run);
    EXPECT_EQ(run.console.beeps(), 1);
    int default_lines = 0;
    for (int row = 1; row <= 25; ++row)
      if (run.console.row_text(row).find("DEFAULT ELAPSED TIME") != std::string::npos) ++default_lines;
    EXPECT_EQ(default_lines, 1);
    EXPECT_EQ(run.console.row_text(1).substr(0, 47), "DEFAULT ELAPSED TIME SINCE START OF SPILL IS 30");
  }
}

TEST(Option1Setup, ExposureLimitsOfferTheStelOrTheTwaAsTheContour) {
  struct Case {
    const char* name;
    float stel_ppm, stel_mg, twa_ppm, twa_mg;
    const char* answer;
    const char* lines;  // shown
    const char* question;
    float limit_units, ppm, mg;
  } cases[] = {
      {"both STEL values", 35, 27, 25, 18, "",
       "THE SHORT TERM EXPOSURE LIMIT (STEL) IS 35 PPM ( 27 MG/M3)\nTHE TIME WEIGHTED AVERAGE (TWA) IS 25 PPM ( 18 MG/M3)\n",
       "DO YOU WISH TO PLOT STEL(Y/N)? <Y>", 2, 35, 70},
      {"STEL in mg/m3 only", 0, 27, 0, 0, "Y", "THE SHORT TERM EXPOSURE LIMIT (STEL) IS 27 MG/M3\n",
       "DO YOU WISH TO PLOT STEL(Y/N)? <Y>", 1, 0, 27},
      {"TWA in ppm only", 0, 0, 25, 0, "X", "THE TIME WEIGHTED AVERAGE (TWA) IS 25 PPM\n",
       "DO YOU WISH TO PLOT TWA(Y/N)? <Y>", 2, 25, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Option1Run run({"", "1", c.answer});
    CaseRecord& r = run.record();
    r.stel_ppm = c.stel_ppm;
    r.stel_mg_m3 = c.stel_mg;
    r.twa_ppm = c.twa_ppm;
    r.twa_mg_m3 = c.twa_mg;
    run_until_input_ends(run);
    EXPECT_TRUE(run.screen_has(c.lines)) << run.console.transcript();
    EXPECT_TRUE(run.asked(c.question));
    EXPECT_EQ(r.limit_units, c.limit_units);
    EXPECT_EQ(r.contour_count, 1);
    if (c.ppm != 0) {
      EXPECT_EQ(r.contour_ppm[1], c.ppm);
    }
    EXPECT_FLOAT_EQ(r.contour_mg_m3[1], c.mg);
    EXPECT_FLOAT_EQ(r.lowest_contour_mg_m3, c.mg);
    // Straight on to the height of interest.
    EXPECT_TRUE(run.asked("PRESS <ENTER> TO CONTINUE OR INPUT NEW HEIGHT(M) "));
    EXPECT_FALSE(run.asked("ENTER NO. OF CONTOURS"));
  }
  {
    // N: the operator enters the levels; 999 at the units goes back to the
    // option menu for a release going on.
    Option1Run run({"", "1", "N", "999", "1", "n"});
    run.record().stel_ppm = 35;
    run_until_input_ends(run);
    EXPECT_EQ(run.times_asked("ENTER CODE NUMBER OF THE CONC. UNITS YOU WISH "), 2);
    EXPECT_EQ(run.times_asked("CHOOSE ONE OF THE ABOVE OPTIONS "), 2);
  }
  {
    // 999 at the limit question of a finite release: back to the elapsed time.
    Option1Run run({"", "1", "", "999"});
    run.record().release_duration = 30;
    run.record().stel_ppm = 35;
    run_until_input_ends(run);
    EXPECT_EQ(run.times_asked("INPUT ELAPSED TIME IN MIN? "), 2);
  }
  {
    Option1Run run({"", "1"});
    run_until_input_ends(run);
    EXPECT_TRUE(run.screen_has("NO EXPOSURE LIMITS AVAILABLE\n"));
    EXPECT_TRUE(run.asked("ENTER CODE NUMBER OF THE CONC. UNITS YOU WISH "));
  }
}

TEST(Option1Setup, ContourLevelsAreCheckedAndSorted) {
  {
    // 4 contours refused, a zero level asked again, 999 at a level back to
    // the number of contours; 5, 10, 5 mg/m3 become 5, 5, 10.
    Option1Run run({"", "1", "1", "4", "2", "7", "999", "3", "5", "0", "10", "5"});
    run_until_input_ends(run);
    const CaseRecord& r = run.record();
    EXPECT_TRUE(run.screen_has("PLEASE ENTER 1,2, OR 3\n"));
    EXPECT_TRUE(run.screen_has("CONC. CAN NOT BE ZERO--TRY AGAIN\n"));
    EXPECT_EQ(run.times_asked("ENTER NO. OF CONTOURS (MAX OF 3) "), 3);
    EXPECT_EQ(r.contour_count, 3);
    EXPECT_EQ(r.contour_mg_m3[1], 5);
    EXPECT_EQ(r.contour_mg_m3[2], 5);
    EXPECT_EQ(r.contour_mg_m3[3], 10);
    EXPECT_EQ(r.lowest_contour_mg_m3, 5);
    EXPECT_EQ(r.limit_units, 1);
  }
  {
    // ppm moves with its level: 50, 5, 20 ppm.
    Option1Run run({"", "1", "2", "3", "50", "5", "20"});
    run_until_input_ends(run);
    const CaseRecord& r = run.record();
    EXPECT_EQ(r.contour_ppm[1], 5);
    EXPECT_EQ(r.contour_ppm[2], 20);
    EXPECT_EQ(r.contour_ppm[3], 50);
    EXPECT_EQ(r.contour_mg_m3[1], 10);
    EXPECT_EQ(r.contour_mg_m3[3], 100);
    EXPECT_EQ(r.limit_units, 2);
  }
  {
    // A ppm level whose mg/m3 is beyond any float is refused with the beep.
    Option1Run run({"", "1", "2", "1", "3.4E+38", "5"});
    run_until_input_ends(run);
    const CaseRecord& r = run.record();
    EXPECT_EQ(run.times_asked("  ENTER CONC. OF INTEREST IN PPM "), 2);
    EXPECT_EQ(r.contour_ppm[1], 5);
    EXPECT_EQ(r.contour_mg_m3[1], 10);
  }
  {
    // So is an mg/m3 level whose ppm value is beyond any float, where the
    // weight is known; with the weight unknown there is no ppm value.
    for (const float mw_unknown : {0.0f, 1.0f}) {
      Option1Run run(mw_unknown == 1 ? std::vector<std::string>{"", "1", "1", "3.4E+38", "5"}
                                     : std::vector<std::string>{"", "1", "1", "1", "3.4E+38", "5"});
      run.record().mw_unknown = mw_unknown;
      run.record().ppm_per_mg_m3 = 2;
      run_until_input_ends(run);
      EXPECT_EQ(run.times_asked("  ENTER CONC. OF INTEREST IN MG/M3 "), mw_unknown == 1 ? 1 : 2) << mw_unknown;
      EXPECT_EQ(run.record().contour_mg_m3[1], mw_unknown == 1 ? 3.4e38f : 5.0f) << mw_unknown;
    }
  }
  {
    // Unknown molecular weight: no units menu, mg/m3 only; 999 at the
    // number of contours goes back to the exposure limits.
    Option1Run run({"", "1", "999", "1", "8"});
    run.record().mw_unknown = 1;
    run_until_input_ends(run);
    EXPECT_FALSE(run.asked("ENTER CODE NUMBER OF THE CONC. UNITS"));
    EXPECT_EQ(run.times_asked("NO. OF CONTOURS"), 2);
    EXPECT_EQ(run.record().limit_units, 1);
    EXPECT_TRUE(run.asked("  ENTER CONC. OF INTEREST IN MG/M3 "));
    EXPECT_EQ(run.record().contour_mg_m3[1], 8);
  }
}

TEST(Option1Setup, HeightOfInterestInTheUnitsOfTheStation) {
  struct Case {
    float units, route, release_type;
    const char* answer;
    const char* shown;
    float height_m;
    std::vector<std::string> report_tail;
  } cases[] = {
      {1, 2, 1, "", "DEFAULT HEIGHT OF INTEREST IS 2 M\n", 2, {"HEIGHT OF INTEREST IS 2 M", " "}},
      {1, 1, 1, "5", "DEFAULT HEIGHT OF INTEREST IS 2 M\n", 5, {"HEIGHT OF INTEREST IS 5 M"}},
      {2, 2, 1, "", "DEFAULT HEIGHT OF INTEREST IS 6 FT\n", 1.8288f, {"HEIGHT OF INTEREST IS 6 FT"}},
      {2,
       2,
       3,
       "100",
       "PLUME CENTERLINE HEIGHT IS 262 FT\nDEFAULT HEIGHT OF INTEREST IS 6 FT\n",
       30.48f,
       {"HEIGHT OF INTEREST IS 100 FT"}},
      {1,
       2,
       3,
       "",
       "PLUME CENTERLINE HEIGHT IS 80 M\nDEFAULT HEIGHT OF INTEREST IS 2 M\n",
       2,
       {"HEIGHT OF INTEREST IS 2 M", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Option1Run run({"", "1", "1", "1", "1000", c.answer});
    CaseRecord& r = run.record();
    r.station_units = c.units;
    r.output_route = c.route;
    r.release_type = c.release_type;
    if (c.release_type == 3) r.release_height = 80;
    run_until_input_ends(run);
    EXPECT_TRUE(run.screen_has(c.shown));
    EXPECT_NEAR(r.height_of_interest, c.height_m, 1e-4f);
    const auto report = c.route == 1 ? run.printed() : run.report();
    ASSERT_GE(report.size(), c.report_tail.size());
    // The height line and what follows it before the computation.
    const auto at = std::find(report.begin(), report.end(), c.report_tail.front());
    ASSERT_NE(at, report.end());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(c.report_tail.size())), c.report_tail);
    if (c.report_tail.size() == 1 && at + 1 != report.end()) {
      EXPECT_NE(*(at + 1), " ");
    }
  }
  {
    // 999 at the height goes back to the exposure limits.
    Option1Run run({"", "1", "1", "1", "10", "999"});
    run_until_input_ends(run);
    EXPECT_EQ(run.times_asked("ENTER CODE NUMBER OF THE CONC. UNITS YOU WISH "), 2);
  }
}

}  // namespace
}  // namespace korva
