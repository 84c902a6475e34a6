// The typical case of the user's guide (benzene leaking at 50 gallons a
// minute at the fertilizer plant, overcast afternoon) computed through the
// installed library: how far the STEL reaches downwind, and the corridor.
//
//   typical_case CH.DAT [DIALOGUE_DISTANCE_M]
//
// CH.DAT is the chemical file the chemical is read from (share/korva/CH.DAT
// of the installed package).  With a second argument, the hazard distance
// the dialogue found for the same case (max_distance_m of its RESULTS.JSON),
// the program exits 1 unless its own distance is the same number.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <korva/case.h>
#include <korva/hazard.h>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: typical_case CH.DAT [DIALOGUE_DISTANCE_M]\n");
    return 2;
  }
  try {
    korva::Case c;
    c.chemical = korva::find_chemical(argv[1], "BENZENE");
    if (!c.chemical) {
      std::fprintf(stderr, "%s lists no BENZENE\n", argv[1]);
      return 2;
    }
    // The source and the weather as the dialogue derived them for this case
    // (its RESULTS.JSON and report): the pool's evaporation, still going
    // on, from a pool of the default spill area; the stability of an
    // overcast afternoon at the station.
    c.release.kind = korva::Release::Kind::StillGoingOn;
    c.release.emission_rate_g_s = 13528.0039 / 60;  // emission_rate_g_min 13528.0039
    c.release.source_diameter_m = 13.7575617;       // the square root of the pool's area
    c.weather.wind_speed_m_s = 3;
    c.weather.wind_speed_10m_m_s = 2.99365163;
    c.weather.wind_from_deg = 270;
    c.weather.horizontal_stability = 3.37018800;
    c.weather.vertical_stability = 3.37018800;
    c.weather.air_temperature_k = 293.16;  // 20 C
    c.weather.pressure_pa = 99922.4;       // the station's pressure at its elevation
    c.weather.wind_site_roughness_m = 1;   // the station's
    c.weather.spill_site_roughness_m = 0.03;
    // The chemical's short-term exposure limit as the level of concern; the
    // receptor height and averaging time are the dialogue's defaults.
    c.levels = {korva::Level::ppm(c.chemical->stel_ppm)};

    const korva::HazardResult r = korva::hazard_distances(c);
    const korva::LevelResult& stel = r.levels.front();
    if (!stel.max_distance_m) {
      std::printf("the STEL is not reached\n");
      return 1;
    }
    std::printf("%g ppm of %s reaches %.1f m downwind\n", *stel.level_ppm, c.chemical->name.c_str(),
                *stel.max_distance_m);
    if (r.corridor)
      std::printf("toxic corridor %.0f m long towards %.0f degrees plus or minus %.0f\n", r.corridor->length_m,
                  r.corridor->bearing_deg, r.corridor->half_width_deg);
    if (argc == 3) {
      // Both are single-precision numbers: compared as such.
      const float dialogue = static_cast<float>(std::strtod(argv[2], nullptr));
      if (static_cast<float>(*stel.max_distance_m) != dialogue) {
        std::printf("the dialogue found %.9g m: they differ\n", dialogue);
        return 1;
      }
      std::printf("the same as the dialogue's\n");
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
