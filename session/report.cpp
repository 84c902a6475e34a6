#include "session/report.h"

namespace korva {

namespace {
[[noreturn]] void cannot_write(const std::filesystem::path& path, const std::string& why = {}) {
  throw OutputError("THE REPORT FILE " + path.filename().string() + " CANNOT BE WRITTEN" + why);
}
}  // namespace

void ReportStream::create_file() {
  if (const auto why = file_.open(true)) cannot_write(report_path_, *why);
}

void ReportStream::close_file() { file_.close(); }

void ReportStream::mark_case_start() {
  std::uintmax_t size = 0;
  if (const auto why = file_.size(size)) cannot_write(report_path_, *why);
  case_start_ = size;
}

void ReportStream::discard_case() {
  // Only ever shorter: a file that is already shorter than the mark (cut
  // by someone else) is left as it is.  The file stays open for the next
  // case's lines.
  if (const auto why = file_.cut(case_start_))
    cannot_write(report_path_, ": THIS CASE'S LINES CANNOT BE TAKEN OUT" + *why);
}

void ReportStream::write_line(float output_route, std::string_view line) {
  if (output_route == 1.0f) {
    printer_.print_line(line);
  } else if (output_route == 2.0f) {
    // KORVA opens the file before any line is written; a stray line after it
    // was closed reopens it for appending rather than being lost.
    if (const auto cause = append_line(file_, line, flush_each_line_)) cannot_write(report_path_, *cause);
  }
}

}  // namespace korva
