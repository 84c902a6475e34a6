// Writes the guide's table of question keys from the table of questions:
//   question_keys --markdown                   the table on standard output
//   question_keys --update-readme SOURCE_ROOT  the table of docs/question_keys.md rewritten in place
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/question_table.h"

namespace qt = korva::question_table;

namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!(mode == "--markdown" && argc == 2) && !(mode == "--update-readme" && argc == 3)) {
    std::cerr << "usage: question_keys --markdown | --update-readme SOURCE_ROOT\n";
    return 2;
  }
  const std::string table = qt::markdown_table(korva::questions());
  if (mode == "--markdown") {
    std::cout << table;
    return 0;
  }
  const std::filesystem::path readme = std::filesystem::path(argv[2]) / qt::kTableFile;
  const std::string text = read_file(readme);
  if (qt::table_in_readme(text).empty() && text.find(qt::kTableBegin) == std::string::npos) {
    std::cerr << readme.string() << ": the table markers are missing\n";
    return 1;
  }
  const std::string updated = qt::readme_with_table(text, table);
  if (updated == text) return 0;
  std::ofstream out(readme, std::ios::binary | std::ios::trunc);
  out << updated;
  out.close();
  if (!out) {
    std::cerr << readme.string() << ": cannot be written\n";
    return 1;
  }
  return 0;
}
