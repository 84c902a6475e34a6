// The results of the case so far, as plain numbers: what the stages and the
// computations found, taken from their own result structures where they are
// computed.  Writers (RESULTS.JSON, the map files) read it; none of them
// computes anything or reads report text back.  SI units throughout: metres,
// minutes, grams, degrees, mg/m3.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/case/case_record.h"

namespace korva::results {

struct StationFigures {
  std::string name;              // bytes as in SD.DAT
  float latitude_deg = 0;        // north positive
  float longitude_deg_west = 0;  // west positive, as SD.DAT keeps it
  int units = 1;                 // 1 metric, 2 English
  float elevation_m = 0;
  float gmt_minus_lst_h = 0;  // hours the station's standard time is behind UTC
};

// Case input: the sun and the stability derived from the weather.
struct CaseInputFigures {
  bool daytime = false;
  float sun_elevation_deg = 0;
  float horizontal_stability = 0;
  float vertical_stability = 0;
  float wind_speed_10m_m_s = 0;
  float inversion_height_m = 0;        // kNoInversion: none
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

// What a contour level is: an exposure limit of the chemical the operator
// chose to plot, or a level the operator typed.
enum class LevelKind { Stel, Twa, Operator };

struct ContourLevel {
  int level = 1;  // 1, 2, 3 in the order asked
  float level_mg_m3 = 0;
  std::optional<float> level_ppm;
  bool searched = false;  // false after a level that was not reached
  bool reached = false;
  bool beyond_100km = false;
  float max_distance_m = 0;  // as the table row shows it
  std::vector<TracedPoint> points;
  int first_drawn_index = 1;  // 1-based: the plot draws the points from this one on
  LevelKind kind = LevelKind::Operator;
};

struct CorridorFigures {
  float length_m = 0;
  float bearing_deg = 0;                     // where the plume points to
  float half_width_deg = 0;                  // as shown, whole degrees; 180: a full circle
  std::optional<float> max_extent_time_min;  // finite releases
  float angle_rad = 0;                       // full angular width the plot draws; 6.28 or more: a circle
  float angle_deg = 0;                       // the same in degrees, as computed
  // The plot's width reference point of the first contour (metres
  // downwind, to the left): a wide near part bends the edges through it.
  float width_ref_x_m = 0;
  float width_ref_y_m = 0;
};

// The worst-case corridor of a source that nothing is known of: a sector
// as long as the plume travels in one hour.
struct WorstCaseFigures {
  float length_m = 0;
  float length_shown = 0;          // as the report shows it: metres or feet cut to tens
  float bearing_deg = 0;           // where the plume points to
  float width_deg = 0;             // full width; 360: a circle
  float half_width_shown_deg = 0;  // as the report shows it, cut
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
// (the maximum at a height), or the worst-case corridor (option 0), with the
// conditions it ran under.
inline constexpr int kWorstCaseComputation = 0;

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
  float source_diameter_m = 0;
  int limit_units = 1;  // the levels as the operator gave them: 1 mg/m3, 2 ppm
  std::vector<ContourLevel> contours;
  std::optional<CorridorFigures> corridor;
  std::optional<LocationFigures> location;
  std::optional<MaximumFigures> maximum;
  std::optional<WorstCaseFigures> worst_case;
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

// What a computation is: "hazard" (option 1), "location" (2), "maximum" (3)
// or "worst_case_corridor".
inline const char* computation_kind_name(const Computation& c) {
  switch (c.option) {
    case 1: return "hazard";
    case 2: return "location";
    case 3: return "maximum";
  }
  return "worst_case_corridor";
}

// The station, chemical and release of the record.
inline void note_case(CaseResults& out, const CaseRecord& r) {
  out.started = true;
  out.station.name = r.station_name;
  out.station.latitude_deg = r.latitude;
  out.station.longitude_deg_west = r.longitude;
  out.station.units = r.station_units == 2 ? 2 : 1;
  out.station.elevation_m = r.elevation_m;
  out.station.gmt_minus_lst_h = r.gmt_minus_lst;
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
  c.source_diameter_m = r.source_diameter;
  c.limit_units = r.limit_units == 2 ? 2 : 1;
  computations.push_back(std::move(c));
  return computations.back();
}

// What level i of the record is: the STEL or TWA of the chemical when it
// is that limit's value (as the dialogue offers it to plot), else the
// operator's own.
inline LevelKind level_kind(const CaseRecord& r, int i) {
  if (r.chemical_number == 0 || r.release_type == 3) return LevelKind::Operator;
  const float mg = r.contour_mg_m3[i];
  const auto is_limit = [&](float ppm, float mg_m3) {
    if (ppm != 0 && r.ppm_per_mg_m3 > 0 && mg == ppm / r.ppm_per_mg_m3) return true;
    return mg_m3 != 0 && mg == mg_m3;
  };
  if (is_limit(r.stel_ppm, r.stel_mg_m3)) return LevelKind::Stel;
  if (is_limit(r.twa_ppm, r.twa_mg_m3)) return LevelKind::Twa;
  return LevelKind::Operator;
}

inline const char* level_kind_name(LevelKind k) {
  switch (k) {
    case LevelKind::Stel: return "STEL";
    case LevelKind::Twa: return "TWA";
    case LevelKind::Operator: return "operator";
  }
  return "operator";
}

}  // namespace korva::results
