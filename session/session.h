// What one run of the suite carries from stage to stage: the case record and,
// beside it, the case's results, the console (screen mode and colours), the
// report stream with its open file, and the settings.
#pragma once

#include <stdexcept>
#include <string>

#include "model/case/case_record.h"
#include "console/console.h"
#include "model/files/data_file_error.h"
#include "session/report.h"
#include "platform/settings.h"
#include "results/case_results.h"

namespace korva {

struct DataSet;

struct Session {
  Session(Console& console_, Settings settings_)
      : console(console_),
        settings(std::move(settings_)),
        report(settings.file("KRV.DAT"), settings.file(settings.print_file)) {
    report.set_flush_each_line(settings.flush_report_lines);
  }

  // One report line on the route of the record.
  void report_line(std::string_view line) { report.write_line(record.output_route, line); }
  // Colours of the record.
  void text_color() { console.color(record.text_color); }
  void prompt_color() { console.color(record.prompt_color); }
  void warning_color() { console.color(record.warning_color); }

  Console& console;
  Settings settings;
  CaseRecord record;
  // The numbers of the case so far, for RESULTS.JSON and the map files.
  // KORVA starts it again with each new case.
  results::CaseResults results;
  // RESULTS.JSON as last written, so unchanged results are not written again.
  std::string results_written;
  ReportStream report;
  // CONCXY.DAT was created by a hazard computation of the current case, so
  // later computations append to it.  DISPOUT clears it when the case ends.
  bool contour_file_created = false;
  // The data files read once for a batch, shared read-only by its cases;
  // null in an interactive run, whose stages read the files themselves.
  const DataSet* data_set = nullptr;
};

}  // namespace korva
