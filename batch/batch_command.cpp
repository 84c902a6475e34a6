/*
 * Prepares one batch run and turns its count of failed cases into the exit status. Settings come
 * from the environment first, then the clock and job count are fixed, the input opened and a
 * folder chosen, all before the data set is loaded, so a bad path ends the run early with 2.
 * Either the output folder or a scratch folder is set, and run_batch acts on which.
 */
#include "batch/batch_command.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <thread>

#include "batch/keyed_case.h"
#include "batch/batch_run.h"
#include "platform/clock.h"

namespace korva {

namespace {

// Blank lines are left out because run_batch skips them too; otherwise the time left would be too
// long.
std::size_t count_cases(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::size_t n = 0;
  std::string line;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) ++n;
  return n;
}

}  // namespace

int run_batch_command(const CommandLine& line) {
  namespace fs = std::filesystem;
  BatchOptions options;
  options.settings = settings_from_environment();
  // One clock for the whole batch, so a case that takes the current date and
  // time gets the same answer on any job.
  if (!options.settings.fixed_clock) {
    const ClockReading now = read_clock(std::nullopt);
    options.settings.fixed_clock = now.date + " " + now.time;
  }
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of one job.
  options.jobs = line.jobs > 0 ? line.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  std::ifstream file;
  std::istream* in = &std::cin;
  if (line.cases_file != "-") {
    std::error_code ec;
    if (fs::is_directory(line.cases_file, ec)) {
      std::cerr << "korva: the cases file " << line.cases_file << " is a folder\n";
      return 2;
    }
    file.open(line.cases_file, std::ios::binary);
    if (!file) {
      std::cerr << "korva: the cases file " << line.cases_file << " cannot be read\n";
      return 2;
    }
    in = &file;
  }
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  // Counting reads the file through a stream of its own, leaving `file` at its start; standard
  // input could not be read twice.
  if (terminal && line.cases_file != "-") options.expected_cases = count_cases(line.cases_file);
  if (terminal) options.progress = &std::cerr;

  fs::path scratch;
  if (!line.out_dir.empty()) {
    std::error_code ec;
    options.out_dir = line.out_dir;
    fs::create_directories(options.out_dir, ec);
    if (!fs::is_directory(options.out_dir, ec)) {
      std::cerr << "korva: the folder " << line.out_dir << " cannot be made\n";
      return 2;
    }
  } else {
    scratch = batch_scratch_folder();
    options.scratch_dir = scratch;
  }

  std::ios::sync_with_stdio(false);
  // This shared pointer must outlive run_batch, whose case environments hold only a raw pointer to
  // the data.
  const auto data = load_data_set(options.settings.work_dir);
  const std::size_t failed = run_batch(*in, std::cout, data, options, run_keyed_case);
  // The path is empty under --out, so kept case files are not removed.
  if (!scratch.empty()) {
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
  std::cout.flush();
  return failed == 0 ? 0 : 1;
}

}  // namespace korva
