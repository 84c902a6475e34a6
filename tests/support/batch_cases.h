// Generated batch cases for the batch tests and the batch benchmark: a mix
// of release types (continuous liquid spill, instantaneous gas, buoyant
// stack, gas leak above ground), all five shipped stations (metric and
// English, with and without a measured wind-direction deviation) and
// weather at every hour of the day and in every month, one case file
// answered by question key per case.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace korva::testing {

inline nlohmann::json generated_case(int i) {
  const int kind = i % 4;
  const int station = 1 + (i / 4) % 5;
  const int hour = (i * 5) % 24;
  const int month = 1 + (i * 7) % 12;
  char date[16];
  char time[8];
  std::snprintf(date, sizeof date, "%02d-15-1992", month);
  std::snprintf(time, sizeof time, "%02d%02d", hour, (i * 13) % 60);
  nlohmann::json c = {
      {"id", "case" + std::to_string(i)},
      {"station", station},
      {"release.differs", "Y"},
      {"release.date", date},
      {"release.time", time},
      {"weather.temperature", 10 + (i * 11) % 25},
      {"weather.wind_direction", 1 + (i * 37) % 360},
      {"weather.wind_speed", 1 + (i * 3) % 9},
      {"weather.sd", 4 + (i * 7) % 20},
      {"weather.cloud_cover", (i * 5) % 9},
      {"weather.cloud_type", 1 + i % 3},
      {"dispersion.option", 1},
  };
  switch (kind) {
    case 0:  // benzene spilled in gallons a minute, the STEL
      c["release.type"] = 1;
      c["chemical"] = 10;
      c["source.rate_units"] = 2;
      c["source.rate"] = 10 + (i * 17) % 90;
      break;
    case 1:  // chlorine released at once, two contours in ppm
      c["release.type"] = 2;
      c["chemical"] = 15;
      c["source.leak_height"] = 0;
      c["source.amount_units"] = 2;
      c["source.amount"] = 100 + (i * 31) % 800;  // never 999, the back-up answer
      c["dispersion.elapsed_time"] = 5 + (i * 3) % 30;
      c["dispersion.plot_limit"] = "N";
      c["dispersion.units"] = 2;
      c["dispersion.contours"] = 2;
      c["dispersion.level_1"] = 10;
      c["dispersion.level_2"] = 1;
      break;
    case 2:  // a buoyant stack, one contour in mg/m3
      c["release.type"] = 3;
      c["stack.mw_known"] = "Y";
      c["stack.molecular_weight"] = 30;
      c["stack.emission_rate"] = 0.5;
      c["stack.still_emitted"] = "Y";
      c["stack.height"] = 20 + (i * 7) % 40;
      c["stack.gas_temperature"] = 150;
      c["stack.flow_rate"] = 300;
      c["dispersion.units"] = 1;
      c["dispersion.contours"] = 1;
      c["dispersion.level_1"] = 0.01;
      break;
    default:  // ammonia gas leaking above ground in pounds a minute
      c["release.type"] = 1;
      c["chemical"] = 8;
      c["source.leak_height"] = 3;
      c["source.rate_units"] = 1;
      c["source.rate"] = 20 + (i * 13) % 200;
      break;
  }
  return c;
}

inline std::string generated_cases(int first, int count) {
  std::string out;
  for (int i = first; i < first + count; ++i) out += generated_case(i).dump() + "\n";
  return out;
}

}  // namespace korva::testing
