#include "common/report.h"


namespace korva {

namespace {
[[noreturn]] void cannot_write(const std::filesystem::path& path, const std::string& why = {}) {
  throw OutputError("THE REPORT FILE " + path.filename().string() + " CANNOT BE WRITTEN" + why);
}
}  // namespace

void ReportStream::create_file() {
  if (file_.is_open()) file_.close();
  file_.clear();
  file_.open(report_path_, std::ios::binary | std::ios::trunc);
  if (!file_) cannot_write(report_path_);
}

void ReportStream::close_file() {
  if (file_.is_open()) file_.close();
}

void ReportStream::mark_case_start() {
  if (!file_.is_open()) file_.open(report_path_, std::ios::binary | std::ios::app);
  file_.flush();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(report_path_, ec);
  if (!file_ || ec) {
    file_.close();
    file_.clear();
    cannot_write(report_path_);
  }
  case_start_ = size;
}

void ReportStream::discard_case() {
  if (file_.is_open()) file_.close();
  file_.clear();
  // Only ever shorter: a file that is already shorter than the mark (cut
  // by someone else) is left as it is.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(report_path_, ec);
  if (!ec && size > case_start_) std::filesystem::resize_file(report_path_, case_start_, ec);
  if (ec) cannot_write(report_path_, ": THIS CASE'S LINES CANNOT BE TAKEN OUT (" + ec.message() + ")");
  file_.open(report_path_, std::ios::binary | std::ios::app);
  if (!file_) cannot_write(report_path_);
}

void ReportStream::write_line(float output_route, std::string_view line) {
  if (output_route == 1.0f) {
    printer_.print_line(line);
  } else if (output_route == 2.0f) {
    // KORVA opens the file before any line is written; a stray line after it
    // was closed reopens it for appending rather than being lost.
    if (const auto cause = append_line(file_, report_path_, line, flush_each_line_))
      cannot_write(report_path_, *cause);
  }
}

}  // namespace korva
