// Safe replacement of a file.  The new contents go completely into a work
// file of its own beside the target, are flushed to disk, and the work file
// is then renamed over the target in one atomic step: there is never a
// moment without the file, a reader that opens it once sees the old or the
// new contents whole, and a failure at any point leaves the old file whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/output_error.h"

namespace korva {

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
// "<target name>.copy-XXXXXX" with a random ending and is created
// exclusively, so a name already present (a symbolic link included) is never
// written through; it is removed again on every failure.  Throws
// ReplaceError with a message naming the file when any step fails.
void replace_file(const std::filesystem::path& target, std::string_view contents);

// Output files of a run (CONCXY.DAT, the plot images).  Both flush what they
// write and throw OutputError "<label> <NAME> CANNOT BE WRITTEN: <reason>".
// Written anew by replace_file; on a failure an earlier file of that name is
// removed as well, so that none stays looking current.
void write_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label);
// Appended to (the file is created when missing); on a failure the file is
// cut back to what it held before, so it never ends in half a section.
void append_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label);

// The beginning of the names of the target's work files ("SD.DAT.copy-").
std::string work_file_prefix(const std::filesystem::path& target);

// Failure points for tests: the next replacements fail at this step until
// it is set back to None.
enum class ReplaceFault { None, Write, Sync, Rename };
void set_replace_fault_for_testing(ReplaceFault fault);

}  // namespace korva
