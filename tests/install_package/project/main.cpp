// Calls the model through the installed package's public headers: a case
// with a value missing is refused naming it, and a complete one computes.
#include <cstdio>
#include <string>

#include <korva/case.h>
#include <korva/hazard.h>

int main() {
  korva::Case c;
  c.chemical = korva::Chemical{"AMMONIA", 17.03, 35, 0, 25, 0};
  c.release.kind = korva::Release::Kind::StillGoingOn;
  c.release.emission_rate_g_s = 20;
  c.release.source_diameter_m = 1;
  c.weather.wind_speed_m_s = 3;
  c.weather.wind_from_deg = 270;
  c.weather.horizontal_stability = 4;
  c.weather.vertical_stability = 4;
  c.weather.air_temperature_k = 293.15;
  c.weather.pressure_pa = 101325;
  c.levels = {korva::Level::ppm(35)};
  const std::string missing = korva::validate(c);
  std::printf("without the roughness: %s\n", missing.c_str());
  if (missing != "weather.wind_site_roughness_m is missing") return 1;
  c.weather.wind_site_roughness_m = 0.1;
  const korva::HazardResult r = korva::hazard_distances(c);
  if (!r.levels.front().max_distance_m) return 1;
  std::printf("35 ppm of ammonia reaches %.0f m\n", *r.levels.front().max_distance_m);
  return 0;
}
