#include "platform/printer.h"

#include <csignal>

namespace korva {

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<std::string> append_line(AppendFile& out, std::string_view line, bool flush) {
  std::string text(line);
  text += "\r\n";
  return out.append(text, flush);
}

void Printer::print_line(std::string_view line) {
  if (const auto cause = append_line(out_, line, flush_each_line_))
    throw OutputError("THE PRINTER (" + path_.filename().string() + ") CANNOT BE WRITTEN" + *cause);
}

}  // namespace korva
