// Faults that the random and extreme answers found on the road of a case,
// each kept as a regression test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/files/chemical_file.h"
#include "model/dispersion/hazard_search.h"
#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

// A field that is 0 everywhere, as a plume blown away by a wind that no
// number holds.
class EmptyField : public ConcentrationField {
 public:
  float at(float, float, bool) override {
    ++calls;
    return 0;
  }
  long calls = 0;
};

// A start distance that is not a number (a finished release with a wind
// that overflows) made the axis walk step on forever: no comparison with
// the 100 km limit is true for it.
TEST(CaseFaults, TheHazardSearchEndsOnADistanceThatIsNotANumber) {
  for (float wind : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EmptyField field;
    ContourSearchInput in;
    in.level_mg_m3 = in.lowest_level_mg_m3 = 1;
    in.elapsed_time = 10;
    in.release_duration = 0.25f;
    in.wind_speed = wind;
    in.plot_scale = 5;
    const ContourSearchResult r = search_contour(field, in, nullptr);
    EXPECT_NE(r.outcome, ContourOutcome::Closed);
    EXPECT_LT(field.calls, 10) << "wind " << wind;
    EXPECT_TRUE(std::isfinite(r.max_distance));
  }
}

// A wind speed no float arithmetic survives (3.4E+38) went through, and the
// stack stage reported its distance to the final rise as INF; a speed above
// 100 m/s (194 knots) is now refused with a beep and asked again.
TEST(CaseFaults, AWindSpeedBeyondAnyWindIsAskedAgain) {
  for (const std::string& name :
       {std::string("stack_metric_sigma_night"), std::string("instantaneous_gas_english_sigma_printer")}) {
    const Script* road = nullptr;
    for (const auto& r : road_scripts())
      if (r.name == name) road = &r;
    ASSERT_NE(road, nullptr);
    auto answers = road->answers;
    // The wind speed follows the direction, which follows the temperature.
    const std::size_t speed = name == "stack_metric_sigma_night" ? 8 : 10;
    const std::string typed = answers[speed];
    answers[speed] = "3.4E+38";
    answers.insert(answers.begin() + static_cast<long>(speed) + 1, typed);
    Workspace w;
    w.set_clock(road->clock);
    w.write("DEVICE.DAT", road->device);
    const RunResult r = w.run("korva", answers);
    ASSERT_TRUE(r.ended_cleanly()) << r.describe();
    EXPECT_EQ(r.exit_status, 0) << r.describe();
    const std::string report = w.read("KRV.DAT") + w.read("PRINTER.TXT");
    EXPECT_NE(report.find("WIND SPEED = " + typed + " "), std::string::npos) << report;
    EXPECT_EQ(report.find("3.4E+38"), std::string::npos) << report;
    EXPECT_FALSE(non_finite_item(report + r.output));
  }
}

// A station roughness so small that ln(100 zw / z0) overflows (here
// 1.2E-38 cm, about the smallest number read as more than 0) went into the
// wind profile: with no heat flux (a night under full cloud) 1/L became
// 0/0 and the report said "STABILITY PARAMETER IS NAN".  The station is
// now refused as a data-file fault naming the record.
TEST(CaseFaults, AStationWhoseWindProfileOverflowsIsRefused) {
  Workspace w;
  w.set_clock("06-15-1992 23:30:00");
  w.write("DEVICE.DAT", " 2            1 \r\n");
  w.write("SD.DAT",
          " 1            TINY ROUGHNESS\r\n 2             1             0 \r\n 38.5 \r\n 77.25 \r\n"
          " 1.2E-38 \r\n 7 \r\n 5 \r\n 150 \r\n");
  const RunResult r = w.run("korva", {"", "", "N", "",  "1",  "10", "68", "270", "3", "", "8", "", "", "",
                                      "", "", "",  "2", "50", "",   "",   "",    "1", "", "",  "", ""});
  ASSERT_TRUE(r.ended_cleanly()) << r.describe();
  EXPECT_EQ(r.exit_status, 2) << r.describe();
  EXPECT_NE(r.output.find("SD.DAT, record 1: items 8 and 9"), std::string::npos) << r.output;
  EXPECT_FALSE(non_finite_item(w.read("KRV.DAT"))) << w.read("KRV.DAT");
}

// A molecular weight typed as 1.2E-38 gave a ppm factor that is no number;
// a level of 10 ppm then became "THE MAXIMUM DISTANCE FOR NAN PPM".  Such a
// weight now counts as unknown: no units question, levels in mg/m3.
TEST(CaseFaults, AMolecularWeightWithoutAPpmFactorCountsAsUnknown) {
  Workspace w;
  w.write("DEVICE.DAT", " 2            1 \r\n");
  const RunResult r = w.run("korva", {"",       "",    "N",       "5", "",  "1",   "", "",  // past both listing prompts
                                      "MY GAS", "Y",   "1.2E-38", "V", "",                  // unlisted vapour
                                      "20",     "270", "3",       "",  "8", "3",   "", "",
                                      "",       "3",   "",        "0", "1", "100", "",  // 100 LB/MIN at ground level
                                      "",       "1",   "",        "2", "1", "10",  "",  // two levels
                                      "",       ""});
  ASSERT_TRUE(r.ended_cleanly()) << r.describe();
  const std::string report = w.read("KRV.DAT");
  EXPECT_FALSE(non_finite_item(report + w.read("CONCXY.DAT"))) << report;
  EXPECT_NE(report.find("THE MAXIMUM DISTANCE FOR 1 MG/M3 IS"), std::string::npos) << report;
  EXPECT_NE(report.find("THE MAXIMUM DISTANCE FOR 10 MG/M3 IS"), std::string::npos) << report;
  EXPECT_EQ(r.output.find("ENTER CODE NUMBER OF THE CONC. UNITS"), std::string::npos);
}

// A short-term limit of -3.4E+38 ppm in CH.DAT (the chemical editor takes
// any number) had no mg/m3 value that is a number, and the report said
// "THE MAXIMUM DISTANCE FOR-INF PPM".  The limit in mg/m3 is plotted instead.
TEST(CaseFaults, AnExposureLimitWithoutAnMgValueIsNotPlottedInPpm) {
  Workspace w;
  std::vector<ChemicalRecord> chemicals = read_chemical_file(w.file("CH.DAT"));
  ASSERT_EQ(chemicals[9].chemical_name, "BENZENE");
  chemicals[9].stel_ppm = -3.4e38f;
  std::string file;
  for (const auto& c : chemicals) file += chemical_joined_layout(c);
  w.write("CH.DAT", file);
  const Script* typical = nullptr;
  for (const auto& r : road_scripts())
    if (r.name == "typical_liquid_spill") typical = &r;
  ASSERT_NE(typical, nullptr);
  w.write("DEVICE.DAT", typical->device);
  const RunResult r = w.run("korva", typical->answers);
  ASSERT_TRUE(r.ended_cleanly()) << r.describe();
  const std::string report = w.read("KRV.DAT");
  EXPECT_FALSE(non_finite_item(report + w.read("CONCXY.DAT"))) << report;
  EXPECT_NE(report.find("THE MAXIMUM DISTANCE FOR 7.99 MG/M3 IS"), std::string::npos) << report;
}

}  // namespace
}  // namespace korva::system_test
