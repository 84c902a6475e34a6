#include "platform/printer.h"

namespace korva {

void Printer::print_line(std::string_view line) {
  if (!out_.is_open()) out_.open(path_, std::ios::binary | std::ios::app);
  out_ << line << "\r\n";
  out_.flush();
}

}  // namespace korva
