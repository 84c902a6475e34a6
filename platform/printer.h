// The printer: lines are appended to a print file, one CR LF line each and
// flushed at once, so a printed report is never lost.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

namespace korva {

class Printer {
 public:
  explicit Printer(std::filesystem::path file) : path_(std::move(file)) {}
  void print_line(std::string_view line);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
};

}  // namespace korva
