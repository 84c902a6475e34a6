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
  // Extra or changed environment for later runs.
  void set_env(const std::string& name, const std::string& value) { env_[name] = value; }

  // Runs the program in the folder with the answers as standard input (one
  // per line, CR-less), KORVA_DIR pointing here, no pauses, the plain
  // console and the printer file PRINTER.TXT.  A run that outlasts the
  // bound is killed (with everything it started) and marked timed out.
  RunResult run(const std::string& program, const std::vector<std::string>& answers,
                std::chrono::milliseconds bound = std::chrono::seconds(20)) const;
  // The same with standard input given as raw bytes.
  RunResult run_raw(const std::string& program, const std::string& input,
                    std::chrono::milliseconds bound = std::chrono::seconds(20)) const;

 private:
  std::filesystem::path path_;
  std::string clock_ = "06-15-1992 14:30:00";
  std::map<std::string, std::string> env_;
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
