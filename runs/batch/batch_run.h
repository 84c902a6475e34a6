// korva --batch: one case per line of a JSON-lines file, run on a pool of
// threads, one result line per case on the output in input order.  Each case
// has its own session (record, console, dispersion state, files) and shares
// only the read-only data set and the clock of the batch, so the output is
// the same for any number of jobs.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "runs/case_files/case_runner.h"
#include "model/files/data_set.h"
#include "platform/settings.h"

namespace korva {

// What a case run is given: the settings of its own working folder (its
// files, the batch's fixed clock) and the shared data set.
struct CaseEnvironment {
  Settings settings;
  const DataSet* data_set = nullptr;
  // The working folder is a CaseFolder in memory on this thread
  // (model/files/case_folder.h): nothing of the case reaches the disk.
  bool files_in_memory = false;
};

// A case runs as korva --case runs it, with its outcome (case_runner.h): its
// results and notes, or the status, key (empty: none) and message of the
// fault that stopped it.
using CaseRunner = std::function<CaseFileOutcome(const nlohmann::json& case_file, const CaseEnvironment& env)>;

struct BatchOptions {
  int jobs = 1;
  // Keep each case's files in out_dir/<id>/; empty: the files of a case
  // are kept in memory and thrown away after it (no folder is made).
  std::filesystem::path out_dir;
  Settings settings;  // the batch's settings (clock, print file name)
  // Cases in the input when known (a file), for the time left; 0 unknown.
  std::size_t expected_cases = 0;
  // Progress lines (cases done, rate, time left) go here when set.
  std::ostream* progress = nullptr;
};

// The result line of one input line (without the line end).  `number` is
// the line number in the input, for messages.
std::string run_batch_line(const std::string& line, std::size_t number, const CaseEnvironment& base,
                           const BatchOptions& options, const CaseRunner& runner);

// Runs every case of `in` and writes the result lines to `out`.  Returns
// the number of cases that ended with an error line.
std::size_t run_batch(std::istream& in, std::ostream& out, const std::shared_ptr<const DataSet>& data,
                      const BatchOptions& options, const CaseRunner& runner);

// The error line's JSON, as written.
std::string error_line(const nlohmann::json& id, const nlohmann::json& key, const std::string& message);

}  // namespace korva
