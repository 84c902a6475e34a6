// CH.DAT: any bytes give whole records or a DataFileError naming the file;
// records that read are written back and read again; from the second
// writing on the text stays the same.  (The first writing may move a value
// by one in its seventh digit: seven digits do not always survive the trip
// to a float and back, but once written they do.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/files/item_reader.h"
#include "session/session.h"
#include "model/files/chemical_file.h"

namespace {
std::vector<korva::ChemicalRecord> read_all(const std::string& bytes) {
  korva::ItemReader in("CH.DAT", bytes);
  std::vector<korva::ChemicalRecord> out;
  for (int n = 1; !in.at_end() && n <= 10000; ++n) out.push_back(korva::read_chemical(in, n));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<korva::ChemicalRecord> records;
  try {
    records = read_all(bytes);
  } catch (const korva::DataFileError& e) {
    if (std::string(e.what()).rfind("CH.DAT", 0) != 0) std::abort();
    return 0;
  }
  std::string written;
  for (const auto& r : records) written += korva::chemical_joined_layout(r);
  std::vector<korva::ChemicalRecord> again;
  try {
    again = read_all(written);
  } catch (const korva::DataFileError&) {
    std::abort();  // what the writer wrote must read back
  }
  std::string rewritten;
  for (const auto& r : again) rewritten += korva::chemical_joined_layout(r);
  if (again.size() != records.size()) std::abort();
  for (std::size_t i = 0; i < again.size(); ++i) {
    if (again[i].chemical_name != records[i].chemical_name) std::abort();  // names come back unchanged
  }
  std::vector<korva::ChemicalRecord> third;
  try {
    third = read_all(rewritten);
  } catch (const korva::DataFileError&) {
    std::abort();
  }
  std::string third_text;
  for (const auto& r : third) third_text += korva::chemical_joined_layout(r);
  if (third.size() != records.size() || third_text != rewritten) std::abort();
  return 0;
}
