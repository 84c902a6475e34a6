// Generated batch cases for the batch tests and the batch benchmark: a mix
// of release types (liquid spill, instantaneous gas, stack by night),
// stations and weather, one JSON object per case.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korva::testing {

inline nlohmann::json generated_case(int i) {
  const std::string wind_from = std::to_string(10 + (i * 37) % 350);
  const std::string wind = std::to_string(1 + (i * 7) % 9);
  // From 20 C up the snow question is not asked; the stack is asked it.
  const std::string warm = std::to_string(20 + (i * 13) % 20);
  const std::string cool = std::to_string(1 + (i * 13) % 19);
  std::vector<std::string> answers;
  switch (i % 3) {
    case 0:  // continuous liquid spill, BENZENE, at a metric station
      answers = {"", "", "N", "5", "", "1", "10", warm, wind_from, wind, "", "8", "3", "", "", "", "3", "", "2", "50", "",
                 "", "", "1", "", "", "", ""};
      break;
    case 1:  // instantaneous CHLORINE at the English desert station, levels in ppm
      answers = {"", "", "N", "4", "", "2", "", "15", std::to_string(70 + (i * 13) % 30), wind_from, wind, "", "12", "",
                 "2", "2", "", "", "", "", "", "", "0", "2", "500", "", "1", "", "N", "2", "2", "10", "1", "", "",
                 "", ""};
      break;
    default:  // buoyant stack by night: the release time is given
      answers = {"", "", "N", "2", "Y", "06-15-1992", "2330", "", "3", cool, wind_from, wind, "", "6", "", "3", "", "", "", "", "Y", "30", "0.5",
                 "Y", "30", "150", "300", "", "1", "1", "1", "0.01", "", "", ""};
      break;
  }
  return {{"id", "case" + std::to_string(i)}, {"answers", answers}};
}

inline std::string generated_cases(int first, int count) {
  std::string out;
  for (int i = first; i < first + count; ++i) out += generated_case(i).dump() + "\n";
  return out;
}

}  // namespace korva::testing
