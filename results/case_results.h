// The results of the case so far, as plain numbers: what the stages and the
// computations found, taken from their own result structures where they are
// computed.  Writers (RESULTS.JSON, the map files) read it; none of them
// computes anything or reads report text back.  SI units throughout: metres,
// minutes, grams, degrees, mg/m3.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/case_record.h"

namespace korva::results {

struct StationFigures {
  std::string name;              // bytes as in SD.DAT
  float latitude_deg = 0;        // north positive
  float longitude_deg_west = 0;  // west positive, as SD.DAT keeps it
  int units = 1;                 // 1 metric, 2 English
  float elevation_m = 0;
};

// Case input: the sun and the stability derived from the weather.
struct CaseInputFigures {
  bool daytime = false;
  float sun_elevation_deg = 0;
  float horizontal_stability = 0;
  float vertical_stability = 0;
  float wind_speed_10m_m_s = 0;
  float inversion_height_m = 0;  // kNoInversion: none
  std::optional<float> ppm_per_mg_m3;  // none when the molecular weight is unknown
};

// Source strength of a release at ground or leak height.
struct SourceFigures {
  float emission_rate_g_min = 0;
  float release_duration_min = 0;  // kStillLeaking, kInstantaneous or minutes
  float total_release_mass_g = 0;
  float release_height_m = 0;
  std::optional<float> evaporation_rate_g_min;  // a pool
};

// Stack release: the plume rise.
struct StackFigures {
  float emission_rate_g_min = 0;
  float release_duration_min = 0;
  float stack_height_m = 0;
  float plume_rise_m = 0;
  float effective_height_m = 0;
  float rise_distance_m = 0;
};

struct TracedPoint {
  float x_km = 0;  // downwind
  float y_m = 0;   // crosswind, to the left of the axis; the right side is the mirror image
};

struct ContourLevel {
  int level = 1;  // 1, 2, 3 in the order asked
  float level_mg_m3 = 0;
  std::optional<float> level_ppm;
  bool searched = false;  // false after a level that was not reached
  bool reached = false;
  bool beyond_100km = false;
  float max_distance_m = 0;  // as the table row shows it
  std::vector<TracedPoint> points;
};

struct CorridorFigures {
  float length_m = 0;
  float bearing_deg = 0;     // where the plume points to
  float half_width_deg = 0;  // 180: a full circle
  std::optional<float> max_extent_time_min;  // finite releases
};

struct LocationFigures {
  float x_m = 0;
  float y_m = 0;
  float z_m = 0;
  bool beyond_inversion = false;  // the receptor lies on the other side of the lid
  float concentration_mg_m3 = 0;  // as shown
  std::optional<float> concentration_ppm;
};

enum class MaximumKind { Within30m, Negligible, Normal };

struct MaximumFigures {
  float height_m = 0;
  MaximumKind kind = MaximumKind::Negligible;
  float distance_m = 0;           // on the plume axis; 30 for Within30m
  float concentration_mg_m3 = 0;  // as shown
  std::optional<float> concentration_ppm;
};

// One computation: option 1 (contours and corridor), 2 (a receptor) or 3
// (the maximum at a height), with the conditions it ran under.
struct Computation {
  int number = 1;
  int option = 1;
  float averaging_time_min = 0;
  float elapsed_time_min = 0;  // kSteadyState: steady state
  float release_duration_min = 0;
  float wind_from_deg = 0;
  float wind_speed_m_s = 0;      // at the measuring height
  float wind_speed_10m_m_s = 0;  // what the dispersion uses
  float horizontal_stability = 0;
  float vertical_stability = 0;
  float height_of_interest_m = 0;
  std::vector<ContourLevel> contours;
  std::optional<CorridorFigures> corridor;
  std::optional<LocationFigures> location;
  std::optional<MaximumFigures> maximum;
};

struct CaseResults {
  bool started = false;  // a case reached the end of its input stage
  StationFigures station;
  std::string chemical_name;  // bytes as in CH.DAT or as typed
  int chemical_number = 0;    // 0: not listed
  std::optional<float> molecular_weight_g_mol;
  std::string release_date;      // MM-DD-YYYY
  std::string release_time_lst;  // HHMM
  int release_type = 0;          // 1 continuous, 2 instantaneous, 3 stack
  std::optional<CaseInputFigures> case_input;
  std::optional<SourceFigures> source;
  std::optional<StackFigures> stack;
  std::vector<Computation> computations;

  // A new computation, numbered on from the last, with the conditions of
  // the record.
  Computation& add_computation(const CaseRecord& r, int option);
};

// The name of a release type in the result files.
inline const char* release_type_name(int type) {
  switch (type) {
    case 1: return "continuous";
    case 2: return "instantaneous";
    case 3: return "stack";
  }
  return "unknown";
}

// The station, chemical and release of the record.
inline void note_case(CaseResults& out, const CaseRecord& r) {
  out.started = true;
  out.station.name = r.station_name;
  out.station.latitude_deg = r.latitude;
  out.station.longitude_deg_west = r.longitude;
  out.station.units = r.station_units == 2 ? 2 : 1;
  out.station.elevation_m = r.elevation_m;
  out.chemical_name = r.chemical_name;
  out.chemical_number = static_cast<int>(r.chemical_number);
  out.molecular_weight_g_mol.reset();
  if (r.mw_unknown != 1 && r.molecular_weight > 0) out.molecular_weight_g_mol = r.molecular_weight;
  out.release_date = r.release_date;
  out.release_time_lst = r.release_time;
  out.release_type = static_cast<int>(r.release_type);
}

inline Computation& CaseResults::add_computation(const CaseRecord& r, int option) {
  Computation c;
  c.number = static_cast<int>(computations.size()) + 1;
  c.option = option;
  c.averaging_time_min = r.averaging_time;
  c.elapsed_time_min = r.elapsed_time;
  c.release_duration_min = r.release_duration;
  c.wind_from_deg = r.wind_direction;
  c.wind_speed_m_s = r.wind_speed;
  c.wind_speed_10m_m_s = r.wind_speed_10m;
  c.horizontal_stability = r.horizontal_stability;
  c.vertical_stability = r.vertical_stability;
  c.height_of_interest_m = r.height_of_interest;
  computations.push_back(std::move(c));
  return computations.back();
}

}  // namespace korva::results
