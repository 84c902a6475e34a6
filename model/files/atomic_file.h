// Safe replacement of a file.  The new contents go completely into a work
// file of its own beside the target, are flushed to disk, and the work file
// is then renamed over the target in one atomic step: there is never a
// moment without the file, a reader that opens it once sees the old or the
// new contents whole, and a failure at any point leaves the old file whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/files/output_error.h"

namespace korva {

// The steps of putting a file in place that can fail: these are the real
// system calls; a test passes a stand-in that fails at one of them.  Every
// writer below takes the steps to use, the real ones by default.
class FileSteps {
 public:
  virtual ~FileSteps() = default;
  // One write(2) of `bytes`: 0 with `written` set, or the errno.
  virtual int write(int fd, std::string_view bytes, std::size_t& written) const;
  // fsync(2): 0 or the errno.
  virtual int sync(int fd) const;
  // The rename of rename_into_place: 0 or the errno.
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to, bool no_replace) const;
};
const FileSteps& real_file_steps();

// The replacement failed; the file holds what it held before.  A write
// failure like any other (OutputError): a program ends on it with the
// write-failure status.
class ReplaceError : public OutputError {
 public:
  ReplaceError(const std::string& message, std::string reason = {})
      : OutputError(message), reason_(std::move(reason)) {}
  // The step that failed and why, in words ("the work file cannot be
  // written (No space left on device)").
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// Writes `contents` to a new work file in the target's folder, flushes it to
// disk and renames it to `target`.  The work file is named
// "<target name>.copy-<pid>-XXXXXX" (the writer's process id and a random
// ending) and is created exclusively, so a name already present (a symbolic
// link included) is never written through; it is removed again on every
// failure.  A symbolic link in the target's place is refused, never
// replaced.  Throws ReplaceError with a message naming the file when any
// step fails.
void replace_file(const std::filesystem::path& target, std::string_view contents,
                  const FileSteps& steps = real_file_steps());

// Output files of a run (CONCXY.DAT, the plot images).  Both flush what they
// write and throw OutputError "<label> <NAME> CANNOT BE WRITTEN: <reason>".
// Written anew by replace_file; on a failure an earlier file of that name is
// removed as well, so that none stays looking current.
void write_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label,
                       const FileSteps& steps = real_file_steps());
// Appended to (the file is created when missing); on a failure the file is
// cut back to what it held before, so it never ends in half a section.
void append_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label);

// The beginning of the names of the target's work files ("SD.DAT.copy-").
std::string work_file_prefix(const std::filesystem::path& target);

// The reason given when a link stands where KORVA writes a file.
inline constexpr const char* kLinkRefused = "it is a symbolic link, and no file is written through a link";

// A text file written at its end through a descriptor opened without
// following a link (O_NOFOLLOW): a link or a folder in its place is
// refused (a device is not: a print file may be the printer itself).  Lines wait in a buffer until
// flush(); a failed flush cuts the file back to its size before it, so it
// never ends in part of what was written.  Errors are returned as the words
// of the cause (" (No space left on device)"); an empty optional is success.
class AppendFile {
 public:
  explicit AppendFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~AppendFile() { close(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens for appending, the file created when missing; `truncate` empties
  // it first.
  std::optional<std::string> open(bool truncate);
  bool is_open() const { return fd_ >= 0 || memory_ != nullptr; }
  // Adds the bytes, and writes what waits when `flush` is set (or the
  // buffer is large).
  std::optional<std::string> append(std::string_view bytes, bool flush);
  std::optional<std::string> flush();
  // The size of the file with everything written (after a flush).
  std::optional<std::string> size(std::uintmax_t& size);
  // Cuts the file back to `size` (never longer).
  std::optional<std::string> cut(std::uintmax_t size);
  // Writes what waits (errors ignored: see flush) and closes.
  void close();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::string pending_;
  std::string* memory_ = nullptr;  // the file's text in a CaseFolder in memory
};

// Opens `file` for writing without following a link (O_NOFOLLOW); `flags`
// adds O_APPEND, O_TRUNC, O_CREAT.  Returns
// the descriptor, or -1 with `reason` holding the words of the cause.
int open_plain_file(const std::filesystem::path& file, int flags, std::string& reason);

// Every rename that puts a finished file or folder of a set in its place
// goes through here, by `steps` (so that a test can end the process at the
// Nth of them).  `no_replace`: the rename fails with EEXIST when `to` is
// there (whatever it is, a link included).  Returns 0 or the errno of the
// failure.
int rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to, bool no_replace = false,
                      const FileSteps& steps = real_file_steps());

// Leftovers of killed runs.  Scratch names carry the process id of their
// owner: "<prefix><pid>-...".  The owner of a name, or 0 when the name does
// not carry one.
long owner_of(const std::string& name, const std::string& prefix);
// The process is gone (no process of that id runs).
bool owner_gone(long pid);
// Removes the entries of `folder` whose names are "<prefix><pid>-..." of a
// process that is gone (whole folders included; a link itself, never what
// it points to), except `keep`.  Entries of other users are left.
void remove_leftovers(const std::filesystem::path& folder, const std::string& prefix, const std::string& keep = {});

// A scratch folder "<prefix><pid>-<random>" in `parent`, made new (never an
// existing name) and removed with everything in it when it goes.  Its name
// carries the owner's process id, so the next run can tell the leftover of
// a killed one (remove_leftovers).  Throws OutputError when none can be made.
class ScratchFolder {
 public:
  ScratchFolder(const std::filesystem::path& parent, const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace korva
