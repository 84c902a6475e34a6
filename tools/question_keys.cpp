// Scans the ask calls of the stage folders and writes what the scan found:
//   question_keys --cpp OUT SOURCE_ROOT        the table of known keys (built into korva)
//   question_keys --markdown SOURCE_ROOT       the table on standard output
//   question_keys --update-readme SOURCE_ROOT  the table of docs/question_keys.md rewritten in place
// A call without a literal key stops it with status 1 and the file and line.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/question_scan.h"

namespace qs = korva::question_scan;

namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes only when the text changed, so the build does not redo its work.
bool write_if_changed(const std::filesystem::path& p, const std::string& text) {
  if (std::filesystem::exists(p) && read_file(p) == text) return true;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool cpp = mode == "--cpp" && argc == 4;
  if (!cpp && !((mode == "--markdown" || mode == "--update-readme") && argc == 3)) {
    std::cerr << "usage: question_keys --cpp OUT SOURCE_ROOT | --markdown SOURCE_ROOT | --update-readme SOURCE_ROOT\n";
    return 2;
  }
  const std::filesystem::path root = argv[cpp ? 3 : 2];
  const qs::ScanResult scan = qs::scan_sources(root);
  for (const std::string& e : scan.errors) std::cerr << e << "\n";
  if (!scan.errors.empty()) return 1;
  if (cpp) {
    if (!write_if_changed(argv[2], qs::cpp_table(scan.questions))) {
      std::cerr << argv[2] << ": cannot be written\n";
      return 1;
    }
    return 0;
  }
  const std::string table = qs::markdown_table(scan.questions);
  if (mode == "--markdown") {
    std::cout << table;
    return 0;
  }
  const std::filesystem::path readme = root / qs::kTableFile;
  const std::string text = read_file(readme);
  if (qs::table_in_readme(text).empty() && text.find(qs::kTableBegin) == std::string::npos) {
    std::cerr << readme.string() << ": the table markers are missing\n";
    return 1;
  }
  if (!write_if_changed(readme, qs::readme_with_table(text, table))) {
    std::cerr << readme.string() << ": cannot be written\n";
    return 1;
  }
  return 0;
}
