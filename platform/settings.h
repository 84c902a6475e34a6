// Run settings, taken from the environment once at start.  Tests build their
// own.  Everything the operator decides is asked in the dialogue instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/files/atomic_file.h"

namespace korva {

enum class ConsoleKind { Automatic, Terminal, Plain };

struct Settings {
  // Folder of the data files, KRV.DAT, CONCXY.DAT and the plots (KORVA_DIR).
  std::filesystem::path work_dir = ".";
  // Wall time of a pause, in milliseconds per 1000 counts (KORVA_PAUSE_MS).
  double pause_ms_per_1000 = 100.0;
  // File that stands in for the printer (KORVA_PRINT_FILE), in work_dir
  // unless absolute; lines are appended so nothing printed is lost.
  std::string print_file = "PRINTER.TXT";
  // Fixed clock "MM-DD-YYYY HH:MM:SS" in UTC for reproducible runs
  // (KORVA_CLOCK); the dialogue shows it in the station's local standard time.
  std::optional<std::string> fixed_clock;
  // KORVA_CONSOLE=terminal or plain; otherwise a terminal when both standard
  // input and output are terminals.
  ConsoleKind console = ConsoleKind::Automatic;
  // HAZARD.GEOJSON and HAZARD.KML are written beside RESULTS.JSON unless
  // KORVA_MAP is 0.
  bool map_files = true;
  // Report and print lines are flushed as they are written; a batch turns
  // this off for cases whose files are not kept.
  bool flush_report_lines = true;
  // PLOT.SVG is written after each finished corridor plot; a batch turns
  // this off for cases whose files are not kept.
  bool plot_images = true;
  // RESULTS.JSON (and the map files) are written as the stages go; a batch
  // takes the results from memory and turns this off for cases whose files
  // are not kept.
  bool results_file = true;
  // The results files are written once, when the case has ended, not as the
  // stages go: a batch case under --out, whose folder nobody reads before
  // it is whole.
  bool results_at_end = false;
  // A new run first moves the files of the run before into cases/ (an
  // interactive run in the working folder); a case file's run writes into
  // a folder of its own and turns this off.
  bool keep_last_case = true;
  // The steps every file is put in place by; nullptr: the real ones.  A
  // test passes its own (a write that fails, a process that ends at a
  // rename: KORVA_TEST_EXIT_AT_RENAME).
  const FileSteps* file_steps = nullptr;

  std::filesystem::path file(const std::string& name) const { return work_dir / name; }
  const FileSteps& files() const { return file_steps ? *file_steps : real_file_steps(); }
};

Settings settings_from_environment();

}  // namespace korva
