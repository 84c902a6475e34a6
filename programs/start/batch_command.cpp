#include "programs/start/batch_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <thread>

#include "runs/batch/keyed_case.h"
#include "runs/batch/batch_run.h"
#include "platform/clock.h"

namespace korva {

namespace {

std::size_t count_cases(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::size_t n = 0;
  std::string line;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) ++n;
  return n;
}

// A result file that a killed batch left with half a line at its end (a
// rerun appending to it with >>): the half line goes, so the file holds
// whole lines only.  Only a plain file whose end is where this run writes.
void mend_torn_tail(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
  const bool appends = (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
  if (!appends && ::lseek(fd, 0, SEEK_CUR) != st.st_size) return;
  // Standard output is open for writing only: the same file again for
  // reading.
  const int in = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  struct stat again {};
  if (::fstat(in, &again) != 0 || again.st_ino != st.st_ino || again.st_dev != st.st_dev) {
    ::close(in);
    return;
  }
  const off_t cut = [&]() -> off_t {
    off_t end = st.st_size;
    char c = 0;
    if (::pread(in, &c, 1, end - 1) != 1 || c == '\n') return -1;
    // Back to just after the last line end (or the start).
    char buf[4096];
    while (end > 0) {
      const off_t from = end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
      const ssize_t n = ::pread(in, buf, static_cast<std::size_t>(end - from), from);
      if (n <= 0) return -1;
      for (ssize_t i = n - 1; i >= 0; --i)
        if (buf[i] == '\n') return from + i + 1;
      end = from;
    }
    return 0;
  }();
  ::close(in);
  if (cut >= 0 && ::ftruncate(fd, cut) == 0 && !appends) ::lseek(fd, cut, SEEK_SET);
}

}  // namespace

int run_batch_command(const CommandLine& line) {
  namespace fs = std::filesystem;
  BatchOptions options;
  options.settings = settings_from_environment();
  // One clock for the whole batch, so a case that takes the current date and
  // time gets the same answer on any job.
  if (!options.settings.fixed_clock) {
    const ClockReading now = read_utc_clock(std::nullopt);
    options.settings.fixed_clock = now.date + " " + now.time;
  }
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
  if (terminal && line.cases_file != "-") options.expected_cases = count_cases(line.cases_file);
  if (terminal) options.progress = &std::cerr;

  if (!line.out_dir.empty()) {
    std::error_code ec;
    options.out_dir = line.out_dir;
    fs::create_directories(options.out_dir, ec);
    if (!fs::is_directory(options.out_dir, ec)) {
      std::cerr << "korva: the folder " << line.out_dir << " cannot be made\n";
      return 2;
    }
  }

  std::ios::sync_with_stdio(false);
  mend_torn_tail(STDOUT_FILENO);
  const auto data = load_data_set(options.settings.work_dir);
  const std::size_t failed = run_batch(*in, std::cout, data, options, run_keyed_case);
  std::cout.flush();
  return failed == 0 ? 0 : 1;
}

}  // namespace korva
