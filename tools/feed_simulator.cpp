// A weather station's feed while a cold front passes: the wind veers by 90
// degrees and drops to 40 per cent, the air cools by 4 C and the cloud
// thickens to a low overcast.  For demonstrations of korva --follow and its
// tests.
//
//   feed_simulator [--start 2027-01-03T14:00:00Z] [--count 10] [--step-min 5]
//                  [--wind-from 270] [--speed 6] [--temperature 18] [--sd]
//                  [--format json|csv] [--delay-ms 0] [--append FILE]
//
// One observation a line on standard output, or appended to FILE and
// flushed line by line, with --delay-ms between lines (as a logger writes).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "runs/follow/feed.h"

namespace {

std::string iso(std::int64_t t) {
  const std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string one_decimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
  return buf;
}

int usage() {
  std::cerr << "usage: feed_simulator [--start ISO] [--count N] [--step-min M] [--wind-from DEG] [--speed M_S]\n"
               "                      [--temperature C] [--sd] [--format json|csv] [--delay-ms MS] [--append FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string start = "2027-01-03T14:00:00Z", format = "json", append;
  int count = 10, delay_ms = 0;
  double step_min = 5, wind_from = 270, speed = 6, temperature = 18;
  bool sd = false;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      const bool value = i + 1 < argc;
      if (a == "--sd") sd = true;
      else if (!value) return usage();  // NOLINT(bugprone-branch-clone): as an unknown option
      else if (a == "--start") start = argv[++i];
      else if (a == "--count") count = std::stoi(argv[++i]);
      else if (a == "--step-min") step_min = std::stod(argv[++i]);
      else if (a == "--wind-from") wind_from = std::stod(argv[++i]);
      else if (a == "--speed") speed = std::stod(argv[++i]);
      else if (a == "--temperature") temperature = std::stod(argv[++i]);
      else if (a == "--format") format = argv[++i];
      else if (a == "--delay-ms") delay_ms = std::stoi(argv[++i]);
      else if (a == "--append") append = argv[++i];
      else return usage();
    }
  } catch (const std::exception&) {
    return usage();
  }
  const auto t0 = korva::follow::parse_iso_time(start);
  if (!t0 || count < 0 || (format != "json" && format != "csv") || step_min <= 0) return usage();

  std::ofstream file;
  if (!append.empty()) {
    file.open(append, std::ios::app | std::ios::binary);
    if (!file) {
      std::cerr << "feed_simulator: " << append << " cannot be opened\n";
      return 1;
    }
  }
  std::ostream& out = append.empty() ? std::cout : file;
  if (format == "csv")
    out << "time,wind_speed_m_s,wind_from_deg,temperature_c," << (sd ? "wind_sd_deg," : "")
        << "cloud_cover_eighths,cloud_type\n"
        << std::flush;
  for (int i = 0; i < count; ++i) {
    // The front's passage: a smooth step centred on the middle of the series.
    const double f = count > 1 ? 0.5 * (1 + std::tanh(6.0 * (static_cast<double>(i) / (count - 1) - 0.5))) : 1;
    const std::string time = iso(*t0 + static_cast<std::int64_t>(std::llround(i * step_min * 60)));
    const double dir = std::fmod(wind_from + 90 * f, 360);
    const std::string spd = one_decimal(speed * (1 - 0.6 * f)), d = one_decimal(dir),
                      temp = one_decimal(temperature - 4 * f), sdv = one_decimal(8 + 12 * f),
                      cover = std::to_string(static_cast<int>(std::lround(3 + 5 * f)));
    const std::string type = f < 0.5 ? "2" : "3";
    if (format == "json") {
      out << "{\"time\":\"" << time << "\",\"wind_speed_m_s\":" << spd << ",\"wind_from_deg\":" << d
          << ",\"temperature_c\":" << temp << (sd ? ",\"wind_sd_deg\":" + sdv : std::string())
          << ",\"cloud_cover_eighths\":" << cover << ",\"cloud_type\":" << type << "}\n";
    } else {
      out << time << "," << spd << "," << d << "," << temp << "," << (sd ? sdv + "," : std::string()) << cover << ","
          << type << "\n";
    }
    out.flush();
    if (delay_ms > 0 && i + 1 < count) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
  }
  return 0;
}
