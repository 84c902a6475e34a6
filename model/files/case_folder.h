// The folder of one batch case, on the thread that runs the case.  While a
// CaseFolder lives, the files that thread writes directly in its folder
// (replace_file, write_output_file, append_output_file, AppendFile) are
//  - Memory: kept as strings here, nothing reaching the file system (a case
//    whose files are thrown away: its results come from the model);
//  - Unflushed: written in place, with no work file, flush or rename per
//    file, since nobody sees the folder before it is whole and put under
//    its name; make_durable() then flushes them and the folder together.
// Files elsewhere are written as always.  Interactive runs and korva --case
// never make one, so each of their files is replaced whole and flushed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace korva {

class CaseFolder {
 public:
  enum class Kind { Memory, Unflushed };
  // One at a time on a thread: it stands for its folder until it goes.
  CaseFolder(std::filesystem::path folder, Kind kind);
  ~CaseFolder();
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  Kind kind() const { return kind_; }
  // The next case: the files in memory are empty again (their room kept).
  void reset();
  // Memory: the text of a file of the folder; nullptr when none was written.
  const std::string* text(std::string_view name) const;
  // Memory: the file `name` of the folder, made when missing.
  std::string& file(std::string_view name);
  // Unflushed: every plain file of the folder, then the folder, flushed to
  // disk.  0, or the errno of the first failure.
  int make_durable() const;

  // The CaseFolder of this thread that `file` lies directly in; nullptr when
  // none.
  static CaseFolder* of(const std::filesystem::path& file);

 private:
  struct MemoryFile {
    std::string text;
    bool written = false;
  };
  std::filesystem::path folder_;
  Kind kind_;
  std::map<std::string, MemoryFile, std::less<>> files_;
  CaseFolder* outer_ = nullptr;
};

}  // namespace korva
