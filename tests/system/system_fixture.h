// Scaffolding of the whole-system tests: a scratch working folder holding
// copies of the shipped data files, and runs of the real programs in it with
// scripted standard input, piped plain output and a time bound per run.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korva::system_test {

struct RunResult {
  bool timed_out = false;
  int exit_status = -1;  // when the program ended by itself
  int signal = 0;        // when a signal ended it (the time-out kill included)
  std::string output;    // standard output and standard error, interleaved
  std::chrono::milliseconds elapsed{0};

  // Ended by itself with one of the documented statuses (0 normal end,
  // 2 bad data file, 3 end of input).
  bool ended_cleanly() const {
    return !timed_out && signal == 0 && (exit_status == 0 || exit_status == 2 || exit_status == 3);
  }
  std::string describe() const;
};

// Path of a program of the suite in the build tree (an absolute path is
// taken as it is).
std::filesystem::path program_path(const std::string& name);

// A program started by Workspace::start and not waited for yet.  Its
// standard input is a file, or a pipe that the test goes on feeding.
class Started {
 public:
  Started() = default;
  Started(Started&& other) noexcept { *this = std::move(other); }
  Started& operator=(Started&& other) noexcept;
  ~Started();  // a run never waited for is killed

  // More bytes on a held standard input; closing it is the end of input.
  void send(const std::string& bytes);
  void close_input();
  // What it has written so far.
  std::string output_so_far() const;
  // Waits for the end (at most the time bound, then kills it) and collects
  // the output.
  RunResult wait();

 private:
  friend class Workspace;
  int pid_ = -1;
  int input_fd_ = -1;
  std::filesystem::path in_path_, out_path_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds bound_{0};
};

class Workspace {
 public:
  // A fresh folder with copies of data/SD.DAT, CH.DAT, EVAP.DAT, DEVICE.DAT;
  // removed at the end unless KORVA_KEEP_SCRATCH is set.
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }
  bool exists(const std::string& name) const;
  // The file's bytes; empty when it does not exist.
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;
  void remove(const std::string& name) const;

  // The fixed clock of every run ("MM-DD-YYYY HH:MM:SS").
  void set_clock(const std::string& clock) { clock_ = clock; }
  const std::string& clock() const { return clock_; }
  // Extra or changed environment for later runs.
  void set_env(const std::string& name, const std::string& value) { env_[name] = value; }
  // The largest file a later run may write (RLIMIT_FSIZE, set in the child
  // before it starts the program): a full disk at that size.  256 MiB by
  // default, so that a runaway writer stops long before it fills the disk.
  // The program's output still reaches the test whole.
  void set_file_size_limit(unsigned long long bytes) {
    file_size_limit_ = bytes;
    file_size_limit_set_ = true;
  }

  // Runs the program in the folder with the answers as standard input (one
  // per line, CR-less), KORVA_DIR pointing here, no pauses, the plain
  // console and the printer file PRINTER.TXT.  A run that outlasts the
  // bound is killed (with everything it started) and marked timed out.
  RunResult run(const std::string& program, const std::vector<std::string>& answers,
                std::chrono::milliseconds bound = std::chrono::seconds(20)) const;
  // The same with standard input given as raw bytes.
  RunResult run_raw(const std::string& program, const std::string& input,
                    std::chrono::milliseconds bound = std::chrono::seconds(20)) const;
  // Starts the program as run_raw does and returns at once, so that several
  // run side by side.  hold_input: standard input is a pipe that stays open
  // after `input` (Started::send, close_input).
  Started start(const std::string& program, const std::string& input,
                std::chrono::milliseconds bound = std::chrono::seconds(20), bool hold_input = false) const;

 private:
  std::filesystem::path path_;
  std::string clock_ = "06-15-1992 14:30:00";
  std::map<std::string, std::string> env_;
  unsigned long long file_size_limit_ = 256ull << 20;
  bool file_size_limit_set_ = false;
};

// Lines of a file split at CR LF (a lone LF also ends a line); a final line
// end gives no empty last line.
std::vector<std::string> file_lines(const std::string& bytes);

// Blank-separated items of a line.
std::vector<std::string> items_of(const std::string& line);

// True when the item is a number in the system's number format (optional
// minus, digits with an optional point, an optional exponent).
bool is_number_item(const std::string& item);

// The first item of the text that spells a number the system must never
// write ("nan", "inf", "infinity" in any case, with or without sign), if any.
std::optional<std::string> non_finite_item(const std::string& text);

// Faults of a CONCXY.DAT: every section has its heading lines and every row
// under them holds only numbers (two or three).  Empty when sound.
std::vector<std::string> concxy_faults(const std::string& bytes);

}  // namespace korva::system_test
