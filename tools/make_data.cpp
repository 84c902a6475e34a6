// Rebuilds the shipped data files from the source tables:
//   make_data SOURCES_DIR DATA_DIR
// reads SOURCES_DIR/chemicals.tsv and SOURCES_DIR/evap_fit.tsv and writes
// DATA_DIR/SD.DAT, DATA_DIR/CH.DAT and DATA_DIR/EVAP.DAT.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "model/files/atomic_file.h"
#include "platform/printer.h"
#include "tools/data_tables.h"

namespace {

// Reads the bytes unchanged. A file that cannot be opened must throw here: an empty string would
// parse as a table without rows and give an empty CH.DAT.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The message is printed after replace_file returns, so an exception from it leaves no "wrote"
// line.
void write(const std::filesystem::path& dir, const std::string& name, const std::string& contents) {
  korva::replace_file(dir / name, contents);
  std::cout << "wrote " << (dir / name).string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  korva::ignore_file_size_signal();
  if (argc != 3) {
    std::cerr << "usage: make_data SOURCES_DIR DATA_DIR\n";
    return 2;
  }
  try {
    const std::filesystem::path sources = argv[1], out = argv[2];
    // Both tables are read before the first write, so a missing one leaves the three data files
    // untouched. Parsing happens later, as each file's contents are built.
    const std::string chemicals = read_all(sources / "chemicals.tsv");
    const std::string evap = read_all(sources / "evap_fit.tsv");
    write(out, "SD.DAT", korva::data::sd_dat());
    write(out, "CH.DAT", korva::data::ch_dat(chemicals));
    write(out, "EVAP.DAT", korva::data::evap_dat(evap));
  } catch (const std::exception& e) {
    std::cerr << "make_data: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
