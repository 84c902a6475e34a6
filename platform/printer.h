// The printer: lines are appended to a print file, one CR LF line each and
// flushed at once, so a printed report is never lost.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>

#include "model/files/atomic_file.h"
#include "model/files/output_error.h"

namespace korva {

// A file-size limit (ulimit -f) would kill the process with SIGXFSZ in the
// middle of a write; ignored, the write fails with EFBIG and is reported as
// any other write failure.  Called first in every program's main.
void ignore_file_size_signal();

// Appends one CR LF line to the file (opened for appending, never through
// a link, when it is not open) and writes it out when `flush` is set.  On a
// failure the file is closed, cut back to what it held before, so it never
// ends in part of a line, and the words of the cause (" (No space left on
// device)") are returned; an empty optional when the line is written.
std::optional<std::string> append_line(AppendFile& out, std::string_view line, bool flush = true);

class Printer {
 public:
  explicit Printer(std::filesystem::path file) : path_(file), out_(std::move(file)) {}
  // Throws OutputError when the print file cannot be opened or written.
  void print_line(std::string_view line);
  const std::filesystem::path& path() const { return path_; }
  // false: lines are written when the buffer fills or the file closes, not
  // each at once (a batch case whose files are thrown away).
  void set_flush_each_line(bool on) { flush_each_line_ = on; }

 private:
  std::filesystem::path path_;
  bool flush_each_line_ = true;
  AppendFile out_;
};

}  // namespace korva
