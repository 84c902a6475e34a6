// Shared scaffolding of the tests: a scratch working folder and file helpers.
#pragma once

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/files/atomic_file.h"
#include "platform/settings.h"

namespace korva::testing {

// Where the tests' scratch folders go: KORVA_TEST_SCRATCH when set, else
// /dev/shm when it is a folder the tests may write in, else the system's
// temporary folder.  A memory file system makes the flushes of every file
// replacement (thousands in the sweeps) free; nothing in the tests needs
// them to reach a disk.
std::filesystem::path scratch_root();

// A fresh folder under scratch_root(), removed at the end.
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
  // The steps settings() puts files in place by; nullptr: the real ones.
  const FileSteps* file_steps = nullptr;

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

// File steps that fail at one step, as a full disk (write), a failing disk
// (sync) or a refused rename would.
enum class ReplaceFault { Write, Sync, Rename };
class FailingSteps : public FileSteps {
 public:
  explicit FailingSteps(ReplaceFault fault) : fault_(fault) {}
  int write(int fd, std::string_view bytes, std::size_t& written) const override {
    return fault_ == ReplaceFault::Write ? ENOSPC : FileSteps::write(fd, bytes, written);
  }
  int sync(int fd) const override { return fault_ == ReplaceFault::Sync ? EIO : FileSteps::sync(fd); }
  int rename(const std::filesystem::path& from, const std::filesystem::path& to, bool no_replace) const override {
    return fault_ == ReplaceFault::Rename ? EACCES : FileSteps::rename(from, to, no_replace);
  }

 private:
  ReplaceFault fault_;
};

}  // namespace korva::testing
