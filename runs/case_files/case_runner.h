// One whole case run from a case file through the unchanged dialogue of
// KORVA, CASEIN, SOURCEQ, STACKQ and DISPOUT, answered by a ScriptedConsole.
//
// Files: the data files (SD.DAT, CH.DAT, EVAP.DAT, DEVICE.DAT) are read from
// the working folder (or taken from a shared DataSet); the files the case writes (KRV.DAT, CONCXY.DAT,
// PRINTER.TXT, the plots, RESULTS.JSON, ...) are written in a scratch folder
// inside the output folder and moved into the output folder only when the
// case ends without an error; on an error the scratch folder is removed and
// the output folder is as it was.  The print file goes on where the output
// folder's one ends (it is copied in first), and numbered plot printouts
// keep clear of the numbers already there.
//
// Nothing in the path of a case is shared between calls: cases may run on
// several threads at once, each with its own CaseSettings.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runs/case_files/case_answers.h"
#include "platform/settings.h"

namespace korva {

struct DataSet;

struct CaseSettings {
  // The run settings; work_dir is the working folder the data files are
  // read from.
  Settings settings;
  // The data files read once (a batch shares one); nullptr: read from the
  // working folder for this case.
  const DataSet* data_set = nullptr;
  // Where the case's files go; empty: the working folder.
  std::filesystem::path out_dir;
  // false: the files are written in a scratch folder under the system's
  // temporary folder and removed at the end (results only).
  bool keep_files = true;
  // true: the files are written straight into the output folder, with no
  // scratch folder and no move (a batch's own folder for the case, which it
  // removes itself after a fault); the print file and the plot numbers go on
  // from what is there.
  bool in_place = false;
  // With in_place: the folder is a CaseFolder in memory on this thread
  // (model/files/case_folder.h); nothing is made or listed on disk.
  bool in_memory = false;
  // The plain screen transcript; nullptr: nowhere.
  std::ostream* transcript = nullptr;
  // The results as one line of compact JSON (results_line) instead of the
  // tree: CaseFileOutcome::results_line is set and results stays null.
  bool results_as_line = false;
};

struct CaseFileOutcome {
  // 0 the case ended normally; 2 a case-file fault (invalid JSON, unknown
  // key, refused answer, missing answer) or a bad data file; 4 a file that
  // cannot be written; 1 anything else.
  int status = 0;
  std::string error_key;      // the question key of a case-file fault; empty otherwise
  std::string error_message;  // one line; empty when status is 0
  // Keys of the case file that no question asked (not an error).
  std::vector<std::string> unused_keys;
  // What the case file gave and the run did not use, one line each: those
  // keys, and the entries of a list beyond those asked (CaseAnswers::notes).
  std::vector<std::string> notes;
  // Every question key the run asked, answered by the case file or not.
  std::vector<std::string> asked_keys;
  // The results of the case (of the last one after "RUN ANOTHER CASE"), as
  // RESULTS.JSON holds them; null on a fault.
  nlohmann::json results;
  // The same as one line of compact JSON, when CaseSettings::results_as_line.
  std::string results_line;
  // The files the case left in the output folder (names only), sorted.
  std::vector<std::string> files;
};

// Runs the case of a parsed case file.
CaseFileOutcome run_case(const nlohmann::json& case_doc, const CaseSettings& settings);

// Reads and runs a case file: CaseFileOutcome with status 2 for a file that
// cannot be read or is not valid JSON.
CaseFileOutcome run_case_file(const std::filesystem::path& case_file, const CaseSettings& settings);

// korva --case: runs the case file, prints RESULTS.JSON on standard output
// and a fault on standard error (one line); returns the exit status.
int case_command(const std::filesystem::path& case_file, const std::filesystem::path& out_dir, bool show_screen);

}  // namespace korva
