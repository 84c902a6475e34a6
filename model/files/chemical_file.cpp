#include "model/files/chemical_file.h"

#include "model/files/line.h"

namespace korva {

namespace {
constexpr const char* kEol = "\r\n";

// The sixteen numbers after the name, written by both layouts alike.
std::string chemical_numbers(const ChemicalRecord& c) {
  std::string out;
  for (const ChemicalNumberItem& item : kChemicalNumbers) out += Line().number(c.*item.field).str() + kEol;
  return out;
}
}  // namespace

std::array<float*, ChemicalRecord::kNumbers> ChemicalRecord::numbers() {
  std::array<float*, kNumbers> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = &(this->*kChemicalNumbers[i].field);
  return out;
}

std::array<float, ChemicalRecord::kNumbers> ChemicalRecord::numbers() const {
  std::array<float, kNumbers> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = this->*kChemicalNumbers[i].field;
  return out;
}

ChemicalRecord read_chemical(ItemReader& in, int expected_number) {
  in.begin_record(expected_number);
  ChemicalRecord c;
  c.chemical_number = in.number("1 (chemical number)");
  if (c.chemical_number != static_cast<float>(expected_number))
    in.fail("1 (chemical number)",
            "the record number is out of sequence (expected " + std::to_string(expected_number) + ")");
  c.chemical_name = in.unquoted_name("2 (chemical name)");
  for (const ChemicalNumberItem& item : kChemicalNumbers) c.*item.field = in.number(item.item);
  return c;
}

std::vector<ChemicalRecord> read_chemical_file(const std::filesystem::path& path) {
  ItemReader in = ItemReader::open(path);
  std::vector<ChemicalRecord> out;
  while (!in.at_end()) out.push_back(read_chemical(in, static_cast<int>(out.size()) + 1));
  return out;
}

std::string chemical_joined_layout(const ChemicalRecord& c) {
  return Line().number(c.chemical_number).zone().text(c.chemical_name).str() + kEol + chemical_numbers(c);
}

std::string chemical_split_layout(const ChemicalRecord& c) {
  return Line().number(c.chemical_number).str() + kEol + c.chemical_name + kEol + chemical_numbers(c);
}

}  // namespace korva
