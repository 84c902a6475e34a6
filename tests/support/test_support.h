// Shared scaffolding of the tests: a scratch working folder and file helpers.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/settings.h"

namespace korva::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }
  // Settings that put every file of a run in this folder.
  Settings settings() const;
  // Copies a shipped data file (data/NAME) into the folder.
  void copy_shipped(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
// The file split at CR LF; a trailing line end gives no empty last line.
std::vector<std::string> crlf_lines(const std::string& bytes);

// The transcript with the line breaks of wrapped 80-column lines taken out.
std::string unwrapped(const std::string& transcript);

// Terminal output without the back-end's own codes (CSI sequences such as
// cursor positions and colours, ESC 7 and ESC 8 around the scrolling rows),
// its line ends and bells: what is left is what the output showed as text.
std::string shown_text(const std::string& terminal_output);

// The answer lists joined in order into one script.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts);

// Makes the next data-file replacements fail at the given step, for its life.
struct FaultGuard {
  explicit FaultGuard(ReplaceFault f) { set_replace_fault_for_testing(f); }
  ~FaultGuard() { set_replace_fault_for_testing(ReplaceFault::None); }
  FaultGuard(const FaultGuard&) = delete;
  FaultGuard& operator=(const FaultGuard&) = delete;
};

}  // namespace korva::testing
