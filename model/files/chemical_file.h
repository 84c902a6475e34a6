// CH.DAT, the chemical file: records of a number, a name and sixteen reals
// (0 = unknown), numbered 1 to N in file order, read item after item across
// line ends.  Two line layouts occur and may be mixed: joined (number and
// name on one line, 17 lines) and split (number and name on lines of their
// own, 18 lines).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/files/item_reader.h"

namespace korva {

struct ChemicalRecord {
  float chemical_number = 0;  // position in the file, 1, 2, 3 ...
  std::string chemical_name;  // no commas, never quoted
  float twa_ppm = 0;
  float twa_mg_m3 = 0;
  float stel_ppm = 0;
  float stel_mg_m3 = 0;
  float molecular_weight = 0;       // g/mol
  float boiling_point_k = 0;        // K
  float critical_temp_k = 0;        // K
  float critical_pressure_atm = 0;  // atm
  float critical_volume = 0;        // cm3/g-mole
  float vp_constant_a = 0;          // vapour pressure: Antoine, Frost-Kalkwarf or fixed (atm)
  float vp_constant_b = 0;
  float vp_constant_c = 0;
  float density_constant_a = 0;  // liquid density: Guggenheim or fixed (g/cm3)
  float density_constant_b = 0;
  float molecular_diameter = 0;            // angstrom
  float molecular_interaction_energy = 0;  // used as epsilon/k, K

  static constexpr int kNumbers = 16;
  // The sixteen reals in file order, for loops over the fields.
  std::array<float*, kNumbers> numbers();
  std::array<float, kNumbers> numbers() const;

  bool operator==(const ChemicalRecord&) const = default;
};

// One of the sixteen numbers after the name: its field, its name in the
// reader's messages and its unit ("" where the form of an equation decides).
struct ChemicalNumberItem {
  float ChemicalRecord::*field;
  const char* item;
  const char* unit;
};

// The record after its number and name, in file order, one number to a
// line: the one description the reader, the writer and the editor follow.
// Every number is written in the number format (sign or blank, at most
// seven digits or an exponent form, blank).
inline constexpr std::array<ChemicalNumberItem, ChemicalRecord::kNumbers> kChemicalNumbers = {{
    {&ChemicalRecord::twa_ppm, "3 (TWA ppm)", "ppm"},
    {&ChemicalRecord::twa_mg_m3, "4 (TWA mg/m3)", "mg/m3"},
    {&ChemicalRecord::stel_ppm, "5 (STEL ppm)", "ppm"},
    {&ChemicalRecord::stel_mg_m3, "6 (STEL mg/m3)", "mg/m3"},
    {&ChemicalRecord::molecular_weight, "7 (molecular weight)", "g/mol"},
    {&ChemicalRecord::boiling_point_k, "8 (boiling temp)", "K"},
    {&ChemicalRecord::critical_temp_k, "9 (critical temp)", "K"},
    {&ChemicalRecord::critical_pressure_atm, "10 (critical pressure)", "atm"},
    {&ChemicalRecord::critical_volume, "11 (critical volume)", "cm3/g-mole"},
    {&ChemicalRecord::vp_constant_a, "12 (vapor pres A)", ""},
    {&ChemicalRecord::vp_constant_b, "13 (vapor pres B)", ""},
    {&ChemicalRecord::vp_constant_c, "14 (vapor pres C)", ""},
    {&ChemicalRecord::density_constant_a, "15 (density A)", ""},
    {&ChemicalRecord::density_constant_b, "16 (density B)", ""},
    {&ChemicalRecord::molecular_diameter, "17 (molecular diameter)", "angstrom"},
    {&ChemicalRecord::molecular_interaction_energy, "18 (interaction energy)", "K (epsilon/k)"},
}};

// One record; its number must be expected_number.  Throws DataFileError
// naming the file, the record and the item.
ChemicalRecord read_chemical(ItemReader& in, int expected_number);

// The whole file, records 1 to N; a missing file, a file ending inside a
// record, a non-number or a number out of sequence throws DataFileError.
std::vector<ChemicalRecord> read_chemical_file(const std::filesystem::path& path);

// The record as written to the file, CR LF lines.
std::string chemical_joined_layout(const ChemicalRecord& c);
std::string chemical_split_layout(const ChemicalRecord& c);

}  // namespace korva
