// The three forms of a contour's result: the row of the small table on the
// screen ("CONC" and "MAX DIST"), the sentence of the case report, and the
// section of CONCXY.DAT that lists the traced edge.  Text and placement only;
// the stage writes them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/files/atomic_file.h"
#include "model/case/case_record.h"
#include "dialogues/dispersion/dispout_context.h"

namespace korva {

struct ScreenPlace {
  int row = 0;
  int column = 0;
  bool positioned = true;  // false: printed where the cursor is
};

inline constexpr const char* kTableHeading = "  CONC     MAX DIST";

// The ppm value the table shows for contour i: the mg/m3 level in ppm,
// rounded to one decimal above 1.  A level entered in ppm keeps the value as
// typed when the mg/m3 round trip only adds float noise (1 ppm must not come
// back as .9999999).
float table_ppm_value(const CaseRecord& record, int i);

ScreenPlace table_heading_place(const CaseRecord& record);
// Place of row i, from the levels as they stand (after table_ppm_value).
ScreenPlace table_row_place(const CaseRecord& record, int i);

// max_distance (km metric, mi English) as the table shows it and as the
// report sentence gives it.
std::string table_distance_text(float max_distance, float station_units);
std::string report_distance_text(float max_distance, float station_units);

// The table row of contour i (level and distance).
std::string table_row_text(const CaseRecord& record, int i, float max_distance);
// "THE MAXIMUM DISTANCE FOR ..." (after "AT t MIN, " for a finite release).
std::string contour_report_line(const CaseRecord& record, int i, float max_distance);
// The report line of a level that was not reached.
std::string too_high_report_line(const CaseRecord& record, int i);

// Lines of the CONCXY.DAT section of contour i.  peaks: the axis
// concentration at each point (mg/m3, or ppm for ppm levels), given for the
// first contour only (empty for the others).
std::vector<std::string> contour_file_section(const CaseRecord& record, int i, const std::vector<ContourPoint>& points,
                                              const std::vector<float>& peaks);

// Writes the lines, CR LF ended: a new file when create is set (an earlier one
// is replaced), else appended.  A failure throws OutputError naming the file
// (model/files/atomic_file.h); the file then holds no part of these lines.
void write_contour_file(const std::filesystem::path& path, bool create, const std::vector<std::string>& lines,
                        const FileSteps& steps = real_file_steps());

}  // namespace korva
