// Safe replacement of a data file.  The new contents go completely into the
// work file, are flushed to disk, and the work file is then renamed over the
// data file in one atomic step: there is never a moment without the data
// file, and a failure at any point leaves the old file whole.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace korva {

// The replacement failed; the data file holds what it held before.
class ReplaceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `contents` to `work_file`, flushes it to disk and renames it to
// `target`.  Throws ReplaceError with a message naming the file when any
// step fails.
void replace_file(const std::filesystem::path& target, const std::filesystem::path& work_file,
                  std::string_view contents);

// Failure points for tests: the next replacements fail at this step until
// it is set back to None.
enum class ReplaceFault { None, Write, Sync, Rename };
void set_replace_fault_for_testing(ReplaceFault fault);

}  // namespace korva
