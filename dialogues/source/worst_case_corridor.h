// The worst-case toxic corridor shown when nothing is known about the
// source: a sector downwind of the spill, as long as the plume travels in
// one hour, as wide as the wind fluctuation, the stability or the wind
// speed allows.  Pure arithmetic and the texts of screen, report file and
// printer; no dialogue.
#pragma once

#include <string>
#include <vector>

namespace korva {

struct CorridorInput {
  float wind_speed = 0;      // m/s at the measurement height
  float wind_direction = 0;  // degrees
  float sd_available = 0;    // 1 = no standard deviation of wind direction
  float sigma_theta = 0;     // degrees
  float horizontal_stability = 0;
};

struct Corridor {
  float width = 0;      // degrees, full width; 360 is a circle
  float length = 0;     // m
  float direction = 0;  // degrees, where the plume goes
};

inline constexpr float kCircle = 360.0f;

Corridor worst_case_corridor(const CorridorInput& in);

// Length as shown: metres cut to tens, or feet cut to tens.
float corridor_length_shown(float length_m, bool english);

struct CorridorText {
  std::vector<std::string> screen;
  std::vector<std::string> report_file;
  std::vector<std::string> printer;
};
CorridorText corridor_text(const Corridor& c, bool english);

}  // namespace korva
