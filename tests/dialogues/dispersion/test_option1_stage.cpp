// The hazard-distance option run through the dispersion stage from a filled
// record: the set-up answers, the traced contours checked against the plume
// worked out independently, the table rows, the report lines and the bytes
// of CONCXY.DAT.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/files/number_format.h"
#include "test_location_fixture.h"
#include "test_option1_fixture.h"
#include "test_option1_parse.h"

namespace korva {
namespace {

using testing::ClassDPlume;
using testing::contour_sections;
using testing::line_with;
using testing::number_after;
using testing::Option1Run;

const std::string kRule(52, '-');

// The class-D plume of the fixture in mg/m3 (sigma-y with the virtual
// distance of the 1 m source), with the far range of sigma-z past 1100 m:
// 0.6097 x^0.5808.
struct Plume {
  ClassDPlume near{};
  double sigma_z(double x_m) const { return x_m <= 1100 ? near.sigma_z(x_m) : 0.6097 * std::pow(x_m, 0.5808); }
  double mg_m3(double q_g_min, double u, double x_m, double y_m, double z_m, double h_m) const {
    return ClassDPlume::gaussian_mg_m3(q_g_min, u, near.sigma_y(x_m), sigma_z(x_m), y_m, z_m, h_m);
  }
};

// The distance (km) where the ground-level plume falls to `mg_m3` on the
// axis at 2 m.
double axis_reach_km(double mg_m3) {
  const Plume p{};
  double lo = 0.01, hi = 100;
  for (int k = 0; k < 100; ++k) {
    const double mid = 0.5 * (lo + hi);
    (p.mg_m3(60000, 2, mid * 1000, 0, 2, 0) > mg_m3 ? lo : hi) = mid;
  }
  return lo;
}

// Answers up to the height of interest for a continuous release: averaging
// 10 min (the sigmas of the worked plume), option 1, the level units and
// the levels.
std::vector<std::string> continuous_setup(const std::string& units, std::vector<std::string> levels) {
  std::vector<std::string> a{"10", "1", units, std::to_string(levels.size())};
  a.insert(a.end(), levels.begin(), levels.end());
  a.push_back("");  // height 2 m
  return a;
}

std::vector<std::string> with_end(std::vector<std::string> a, std::initializer_list<std::string> end) {
  a.insert(a.end(), end.begin(), end.end());
  return a;
}

TEST(Option1Stage, ContinuousSpillThreeContoursAreSortedTracedAndWritten) {
  Option1Run run(with_end(continuous_setup("2", {"50", "5", "20"}), {"N", "N"}));
  EXPECT_EQ(run.run(), StageId::End);
  const CaseRecord& r = run.record();
  EXPECT_EQ(r.contour_ppm[1], 5);
  EXPECT_EQ(r.contour_ppm[2], 20);
  EXPECT_EQ(r.contour_ppm[3], 50);
  EXPECT_EQ(r.lowest_contour_mg_m3, 10);
  EXPECT_FALSE(run.session.report.file_open());

  // One file section per level, in ascending order; only the first carries
  // the peak concentration.
  const std::string bytes = run.contour_file();
  const auto sections = contour_sections(bytes);
  ASSERT_EQ(sections.size(), 3u);
  const char* conc_lines[] = {"CONC (ppm) = 5 :  CONTINUOUS RELEASE", "CONC (ppm) = 20 :  CONTINUOUS RELEASE",
                              "CONC (ppm) = 50 :  CONTINUOUS RELEASE"};
  const Plume plume{};
  std::vector<double> reach_km;
  for (std::size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE(conc_lines[s]);
    const auto& sec = sections[s];
    EXPECT_EQ(sec.head,
              (std::vector<std::string>{" ", " ", conc_lines[s], " ", "DIST (m)   CONTOUR HALF     PEAK CONC (ppm)",
                                        "             WIDTH (m)"}));
    ASSERT_GE(sec.rows.size(), 3u);
    const double level_mg = (s == 0 ? 5 : s == 1 ? 20 : 50) / 0.5;
    for (std::size_t j = 0; j < sec.rows.size(); ++j) {
      const auto& row = sec.rows[j];
      ASSERT_EQ(row.size(), s == 0 ? 3u : 2u) << sec.row_lines[j];
      // Print zones at columns 1, 15 and 29, each number after its sign blank.
      EXPECT_EQ(sec.row_lines[j].find_first_not_of(' ', 12), 15u) << sec.row_lines[j];
      if (s == 0) {
        EXPECT_EQ(sec.row_lines[j].find_first_not_of(' ', 26), 29u) << sec.row_lines[j];
      }
      const double x_m = row[0], y_m = row[1];
      if (y_m > 0) {
        // Inside one crosswind step in from each edge point.
        EXPECT_GT(plume.mg_m3(60000, 2, x_m, y_m - 10, 2, 0), level_mg * 0.999) << sec.row_lines[j];
      }
      if (s == 0 && std::fabs(x_m - 1100) > 0.5) {  // the far range starts just past 1100 m
        EXPECT_NEAR(row[2], 0.5 * plume.mg_m3(60000, 2, x_m, 0, 2, 0), 0.002 * row[2]);
      }
    }
    // Reached at the first point: the trace starts off the axis at 100 m.
    EXPECT_EQ(sec.rows.front()[0], 100);
    EXPECT_GT(sec.rows.front()[1], 0);
    EXPECT_EQ(sec.rows.back()[1], 0);
    reach_km.push_back(sec.rows.back()[0] / 1000);
    EXPECT_NEAR(reach_km.back(), axis_reach_km(level_mg), 0.01 * reach_km.back());
  }
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);

  // Report: the sentences give the closing distance cut to two decimals, or
  // in metres below 1 km; the corridor follows the first contour.
  const auto report = run.report();
  ASSERT_EQ(report.size(), 11u);
  EXPECT_EQ(report[0], "CONCENTRATION AVERAGING TIME IS 10 MIN");
  EXPECT_EQ(report[1], "HEIGHT OF INTEREST IS 2 M");
  EXPECT_EQ(report[2], " ");
  EXPECT_EQ(report[3], kRule);
  const auto distance = [](double km) {
    return km < 1 ? format_number(whole_part(static_cast<float>(km) * 1000)) + "M"
                  : format_number(cut_to_decimals(static_cast<float>(km), 2)) + "KM";
  };
  EXPECT_EQ(report[4], "THE MAXIMUM DISTANCE FOR 5 PPM IS" + distance(reach_km[0]));
  const float length_m = 2100 * static_cast<float>(reach_km[0]);
  EXPECT_EQ(report[5], "MAXIMUM TOXIC CORRIDOR LENGTH =" + format_number(whole_part(length_m / 10) / 100) + "KM ");
  // Class D in 2 m/s wind, no sigma-theta: 90 degrees; wind from 270.
  EXPECT_EQ(report[6], " DIRECTION & WIDTH  90 +/- 45 DEG");
  EXPECT_EQ(report[7], "");
  EXPECT_EQ(report[8], "THE MAXIMUM DISTANCE FOR 20 PPM IS" + distance(reach_km[1]));
  EXPECT_EQ(report[9], "THE MAXIMUM DISTANCE FOR 50 PPM IS" + distance(reach_km[2]));
  EXPECT_EQ(report[10], kRule);

  // Screen without graphics: heading on row 9, the rows under it at column 2.
  EXPECT_TRUE(run.screen_has("  CONC     MAX DIST\n"));
  EXPECT_TRUE(
      run.screen_has(" 5 PPM   " + format_number(cut_to_decimals(static_cast<float>(reach_km[0]), 2)) + "KM\n"));
  EXPECT_TRUE(run.screen_has("TOXIC CORRIDOR LENGTH =" + format_number(whole_part(length_m / 10) / 100) + "KM\n"));
  EXPECT_TRUE(run.screen_has("DIRECTION & WIDTH  90 +/- 45 DEG\n"));
  EXPECT_TRUE(run.asked("DO YOU WISH TO RUN ANOTHER CASE(Y/N)? <N> "));
  EXPECT_FALSE(run.asked("DO YOU WANT A PRINTOUT"));
  // Places on the text screen: the heading on row 9, rows 10 to 12 at
  // column 2, the corridor lines from row 14.
  const auto* heading = run.console.find("  CONC     MAX DIST");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->row, 9);
  EXPECT_EQ(heading->column, 2);
  const auto* third = run.console.find(" 50 PPM   " + distance(reach_km[2]));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->row, 12);
  EXPECT_EQ(third->column, 2);
  const auto* length =
      run.console.find("TOXIC CORRIDOR LENGTH =" + format_number(whole_part(length_m / 10) / 100) + "KM");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->row, 14);
  EXPECT_EQ(length->column, 1);
}

TEST(Option1Stage, OnePpmTypedIsShownAndWrittenAsOne) {
  // With 0.4077 ppm per mg/m3 the round trip gives .99999994.
  const float f = 0.4077f;
  volatile float mg = 1 / f;
  ASSERT_NE(mg * f, 1.0f);
  Option1Run run(with_end(continuous_setup("2", {"1"}), {"N", "N"}));
  run.record().ppm_per_mg_m3 = f;
  run.record().emission_rate = 600;
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_EQ(run.record().contour_ppm[1], 1);
  EXPECT_EQ(run.record().contour_mg_m3[1], mg);
  EXPECT_TRUE(run.screen_has(" 1 PPM    "));
  EXPECT_FALSE(run.screen_has(".9999"));
  EXPECT_NE(line_with(run.report(), "THE MAXIMUM DISTANCE FOR 1 PPM IS"), "");
  EXPECT_EQ(run.report().back(), kRule);
  EXPECT_NE(run.contour_file().find("CONC (ppm) = 1 :  CONTINUOUS RELEASE\r\n"), std::string::npos);
  EXPECT_EQ(run.contour_file().find(".9999"), std::string::npos);
}

TEST(Option1Stage, LevelAboveThePeakOfAnElevatedPlumeIsTooHighAndStopsTheLevels) {
  // 50 m release: the axis value at 2 m rises to a peak and falls.  The
  // second level lies above that peak; the third is not searched.
  Option1Run run(with_end(continuous_setup("1", {"3", "4000", "5000"}), {"", "N"}));
  run.record().release_height = 50;
  EXPECT_EQ(run.run(), StageId::End);

  // The peak the walk met: the highest value of the 0.1 km grid.
  double peak = 0, peak_x = 0;
  const Plume plume{};
  for (int k = 1; k <= 100; ++k) {
    const double c = plume.mg_m3(60000, 2, 100.0 * k, 0, 2, 50);
    if (c > peak) {
      peak = c;
      peak_x = 0.1 * k;
    }
  }
  ASSERT_GT(peak_x, 0.3);
  const std::vector<std::string> screen = testing::split_lines(run.console.transcript());
  EXPECT_NE(line_with(screen, "GIVEN CONC IS TOO HIGH."), "");
  EXPECT_EQ(line_with(screen, "NO PLOT - "), "");  // no graphics
  const std::string max_line = line_with(screen, "MAX CONC IS");
  EXPECT_NEAR(number_after(max_line, "MAX CONC IS"), peak, 0.01 * peak + 0.01) << max_line;
  const float px = static_cast<float>(peak_x);
  EXPECT_NE(max_line.find("MG/M3 AT X =" + format_number(cut_to_decimals(px, 2)) + "KM(" +
                          format_number(cut_to_decimals(px * 0.62137f, 1)) + "MI) "),
            std::string::npos)
      << max_line;
  EXPECT_TRUE(run.asked("DO YOU WISH TO CHANGE ANYTHING(Y/N) <N>? "));

  const auto report = run.report();
  EXPECT_EQ(report.back(), " 4000 MG/M3 IS TOO HIGH");
  EXPECT_EQ(line_with(report, "5000"), "");
  const auto sections = contour_sections(run.contour_file());
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_FALSE(sections[0].rows.empty());
  // The first contour starts at an upwind tip on the axis.
  EXPECT_EQ(sections[0].rows.front()[1], 0);
  EXPECT_GT(sections[0].rows.front()[0], 100);
  EXPECT_EQ(sections[1].head[2], "CONC (mg/m3) = 4000 :  CONTINUOUS RELEASE");
  EXPECT_TRUE(sections[1].rows.empty());
  // The plot frame was drawn for the first level: the end of the case offers
  // the questions from the printout on (none for a report file).
  EXPECT_TRUE(run.asked("DO YOU WISH TO RUN ANOTHER CASE(Y/N)? <N> "));
}

TEST(Option1Stage, LevelsTooHighNearTheSourceGiveThePeakInMetresAndFeet) {
  // A level above every value near a ground-level source.  At the ground
  // the value falls from the first fine step: the walk ends at 0.02 km with
  // the peak at 10 m.  At 2 m it rises to 20 m first, then falls for five
  // more steps.
  struct Case {
    const char* height;
    const char* at;
  } cases[] = {{"0", "MG/M3 AT X = 10 M( 32 FT) \n"}, {"", "MG/M3 AT X = 20 M( 65 FT) \n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    Option1Run run({"10", "1", "1", "1", "900000", c.height, "", "N"});
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_TRUE(run.screen_has("\nGIVEN CONC IS TOO HIGH.\nMAX CONC IS"));
    EXPECT_TRUE(run.screen_has(c.at));
    EXPECT_EQ(run.report().back(), " 900000 MG/M3 IS TOO HIGH");
    // No plot frame: straight to the run-another-case question.
    EXPECT_TRUE(run.asked("DO YOU WISH TO RUN ANOTHER CASE(Y/N)? <N> "));
    EXPECT_EQ(run.console.answers_left(), 0u);
  }
}

TEST(Option1Stage, NearSourceLevelRestartsWithFineSteps) {
  // 5000 mg/m3 is above the value at 100 m but met near the source.
  Option1Run run(with_end(continuous_setup("1", {"5000"}), {"N", "N"}));
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_FLOAT_EQ(run.ctx.plot_scale, 0.1f);
  const auto sections = contour_sections(run.contour_file());
  ASSERT_EQ(sections.size(), 1u);
  const auto& rows = sections[0].rows;
  ASSERT_GE(rows.size(), 3u);
  EXPECT_NEAR(rows.front()[0], 10, 1e-3);
  for (const auto& row : rows) EXPECT_EQ(std::fmod(row[1], 2.0), 0.0) << row[1];
  // Steps of 10 m near the source.
  EXPECT_NEAR(rows[1][0] - rows[0][0], 10, 1e-3);
  const double reach = rows.back()[0] / 1000;
  EXPECT_NEAR(reach, axis_reach_km(5000), 0.01 * reach);
  EXPECT_TRUE(run.screen_has(" 5000 MG/M3  " + format_number(whole_part(static_cast<float>(reach) * 1000)) + "M\n"));
}

TEST(Option1Stage, PlumeBeyondOneHundredKilometres) {
  struct Case {
    float units, route;
    const char* screen;
    const char* report;
    const char* row;
    const char* sentence;
    float scale;
  } cases[] = {
      {1, 2, "PLUME EXTENDS BEYOND 100 KM-PLOT DISCONTINUED", "PLUME EXTENDS BEYOND 100 KM-PLOT DISCONTINUED",
       "  1 MG/M3   100 KM", "THE MAXIMUM DISTANCE FOR 1 MG/M3 IS 100 KM", 200},
      {2, 2, "PLUME EXTENDS BEYOND 62 MI-PLOT DISCONTINUED", "PLUME EXTENDS BEYOND 62 MI-PLOT DISCONTINUED",
       " 1 MG/M3   62.1 MI", "THE MAXIMUM DISTANCE FOR 1 MG/M3 IS 62.13 MI", 100},
      {2, 1, "PLUME EXTENDS BEYOND 62 MI-PLOT DISCONTINUED", "PLUME EXTENDS BEYOND 62 MI-PLOT DISCOTINUED",
       " 1 MG/M3   62.1 MI", "THE MAXIMUM DISTANCE FOR 1 MG/M3 IS 62.13 MI", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // A heavy release in the most stable class: 1 mg/m3 past 100 km.
    std::vector<std::string> answers{"10", "1", "1", "1", "1", ""};
    if (c.units == 2) answers.back() = "";  // 6 ft
    answers.push_back("N");
    if (c.route == 1) answers.push_back("N");  // change anything, row 23
    answers.push_back("N");
    Option1Run run(answers);
    CaseRecord& r = run.record();
    r.station_units = c.units;
    r.output_route = c.route;
    r.emission_rate = 6e6f;
    r.horizontal_stability = 6;
    r.vertical_stability = 6;
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_FLOAT_EQ(run.ctx.plot_scale, c.scale);
    EXPECT_TRUE(run.screen_has(std::string(c.screen) + "\n"));
    EXPECT_TRUE(run.screen_has(std::string(c.row) + "\n"));
    const auto report = c.route == 1 ? run.printed() : run.report();
    EXPECT_NE(line_with(report, c.report), "");
    EXPECT_NE(line_with(report, c.sentence), "");
    const auto sections = contour_sections(run.contour_file());
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].head[4].substr(0, 9), c.units == 1 ? "DIST (m) " : "DIST (ft)");
    // The points recorded up to the limit are kept.
    ASSERT_FALSE(sections[0].rows.empty());
    const double last_km = sections[0].rows.back()[0] / (c.units == 1 ? 1000 : 3280.8);
    EXPECT_GT(last_km, 90);
    EXPECT_LE(last_km, 100);
  }
}

TEST(Option1Stage, NoPollutantsAtTheLevel) {
  {
    // A puff released 5000 minutes ago has left the 100 km area.
    Option1Run run({"", "1", "5000", "1", "1", "1", "", "", "N"});
    run.record().release_duration = kInstantaneous;
    run.record().elapsed_time = 0;
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_TRUE(run.screen_has("NO POLLUTANTS AT THIS LEVEL\n    (There may be concentrations beyond 100 km)\n"));
    EXPECT_EQ(run.report().back(), " 1 MG/M3 IS TOO HIGH");
  }
  {
    // A ground-level plume seen 9 km up in the most stable class.
    Option1Run high({"10", "1", "1", "1", "1", "9000", "", "N"});
    high.record().horizontal_stability = 6;
    high.record().vertical_stability = 6;
    EXPECT_EQ(high.run(), StageId::End);
    EXPECT_TRUE(high.screen_has("NO POLLUTANTS AT THIS LEVEL\n"));
    EXPECT_FALSE(high.screen_has("There may be"));
  }
}

TEST(Option1Stage, FinishedReleaseTracedNearTheCloudAtItsElapsedTime) {
  // 30-minute release, 20 minutes after its end.
  Option1Run run({"10", "1", "50", "1", "1", "10", "", "N", "N"});
  run.record().release_duration = 30;
  run.record().elapsed_time = 0;
  EXPECT_EQ(run.run(), StageId::End);
  const auto report = run.report();
  EXPECT_EQ(report[1], "ELAPSED TIME SINCE START OF SPILL IS 50 MIN");
  const std::string sentence = line_with(report, "THE MAXIMUM DISTANCE FOR 10 MG/M3 IS");
  EXPECT_EQ(sentence.rfind("AT 50 MIN, THE MAXIMUM DISTANCE FOR 10 MG/M3 IS", 0), 0u) << sentence;
  const std::string corridor = line_with(report, "MAXIMUM TOXIC CORRIDOR LENGTH =");
  const double at_min = number_after(corridor, " AT");
  EXPECT_EQ(corridor.substr(corridor.size() - 4), " MIN");
  // The farthest reach of a finished 30-minute release comes at its end or
  // later.
  EXPECT_GE(at_min, 30);
  EXPECT_TRUE(run.screen_has("ELAPSED TIME IS 50 MIN\nMAX DIST OCCURS AT"));
  const auto sections = contour_sections(run.contour_file());
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].head[2], "CONC (mg/m3) = 10 :  TIME SINCE RELEASE (min) = 50 ");
  // The walk starts at the cloud's tail, 20 x 2 x 0.042 km.
  ASSERT_FALSE(sections[0].rows.empty());
  EXPECT_GE(sections[0].rows.front()[0], 1680 - 100 - 1e-3);
  EXPECT_EQ(sections[0].rows.front()[1], 0);
  // The corridor is at least as long as the contour.
  const double reach_km = sections[0].rows.back()[0] / 1000;
  EXPECT_GE(number_after(corridor, "LENGTH =") + 0.01, 2.1 * reach_km);
}

TEST(Option1Stage, InstantaneousGasReleaseGivesTheCorridorTime) {
  Option1Run run({"", "1", "", "1", "1", "10", "", "N", "N"});
  CaseRecord& r = run.record();
  r.release_duration = kInstantaneous;
  r.emission_rate = 400000;  // 100 kg
  r.elapsed_time = 0;
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_TRUE(
      run.screen_has("THIS IS AN INSTANTANEOUS GAS RELEASE.\nDEFAULT ELAPSED TIME SINCE START OF SPILL IS 10 MIN\n"));
  const auto report = run.report();
  EXPECT_EQ(report[0], "CONCENTRATION AVERAGING TIME IS 1 MIN");
  EXPECT_EQ(report[1], "ELAPSED TIME SINCE START OF SPILL IS 10 MIN");
  const std::string corridor = line_with(report, "MAXIMUM TOXIC CORRIDOR LENGTH =");
  const double length_km = number_after(corridor, "LENGTH =");
  const double t = number_after(corridor, "KM  AT");
  // The corridor reaches the puff centre of the first minute below the
  // level, one minute after the time reported.
  EXPECT_NEAR(length_km, 2.1 * 2 * (t + 1) * 0.06, 0.011) << corridor;
  EXPECT_GT(t, 10);
  EXPECT_TRUE(run.screen_has("MAX DIST OCCURS AT" + format_number(static_cast<float>(t)) + "MIN\n"));
  const auto sections = contour_sections(run.contour_file());
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].head[2], "CONC (mg/m3) = 10 :  TIME SINCE RELEASE (min) = 10 ");
  // The cloud centre is at 1.2 km after 10 minutes: the contour lies round it.
  ASSERT_FALSE(sections[0].rows.empty());
  EXPECT_LT(sections[0].rows.front()[0], 1200);
  EXPECT_GT(sections[0].rows.back()[0], 1200);
}

TEST(Option1Stage, TheIssuedLoopingPuffEnds) {
  // A 1 kg puff from 0.5 m in 1 m/s wind, class F, 1-minute averaging,
  // roughness 0.5 cm, level 1 mg/m3, one minute after the release: the edge
  // trace meets a concentration of 0 after an outward step.
  Option1Run run({"", "1", "1", "1", "1", "1", "", "N", "N"});
  CaseRecord& r = run.record();
  r.release_duration = kInstantaneous;
  r.emission_rate = 4000;  // 1000 g over a quarter minute
  r.elapsed_time = 0;
  r.source_diameter = 0.5f;
  r.release_height = 0.5f;
  r.wind_speed = 1;
  r.wind_speed_10m = 1;
  r.horizontal_stability = 6;
  r.vertical_stability = 6;
  r.spill_roughness = 0.5f;
  r.wind_roughness = 0.5f;
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_EQ(run.console.answers_left(), 0u);
  const auto report = run.report();
  EXPECT_EQ(report[0], "CONCENTRATION AVERAGING TIME IS 1 MIN");
  EXPECT_EQ(report[1], "ELAPSED TIME SINCE START OF SPILL IS 1 MIN");
  EXPECT_NE(line_with(report, "AT 1 MIN, THE MAXIMUM DISTANCE FOR 1 MG/M3 IS"), "");
  EXPECT_EQ(contour_sections(run.contour_file()).size(), 1u);
}

TEST(Option1Stage, PlumeAboveAnInversion) {
  // Stack plume at 80 m under an inversion at 60 m.
  {
    // Height of interest 70 m: the notice, then a computation without the
    // inversion, which the change menu puts back: the same contour as the
    // case without any inversion.
    const std::vector<std::string> answers{"10", "1", "1", "1", "1", "70", "Y", "9", "N", "N"};
    Option1Run run(answers);
    CaseRecord& r = run.record();
    r.release_type = 3;
    r.release_height = 80;
    r.inversion_height = 60;
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_TRUE(run.screen_has("PLUME CENTERLINE HEIGHT IS 80 M\n"));
    EXPECT_TRUE(run.screen_has("BEWARE--PLUME IS ABOVE INVERSION AND THEREFORE STABILITY AND WINDS MAY BE"));
    EXPECT_EQ(run.console.pauses(), std::vector<int>{15000});
    const std::string distance = line_with(run.report(), "THE MAXIMUM DISTANCE FOR 1 MG/M3 IS");
    EXPECT_NE(distance, "");
    EXPECT_EQ(r.inversion_height, 60);
    EXPECT_EQ(contour_sections(run.contour_file()).size(), 1u);

    Option1Run open(answers);
    open.record().release_type = 3;
    open.record().release_height = 80;
    open.record().inversion_height = kNoInversion;
    EXPECT_EQ(open.run(), StageId::End);
    EXPECT_FALSE(open.screen_has("BEWARE"));
    EXPECT_EQ(line_with(open.report(), "THE MAXIMUM DISTANCE FOR 1 MG/M3 IS"), distance);
    EXPECT_EQ(open.contour_file(), run.contour_file());
  }
  {
    // Default 2 m: below the inversion, no pollutant there; no computation.
    Option1Run run({"10", "1", "1", "1", "1", "", "", "N"});
    CaseRecord& r = run.record();
    r.release_type = 3;
    r.release_height = 80;
    r.inversion_height = 60;
    EXPECT_EQ(run.run(), StageId::End);
    // The second part runs on past the screen edge.
    EXPECT_TRUE(run.screen_has("PLUME IS ABOVE INVERSION--HEIGHT OF INTEREST IS BELOW INVERSION--          MODEL"));
    EXPECT_TRUE(run.screen_has(" ASSUMES NO POLLUTANT BELOW INVERSION\n"));
    EXPECT_TRUE(run.asked("CHANGE ANYTHING(Y/N)? <N>"));
    EXPECT_FALSE(run.dir.exists("CONCXY.DAT"));
    EXPECT_EQ(line_with(run.report(), "MAXIMUM DISTANCE"), "");
  }
  {
    // Level above an inversion over a ground release.
    Option1Run run({"10", "1", "1", "1", "1", "100", "", "N"});
    run.record().inversion_height = 60;
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_TRUE(run.screen_has("LEVEL OF INTEREST IS ABOVE INVERSION-NO POLLUTANT AT THAT LEVEL\n"));
    EXPECT_FALSE(run.dir.exists("CONCXY.DAT"));
  }
}

}  // namespace
}  // namespace korva
