// The text of the results: table rows and their places, report distances,
// the corridor angle, length and direction lines, and the bounds of the
// corridor marches.
#include <gtest/gtest.h>

#include <string>

#include "model/case/case_record.h"
#include "dialogues/dispersion/contour_results.h"
#include "model/dispersion/corridor.h"
#include "model/dispersion/record_input.h"
#include "support/records.h"

namespace korva {
namespace {

TEST(Option1Results, DistanceFormsOfTheTableAndTheReport) {
  struct Case {
    float d, units;
    const char* table;
    const char* report;
  } cases[] = {
      {0.75f, 1, " 750 M", " 750 M"},      {12.345f, 1, " 12.3 KM", " 12.34 KM"},
      {5.678f, 1, " 5.67 KM", " 5.67 KM"}, {0.5f, 2, " 2640 FT", " 2640 FT"},
      {100, 1, " 100 KM", " 100 KM"},      {62.137f, 2, " 62.1 MI", " 62.13 MI"},
      {1.5f, 2, " 1.5 MI", " 1.5 MI"},     {0, 1, " 0 M", " 0 M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(table_distance_text(c.d, c.units), c.table);
    EXPECT_EQ(report_distance_text(c.d, c.units), c.report);
  }
}

CaseRecord levels(float limit_units, float level, float graphics_code = 1) {
  CaseRecord r;
  r.limit_units = limit_units;
  r.ppm_per_mg_m3 = 0.5f;
  r.contour_count = 3;
  r.contour_mg_m3[1] = limit_units == 2 ? level / 0.5f : level;
  r.contour_ppm[1] = limit_units == 2 ? level : 0;
  r.graphics_code = graphics_code;
  r.station_units = 1;
  r.release_duration = kStillLeaking;
  return r;
}

TEST(Option1Results, TableRowsSitBesideThePlotOrUnderTheText) {
  struct Case {
    float units, level;
    int column;
  } cases[] = {{2, 5, 59}, {2, 10, 58}, {2, 0.5f, 58}, {1, 5, 57}, {1, 10, 56}, {1, 0.5f, 57}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const CaseRecord r = levels(c.units, c.level);
    EXPECT_EQ(table_heading_place(r).row, 17);
    EXPECT_EQ(table_heading_place(r).column, 57);
    const ScreenPlace p = table_row_place(r, 1);
    EXPECT_EQ(p.row, 18);
    EXPECT_EQ(p.column, c.column);
  }
  CaseRecord text = levels(1, 5, 2);
  EXPECT_EQ(table_heading_place(text).row, 9);
  EXPECT_EQ(table_row_place(text, 2).row, 11);
  EXPECT_EQ(table_row_place(text, 2).column, 2);
  EXPECT_TRUE(table_row_place(text, 2).positioned);
  text.station_units = 2;
  EXPECT_FALSE(table_row_place(text, 2).positioned);
}

TEST(Option1Results, TableLevelInPpmIsRoundedToOneDecimalAboveOne) {
  struct Case {
    float mg, ppm;
  } cases[] = {{4.69f, 2.3f}, {4.72f, 2.4f}, {0.246f, 0.123f}, {100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mg);
    CaseRecord r = levels(1, c.mg);
    EXPECT_FLOAT_EQ(table_ppm_value(r, 1), c.ppm);
  }
  // A level too large for its tenths: whole already, not INF.
  CaseRecord huge = levels(1, 1e38f);
  huge.ppm_per_mg_m3 = 1.4f;
  EXPECT_FLOAT_EQ(table_ppm_value(huge, 1), 1.4e38f);
  // A typed ppm level comes back as typed, not as the float round trip.
  CaseRecord typed = levels(2, 1);
  typed.ppm_per_mg_m3 = 0.4077f;
  typed.contour_mg_m3[1] = 1 / typed.ppm_per_mg_m3;
  EXPECT_EQ(table_ppm_value(typed, 1), 1);
  EXPECT_EQ(table_row_text(typed, 1, 0.75f), " 1 PPM    750 M");
}

TEST(Option1Results, ReportSentencesAndTooHighLines) {
  CaseRecord r = levels(2, 5);
  EXPECT_EQ(contour_report_line(r, 1, 1.5f), "THE MAXIMUM DISTANCE FOR 5 PPM IS 1.5 KM");
  r.release_duration = 30;
  r.elapsed_time = 50;
  EXPECT_EQ(contour_report_line(r, 1, 0.75f), "AT 50 MIN, THE MAXIMUM DISTANCE FOR 5 PPM IS 750 M");
  EXPECT_EQ(too_high_report_line(r, 1), " 5 PPM IS TOO HIGH");
  const CaseRecord mg = levels(1, 20);
  EXPECT_EQ(too_high_report_line(mg, 1), " 20 MG/M3 IS TOO HIGH");
  EXPECT_EQ(table_row_text(mg, 1, 12.345f), " 20 MG/M3   12.3 KM");
}

TEST(Option1Results, ContourFileSectionForAnEnglishStation) {
  CaseRecord r = levels(1, 20);
  r.station_units = 2;
  r.release_duration = 30;
  r.elapsed_time = 45;
  const auto lines = contour_file_section(r, 2, {{0.5f, 10}, {1, 0}}, {});
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2], "CONC (mg/m3) = 0 :  TIME SINCE RELEASE (min) = 45 ");  // contour 2 is unset
  EXPECT_EQ(lines[4], "DIST (ft)   CONTOUR HALF    PEAK CONC (mg/m3)");       // column 29
  EXPECT_EQ(lines[5], "             WIDTH (ft)");
  EXPECT_EQ(lines[6], " 1640.4        32.808 ");
  EXPECT_EQ(lines[7], " 3280.8        0 ");
}

TEST(Option1Results, CorridorAngle) {
  struct Case {
    const char* name;
    float wind, stability, sd_available, sigma_theta, sd_time, duration;
    float degrees;
  } cases[] = {
      {"calm: full circle", 1.5f, 2, 1, 0, 0, kStillLeaking, 360},
      {"unstable", 3, 2, 1, 0, 0, kStillLeaking, 105},
      {"neutral", 3, 4, 1, 0, 0, kStillLeaking, 90},
      {"neutral, strong wind", 6, 4, 1, 0, 0, kStillLeaking, 45},
      {"sigma-theta over 60 of 15 minutes", 3, 4, 2, 10, 15, kStillLeaking, 79.17f},
      {"sigma-theta, short release", 3, 4, 2, 10, 15, 15, 60},
      {"sigma-theta, narrow", 3, 4, 2, 2, 15, 15, 30},
      {"sigma-theta, wide", 3, 4, 2, 40, 15, 15, 180.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaseRecord r;
    r.wind_speed = c.wind;
    r.horizontal_stability = c.stability;
    r.sd_available = c.sd_available;
    r.sigma_theta = c.sigma_theta;
    r.sd_averaging_time = c.sd_time;
    r.release_duration = c.duration;
    EXPECT_NEAR(corridor_angle_degrees(r), c.degrees, 0.01f);
  }
  EXPECT_EQ(corridor_half_width(105), 52);
  EXPECT_EQ(corridor_half_width(45), 22);
}

TEST(Option1Results, CorridorDirectionAndLengthLines) {
  EXPECT_EQ(corridor_bearing(200), 20);
  EXPECT_EQ(corridor_bearing(180), 360);
  EXPECT_EQ(corridor_bearing(270), 90);
  EXPECT_EQ(corridor_direction_screen(90, 180), "DIRECTION & WIDTH 90  (CIRCLE)");
  EXPECT_EQ(corridor_direction_report(90, 180), " DIRECTION & WIDTH  90 +/- 180 DEG");
  EXPECT_EQ(corridor_direction_screen(20, 52), "DIRECTION & WIDTH  20 +/- 52 DEG");

  struct Case {
    float distance_km, units, route;
    bool finite;
    float time;
    const char* screen;
    const char* report;
  } cases[] = {
      {1.5f, 1, 2, false, 0, "TOXIC CORRIDOR LENGTH = 3.15 KM", "MAXIMUM TOXIC CORRIDOR LENGTH = 3.15 KM "},
      {1.5f, 1, 1, false, 0, "TOXIC CORRIDOR LENGTH = 3.15 KM", "MAXIMUM TOXIC CORRIDOR LENGTH = 3.15 KM"},
      {0.4f, 1, 2, true, 24.6f, "TOXIC CORRIDOR LENGTH = 840 M", "MAXIMUM TOXIC CORRIDOR LENGTH = 840 M  AT 25 MIN"},
      {0.5f, 2, 2, false, 0, "TOXIC CORRIDOR LENGTH = 3444 FT", "MAXIMUM TOXIC CORRIDOR LENGTH = 3444 FT "},
      {1.5f, 2, 1, true, 30, "TOXIC CORRIDOR LENGTH = 1.95 MI", "MAXIMUM TOXIC CORRIDOR LENGTH = 1.95 MI  AT 30 MIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const float length = corridor_length_m(c.distance_km);
    EXPECT_EQ(corridor_length_screen(length, c.units), c.screen);
    EXPECT_EQ(corridor_length_report(length, c.units, c.route, c.finite, c.time), c.report);
  }
  // The corridor of a release still going on is the contour's own reach.
  EXPECT_NEAR(continuous_corridor_km(1, 2), 1.609f, 1e-4f);
  EXPECT_EQ(corridor_floor_km(0.5f, 1.5f, 1), 1.5f);
  EXPECT_EQ(corridor_floor_km(2.5f, 1.5f, 1), 2.5f);
}

CaseRecord finite_release(float duration) {
  CaseRecord r = testing::class_d_release(2);
  r.release_duration = duration;
  r.elapsed_time = duration + 5;
  r.height_of_interest = 2;
  r.wind_speed = 2;
  return r;
}

TEST(Option1Results, CorridorMarchesEndAtTheirBounds) {
  for (const float duration : {30.0f, kInstantaneous}) {
    SCOPED_TRACE(duration);
    const bool instantaneous = duration <= kInstantaneous;
    const auto march = [&](const CaseRecord& r, float level) {
      const EngineInput input = first_stage_input(r);
      return instantaneous ? instantaneous_march(input, level) : finite_march(input, level, 10);
    };
    {
      // A level met everywhere: the march stops at 100 km.
      CaseRecord r = finite_release(duration);
      const CorridorMarch m = march(r, 1e-12f);
      EXPECT_LE(m.distance_km, kMarchLimitKm);
      EXPECT_GT(m.distance_km, 99);
      EXPECT_LT(m.evaluations, 20000);
    }
    {
      // A level met nowhere: bounded too.
      CaseRecord r = finite_release(duration);
      const CorridorMarch m = march(r, 1e12f);
      EXPECT_LE(m.distance_km, kMarchLimitKm);
      EXPECT_LT(m.evaluations, 20000);
    }
    {
      // No wind: nothing moves, and the march still ends.
      CaseRecord r = finite_release(duration);
      r.wind_speed_10m = 0;
      const CorridorMarch m = march(r, 1);
      EXPECT_LT(m.evaluations, 20000);
    }
  }
}

TEST(Option1Results, InstantaneousMarchFollowsThePuffCentre) {
  CaseRecord r = finite_release(kInstantaneous);
  r.emission_rate = 400000;
  r.elapsed_time = 10;
  const CorridorMarch m = instantaneous_march(first_stage_input(r), 10);
  // The last centre evaluated is one minute past the time reported.
  EXPECT_NEAR(m.distance_km, 2 * (m.time_min + 1) * 0.06f, 1e-4f);
  EXPECT_GT(m.time_min, 10);
}

}  // namespace
}  // namespace korva
