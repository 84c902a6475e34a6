// Text typed as an answer reaches the files written for other programs as
// the names of the data files do: a byte above 127 as its Latin-1
// character.  KRV.DAT keeps the bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

std::string ogrinfo_all(const std::filesystem::path& file) {
  std::string out;
  FILE* pipe = ::popen(("ogrinfo -ro -al '" + file.string() + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  ::pclose(pipe);
  return out;
}

// A Latin-1 e acute typed in the date and a y diaeresis in the time ended
// the run with "[json.exception.type_error.316] invalid UTF-8 byte" when
// RESULTS.JSON was written (status 1).
TEST(TypedText, BytesThatAreNoUtf8ReachResultsAndMapsAsLatin1) {
  const Script* typical = nullptr;
  for (const auto& r : road_scripts())
    if (r.name == "typical_liquid_spill") typical = &r;
  ASSERT_NE(typical, nullptr);
  std::vector<std::string> answers = typical->answers;
  ASSERT_EQ(answers[4], "");  // the current date and time
  answers[4] = "Y";
  answers.insert(answers.begin() + 5, {"06-15-1992\xE9",
                                       "14\xFF"
                                       "30",
                                       ""});
  Workspace w;
  w.set_clock(typical->clock);
  w.write("DEVICE.DAT", typical->device);
  const RunResult r = w.run("korva", answers);
  ASSERT_EQ(r.exit_status, 0) << r.describe();
  EXPECT_NE(w.read("KRV.DAT").find("DATE: 06-15-1992\xE9\r\nTIME: 14\xFF"
                                   "30 LST\r\n"),
            std::string::npos);

  const nlohmann::json results = nlohmann::json::parse(w.read("RESULTS.JSON"));
  EXPECT_EQ(results["release"]["date"], "06-15-1992\xC3\xA9");
  EXPECT_EQ(results["release"]["time_lst"],
            "14\xC3\xBF"
            "30");
  for (const char* file : {"HAZARD.GEOJSON", "HAZARD.KML"}) {
    const std::string info = ogrinfo_all(w.file(file));
    EXPECT_NE(info.find("release_date (String) = 06-15-1992\xC3\xA9\n"), std::string::npos) << file << "\n" << info;
    EXPECT_NE(info.find("release_time_lst (String) = 14\xC3\xBF"
                        "30\n"),
              std::string::npos)
        << file;
  }
}

}  // namespace
}  // namespace korva::system_test
