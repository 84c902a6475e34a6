// Display cuts and text lines of the concentration-at-a-location result.
#include <gtest/gtest.h>

#include "model/files/units.h"
#include "dialogues/dispersion/location_result.h"

namespace korva {
namespace {

TEST(LocationResult, ConcentrationsAreCutByTheirSize) {
  struct Case {
    float value, shown;
  } cases[] = {
      {0.0459f, 0.045f},                                 // below 0.1: thousandths
      {0.0999f, 0.099f}, {0.1f, 0.1f},                   // from 0.1: hundredths
      {0.456f, 0.45f},   {0.999f, 0.99f}, {1.0f, 1.0f},  // from 1: tenths
      {45.67f, 45.6f},   {0.0f, 0.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(cut_location_shown(c.value), c.shown) << c.value;
}

TEST(LocationResult, LocationLineInBothUnitSystems) {
  // 500 m downwind, on the axis, 2 m high, 10 minutes into a finite release.
  EXPECT_EQ(location_line(true, 0.5f, 0, 2, true, 10), "AT X = 500 M,  Y = 0 M,  Z = 2 M, and T = 10 MIN");
  // A release still going on: the line ends after the height.
  EXPECT_EQ(location_line(true, 0.5f, -20, 2, false, 10000), "AT X = 500 M,  Y =-20 M,  Z = 2 M");
  // Typed feet come back as typed after the round trip through km and m.
  EXPECT_EQ(location_line(false, 1000 * units::kKilometresPerFoot, units::feet_to_metres(50), units::feet_to_metres(6),
                          true, 25),
            "AT X = 1000 FT,  Y = 50 FT,  Z = 6 FT, and T = 25 MIN");
}

TEST(LocationResult, ConcentrationLineWithAndWithoutMolecularWeight) {
  EXPECT_EQ(concentration_line(true, 1.5f, 0.45f), "THE CONCENTRATION IS 1.5 PPM( .45 MG M-3)");
  EXPECT_EQ(concentration_line(false, 0, 45.6f), "THE CONCENTRATION IS 45.6 MG M-3");
}

}  // namespace
}  // namespace korva
