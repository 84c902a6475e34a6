#include "platform/printer.h"

#include <csignal>

namespace korva {

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

void Printer::print_line(std::string_view line) {
  if (!out_.is_open()) out_.open(path_, std::ios::binary | std::ios::app);
  out_ << line << "\r\n";
  if (flush_each_line_) out_.flush();
  if (!out_) {
    out_.close();
    out_.clear();
    throw OutputError("THE PRINTER (" + path_.filename().string() + ") CANNOT BE WRITTEN");
  }
}

}  // namespace korva
