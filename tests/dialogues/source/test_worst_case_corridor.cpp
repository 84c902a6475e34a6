// Width, length and direction of the worst-case corridor and its texts.
#include <gtest/gtest.h>

#include <string>

#include "dialogues/source/worst_case_corridor.h"

namespace korva {
namespace {

TEST(WorstCaseCorridor, WidthRules) {
  struct Case {
    const char* what;
    float wind_speed, sd_available, sigma_theta, stability;
    float width;
  };
  const Case cases[] = {
      {"calm at exactly 1.8 m/s", 1.8f, 1, 0, 4, 360},
      {"1.81 m/s is not calm", 1.81f, 1, 0, 4, 90},
      {"calm before sigma-theta", 1.0f, 2, 40, 1, 360},
      {"sigma-theta 4 raised to 30", 3, 2, 4, 1, 30},
      {"sigma-theta 10 gives 60", 3, 2, 10, 1, 60},
      {"sigma-theta 40 cut to 180", 3, 2, 40, 1, 180},
      {"stability 1", 3, 1, 0, 1, 135},
      {"stability 3.49", 3, 1, 0, 3.49f, 60.3f},
      {"stability 3.5", 3, 1, 0, 3.5f, 90},
      {"stability 3.5, wind above 5.15", 5.16f, 1, 0, 3.5f, 46},
      {"stability 3.5, wind 5.15", 5.15f, 1, 0, 3.5f, 90},
  };
  for (const Case& c : cases) {
    const Corridor k = worst_case_corridor({c.wind_speed, 270, c.sd_available, c.sigma_theta, c.stability});
    EXPECT_NEAR(k.width, c.width, 1e-3f) << c.what;
  }
}

TEST(WorstCaseCorridor, LengthIsOneHourOfTravelAndDirectionIsDownwind) {
  const Corridor c = worst_case_corridor({3, 270, 1, 0, 4});
  EXPECT_NEAR(c.length, 3 * 3553.0f, 0.01f);
  // 10659 m: tens of metres 10650; 3497.05 tens of feet: 34970 ft.
  EXPECT_EQ(corridor_length_shown(c.length, false), 10650.0f);
  EXPECT_EQ(corridor_length_shown(c.length, true), 34970.0f);
  EXPECT_EQ(c.direction, 90.0f);
  EXPECT_EQ(worst_case_corridor({3, 180, 1, 0, 4}).direction, 360.0f);
  EXPECT_EQ(worst_case_corridor({3, 0, 1, 0, 4}).direction, 180.0f);
}

TEST(WorstCaseCorridor, MetricTextsDifferBetweenScreenReportFileAndPrinter) {
  const CorridorText t = corridor_text(worst_case_corridor({3, 270, 1, 0, 1}), false);
  ASSERT_EQ(t.screen.size(), 6u);
  EXPECT_EQ(t.screen[1], "ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1, ATCH 1, 24 SEP 90");
  EXPECT_EQ(t.screen[2], "(Toxic corridor length represents distance plume will travel in 1 hr)");
  EXPECT_EQ(t.screen[4], "CORRIDOR LENGTH (m)      = 10650 ");
  EXPECT_EQ(t.screen[5], "CORRIDOR DIRECTION and WIDTH (deg) = 90  +/- 67 ");
  const std::vector<std::string> file = {"ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1",
                                         "CORRIDOR LENGTH (m)     = 10650 ",
                                         "CORRIDOR DIRECTION AND WIDTH (deg) = 90  +/- 67 "};
  EXPECT_EQ(t.report_file, file);
  const std::vector<std::string> printer = {"", "ASSUME WORST CASE AS DEFINED BY HQR 17-3/WSD SUP1", "",
                                            "CORRIDOR LENGTH (m)      = 10650 ",
                                            "CORRIDOR DIRECTION AND WIDTH (deg) = 90  +/- 67 "};
  EXPECT_EQ(t.printer, printer);
}

TEST(WorstCaseCorridor, EnglishLengthAndTheCircle) {
  const CorridorText t = corridor_text(worst_case_corridor({1.5f, 45, 2, 12, 2}), true);
  // 1.5 x 3553 = 5329.5 m = 1748.5 tens of feet: 17480 ft.
  EXPECT_EQ(t.screen[4], "CORRIDOR LENGTH (ft)     = 17480 ");
  EXPECT_EQ(t.report_file[1], "CORRIDOR LENGTH (ft)     = 17480 ");
  EXPECT_EQ(t.screen[5], "CORRIDOR DIRECTION (deg) = 225   CORRIDOR WIDTH IS A CIRCLE");
  EXPECT_EQ(t.report_file[2], t.screen[5]);
  EXPECT_EQ(t.printer[4], t.screen[5]);
}

}  // namespace
}  // namespace korva
