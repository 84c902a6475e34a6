// The JSON writer of the case results: its numbers, names and codes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "results/results_json.h"

namespace korva::results {
namespace {

TEST(ResultsJson, FloatsAreWrittenAsTheirShortestDecimal) {
  // 0.1f widened to double is 0.10000000149011612; the file says 0.1.
  EXPECT_EQ(number(0.1f).dump(), "0.1");
  EXPECT_EQ(number(933.9562f).dump(), "933.9562");
  EXPECT_EQ(number(-106.5f).dump(), "-106.5");
  // Compared as a number, so the test does not depend on how the exponent is spelled: the decimal
  // is read back as a double and must narrow to the same float.
  EXPECT_EQ(static_cast<float>(number(1.2345678e-20f).get<double>()), 1.2345678e-20f);
  // JSON has no form for NaN or infinity, so both must come out as null.
  EXPECT_TRUE(number(std::numeric_limits<float>::quiet_NaN()).is_null());
  EXPECT_TRUE(number(std::numeric_limits<float>::infinity()).is_null());
}

TEST(ResultsJson, NameBytesAboveAsciiBecomeTheirLatin1Characters) {
  EXPECT_EQ(latin1_to_utf8("PLANT \"A\" <&>"), "PLANT \"A\" <&>");
  // 0xC4 is 11000100 in binary: its top two bits go into 0xC3 and its low six into 0x84.
  EXPECT_EQ(latin1_to_utf8("K\xC4LLE \xFF"), "K\xC3\x84LLE \xC3\xBF");  // Ä and ÿ
  // The escaping is the library's: quotes and control characters.
  const nlohmann::json j = latin1_to_utf8("A\"\x01\xE9");
  EXPECT_EQ(j.dump(), "\"A\\\"\\u0001\xC3\xA9\"");
}

TEST(ResultsJson, CodesBecomeNamesAndTheRecordsSpecialValuesNull) {
  CaseResults r;
  // Until started is set, the station has no object at all, only null.
  EXPECT_TRUE(results_to_json(r)["station"].is_null());
  r.started = true;
  r.station.units = 2;
  r.station.longitude_deg_west = 106.5f;  // west positive in SD.DAT
  r.release_type = 2;
  r.source = SourceFigures{};
  r.source->release_duration_min = kStillLeaking;
  Computation& c = r.computations.emplace_back();
  c.elapsed_time_min = kSteadyState;
  // The braces fill the contour by position, so reordering its members would change what is tested
  // here.
  c.contours.push_back({1, 5.0f, std::nullopt, true, false, false, 0, {}});
  // Kept const because operator[] on a mutable document would insert a null for a missing key.
  const nlohmann::json j = results_to_json(r);
  EXPECT_EQ(j["station"]["units"], "english");
  EXPECT_EQ(j["station"]["longitude_deg"], -106.5);
  EXPECT_EQ(j["release"]["type"], "instantaneous");
  EXPECT_TRUE(j["stages"]["source"]["release_duration_min"].is_null());
  EXPECT_TRUE(j["stages"]["source"]["still_leaking"].get<bool>());
  EXPECT_TRUE(j["computations"][0]["steady_state"].get<bool>());
  EXPECT_TRUE(j["computations"][0]["elapsed_time_min"].is_null());
  EXPECT_TRUE(j["computations"][0]["contours"][0]["max_distance_m"].is_null());
  EXPECT_TRUE(j["computations"][0]["contours"][0]["level_ppm"].is_null());
}

}  // namespace
}  // namespace korva::results
