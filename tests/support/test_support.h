// Shared scaffolding of the tests: a scratch working folder and file helpers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
// The file split at CR LF; a trailing line end gives no empty last line.
std::vector<std::string> crlf_lines(const std::string& bytes);

}  // namespace korva::testing
