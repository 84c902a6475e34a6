#include "dialogues/dispersion/contour_results.h"

#include <cmath>

#include "model/files/atomic_file.h"
#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"

namespace korva {

float table_ppm_value(const CaseRecord& r, int i) {
  float ppm = r.contour_mg_m3[i] * r.ppm_per_mg_m3;
  const float typed = r.contour_ppm[i];
  if (r.limit_units == 2 && typed != 0 && std::fabs(ppm - typed) <= 1e-5f * std::fabs(typed)) ppm = typed;
  // Rounded to tenths; a value too large for its tenths is whole already (a
  // level of 1E+38 mg/m3 was INF ppm).
  if (ppm > 1 && std::isfinite(ppm * 10 + 0.5f)) ppm = whole_part(ppm * 10 + 0.5f) / 10;
  return ppm;
}

ScreenPlace table_heading_place(const CaseRecord& r) {
  if (r.graphics_code == 2) return {9, 2, true};
  return {20 - static_cast<int>(r.contour_count), 57, true};
}

ScreenPlace table_row_place(const CaseRecord& r, int i) {
  const ScreenPlace heading = table_heading_place(r);
  ScreenPlace place{heading.row + i, 2, true};
  if (r.graphics_code == 2) {
    if (r.station_units != 1) place.positioned = false;
    return place;
  }
  if (r.limit_units == 2) {
    const float ppm = r.contour_ppm[i];
    place.column = (ppm >= 10 || ppm < 1) ? 58 : 59;
  } else {
    place.column = r.contour_mg_m3[i] >= 10 ? 56 : 57;
  }
  return place;
}

std::string table_distance_text(float d, float station_units) {
  if (station_units == 1) {
    if (d < 1) return format_number(whole_part(d * 1000)) + "M";
    if (d >= 10) return format_number(cut_to_decimals(d, 1)) + "KM";
    return format_number(cut_to_decimals(d, 2)) + "KM";
  }
  if (d < 1) return format_number(whole_part(d * units::kFeetPerMile)) + "FT";
  if (d >= 10) return format_number(cut_to_decimals(d, 1)) + "MI";
  return format_number(cut_to_decimals(d, 2)) + "MI";
}

std::string report_distance_text(float d, float station_units) {
  if (station_units == 1) {
    if (d < 1) return format_number(whole_part(d * 1000)) + "M";
    return format_number(cut_to_decimals(d, 2)) + "KM";
  }
  if (d < 1) return format_number(whole_part(d * units::kFeetPerMile)) + "FT";
  return format_number(cut_to_decimals(d, 2)) + "MI";
}

namespace {

std::string level_text(const CaseRecord& r, int i, const char* ppm_unit, const char* mg_unit) {
  if (r.limit_units == 2) return format_number(r.contour_ppm[i]) + ppm_unit;
  return format_number(r.contour_mg_m3[i]) + mg_unit;
}

}  // namespace

std::string table_row_text(const CaseRecord& r, int i, float max_distance) {
  return level_text(r, i, "PPM   ", "MG/M3  ") + table_distance_text(max_distance, r.station_units);
}

std::string contour_report_line(const CaseRecord& r, int i, float max_distance) {
  Line line;
  if (r.release_duration != kStillLeaking) line.text("AT").number(r.elapsed_time).text("MIN, ");
  line.text("THE MAXIMUM DISTANCE FOR").text(level_text(r, i, "PPM IS", "MG/M3 IS"));
  line.text(report_distance_text(max_distance, r.station_units));
  return line.str();
}

std::string too_high_report_line(const CaseRecord& r, int i) {
  return level_text(r, i, "PPM IS TOO HIGH", "MG/M3 IS TOO HIGH");
}

std::vector<std::string> contour_file_section(const CaseRecord& r, int i, const std::vector<ContourPoint>& points,
                                              const std::vector<float>& peaks) {
  const bool metric = r.station_units == 1;
  std::vector<std::string> lines{" ", " "};
  Line conc;
  if (r.limit_units == 2) {
    conc.text("CONC (ppm) =").number(r.contour_ppm[i]);
  } else {
    conc.text("CONC (mg/m3) =").number(r.contour_mg_m3[i]);
  }
  if (r.release_duration != kStillLeaking) {
    conc.text(":  TIME SINCE RELEASE (min) =").number(r.elapsed_time);
  } else {
    conc.text(":  CONTINUOUS RELEASE");
  }
  lines.push_back(conc.str());
  lines.emplace_back(" ");
  lines.push_back(Line(metric ? "DIST (m)   CONTOUR HALF" : "DIST (ft)   CONTOUR HALF")
                      .zone()
                      .text(r.limit_units == 2 ? "PEAK CONC (ppm)" : "PEAK CONC (mg/m3)")
                      .str());
  lines.emplace_back(metric ? "             WIDTH (m)" : "             WIDTH (ft)");
  for (std::size_t j = 0; j < points.size(); ++j) {
    const ContourPoint& p = points[j];
    Line row;
    row.number(metric ? p.x_km * 1000 : p.x_km * units::kFeetPerKilometre4);
    row.zone().number(metric ? p.y_m : p.y_m * units::kFeetPerMetre4);
    if (j < peaks.size()) row.zone().number(peaks[j]);
    lines.push_back(row.str());
  }
  return lines;
}

void write_contour_file(const std::filesystem::path& path, bool create, const std::vector<std::string>& lines,
                        const FileSteps& steps) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  if (create) {
    write_output_file(path, text, "THE CONTOUR FILE", steps);
  } else {
    append_output_file(path, text, "THE CONTOUR FILE");
  }
}

}  // namespace korva
