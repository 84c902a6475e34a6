/*
 * Reads CH.DAT into records and turns a record back into its lines of text. read_chemical_file
 * calls read_chemical until the reader is at its end; the two layout functions begin a record
 * differently but share chemical_numbers for the sixteen reals. Reading and writing both walk the
 * arrays returned by numbers(), so the order in those arrays is the file order.
 */
#include "chemical_editor/chemical_file.h"

#include "common/line.h"

namespace korva {

namespace {
constexpr const char* kEol = "\r\n";

// Item names for messages, in file order after the name.
constexpr std::array<const char*, ChemicalRecord::kNumbers> kItems = {
    "3 (TWA ppm)",          "4 (TWA mg/m3)",       "5 (STEL ppm)",          "6 (STEL mg/m3)",
    "7 (molecular weight)", "8 (boiling temp)",    "9 (critical temp)",     "10 (critical pressure)",
    "11 (critical volume)", "12 (vapor pres A)",   "13 (vapor pres B)",     "14 (vapor pres C)",
    "15 (density A)",       "16 (density B)",      "17 (molecular diameter)", "18 (interaction energy)"};

std::string chemical_numbers(const ChemicalRecord& c) {
  std::string out;
  for (float v : c.numbers()) out += Line().number(v).str() + kEol;
  return out;
}
}  // namespace

// The pointers lead into this record, so they hold only while it lives and stays in place. Both
// overloads and kItems must keep the same order: a swap in one of them would store, write or
// report values under the wrong item without any error.
std::array<float*, ChemicalRecord::kNumbers> ChemicalRecord::numbers() {
  return {&twa_ppm,         &twa_mg_m3,       &stel_ppm,           &stel_mg_m3,
          &molecular_weight, &boiling_point_k, &critical_temp_k,    &critical_pressure_atm,
          &critical_volume, &vp_constant_a,   &vp_constant_b,      &vp_constant_c,
          &density_constant_a, &density_constant_b, &molecular_diameter, &molecular_interaction_energy};
}

std::array<float, ChemicalRecord::kNumbers> ChemicalRecord::numbers() const {
  return {twa_ppm,         twa_mg_m3,       stel_ppm,           stel_mg_m3,
          molecular_weight, boiling_point_k, critical_temp_k,    critical_pressure_atm,
          critical_volume, vp_constant_a,   vp_constant_b,      vp_constant_c,
          density_constant_a, density_constant_b, molecular_diameter, molecular_interaction_energy};
}

ChemicalRecord read_chemical(ItemReader& in, int expected_number) {
  in.begin_record(expected_number);
  ChemicalRecord c;
  c.chemical_number = in.number("1 (chemical number)");
  // The comparison is exact, so 2.5 is refused where 2 is expected.
  if (c.chemical_number != static_cast<float>(expected_number))
    in.fail("1 (chemical number)", "the record number is out of sequence (expected " +
                                       std::to_string(expected_number) + ")");
  c.chemical_name = in.unquoted_name("2 (chemical name)");
  auto fields = c.numbers();
  for (int i = 0; i < ChemicalRecord::kNumbers; ++i) *fields[i] = in.number(kItems[i]);
  return c;
}

std::vector<ChemicalRecord> read_chemical_file(const std::filesystem::path& path) {
  ItemReader in = ItemReader::open(path);
  // The number expected next is the count read so far plus one: with two records stored, the next
  // must be 3.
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
