// The case report: each line goes to the printer (route 1) or to the report
// file KRV.DAT (route 2), never to both and never to the screen.  Lines end
// in CR LF and are flushed as they are written, so what the dialogue settled
// is kept whatever happens next.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/files/line.h"
#include "platform/printer.h"

namespace korva {

class ReportStream {
 public:
  ReportStream(std::filesystem::path report_file, std::filesystem::path print_file)
      : report_path_(report_file), file_(std::move(report_file)), printer_(std::move(print_file)) {}

  // Create KRV.DAT, replacing an earlier file of that name.  A file that
  // cannot be created or written throws OutputError (platform/printer.h).
  void create_file();
  void close_file();
  // A case begins: what KRV.DAT holds now is kept whatever the operator
  // decides about this case.
  void mark_case_start();
  // The operator does not keep this case's output: KRV.DAT is cut back to
  // what it held when the case began (nothing before that is touched) and
  // stays open for the next case's lines.  Throws OutputError when the file
  // cannot be cut or opened again.
  void discard_case();
  bool file_open() const { return file_.is_open(); }

  void write_line(float output_route, std::string_view line);
  Printer& printer() { return printer_; }
  // false: the report and print files are not flushed line by line (a
  // batch case whose files are thrown away); write errors then show at
  // the latest when the buffer is written.
  void set_flush_each_line(bool on) {
    flush_each_line_ = on;
    printer_.set_flush_each_line(on);
  }
  const std::filesystem::path& report_path() const { return report_path_; }

 private:
  std::filesystem::path report_path_;
  AppendFile file_;
  std::uintmax_t case_start_ = 0;  // size of KRV.DAT when the case began
  Printer printer_;
  bool flush_each_line_ = true;
};

}  // namespace korva
