#include "common/report.h"

#include "common/console.h"
#include "common/number_format.h"

namespace korva {

namespace {
[[noreturn]] void cannot_write(const std::filesystem::path& path) {
  throw OutputError("THE REPORT FILE " + path.filename().string() + " CANNOT BE WRITTEN");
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

void ReportStream::write_line(float output_route, std::string_view line) {
  if (output_route == 1.0f) {
    printer_.print_line(line);
  } else if (output_route == 2.0f) {
    // KORVA opens the file before any line is written; a stray line after it
    // was closed reopens it for appending rather than being lost.
    if (!file_.is_open()) file_.open(report_path_, std::ios::binary | std::ios::app);
    file_ << line << "\r\n";
    file_.flush();
    if (!file_) {
      file_.close();
      file_.clear();
      cannot_write(report_path_);
    }
  }
}

Line& Line::number(float value) {
  s_ += format_number(value);
  return *this;
}

Line& Line::zone() {
  const int column = static_cast<int>(s_.size()) + 1;
  const int next = next_zone_column(column);
  s_.append(static_cast<std::size_t>(next - column), ' ');
  return *this;
}

Line& Line::tab(int column) {
  const int now = static_cast<int>(s_.size()) + 1;
  if (column > now) s_.append(static_cast<std::size_t>(column - now), ' ');
  return *this;
}

}  // namespace korva
