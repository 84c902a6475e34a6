/*
 * Appends lines to a print file and, when flushing, undoes a partly written one. append_line
 * reports failure by its return value, which Printer turns into an OutputError.
 */
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace korva {

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<std::string> append_line(std::ofstream& out, const std::filesystem::path& path, std::string_view line,
                                       bool flush) {
  // Cleared so that an older error is not reported as the cause.
  errno = 0;
  if (!out.is_open()) out.open(path, std::ios::binary | std::ios::app);
  // Without the flush the line may stay in the stream's buffer, so the
  // size on disk says nothing: no cutting back then.
  std::error_code ec = std::make_error_code(std::errc::operation_not_supported);
  std::uintmax_t before = 0;
  if (flush) before = std::filesystem::file_size(path, ec);
  if (out) {
    out << line << "\r\n";
    if (flush) out.flush();
  }
  if (out) return std::nullopt;
  const int err = errno;
  // Closed before the size is measured, since closing may still write buffered text; the next call
  // reopens the file.
  out.close();
  out.clear();
  if (!ec) {
    std::error_code now_ec;
    const std::uintmax_t now = std::filesystem::file_size(path, now_ec);
    if (!now_ec && now > before) std::filesystem::resize_file(path, before, now_ec);
  }
  // Even an empty text means failure; only nullopt means success.
  return err == 0 ? std::string() : " (" + std::string(std::strerror(err)) + ")";
}

void Printer::print_line(std::string_view line) {
  if (const auto cause = append_line(out_, path_, line, flush_each_line_))
    throw OutputError("THE PRINTER (" + path_.filename().string() + ") CANNOT BE WRITTEN" + *cause);
}

}  // namespace korva
