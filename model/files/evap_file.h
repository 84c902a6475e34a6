// EVAP.DAT: the pool energy-balance properties of the five special
// chemicals, one record of 42 items each, in the order NITROGEN TETROXIDE,
// HYDRAZINE, MONOMETHYLHYDRAZINE(MMH), DIMETHYLHYDRAZINE(UDMH), AEROZINE-50.
// Items are separated by commas, blanks or line ends; the name may be quoted.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/files/item_reader.h"

namespace korva {

struct EvapRecord {
  float record_number = 0;  // read, not used
  std::string name;
  float molecular_weight = 0;  // g/mol
  float boiling_point = 0;     // K
  float freezing_point = 0;    // K
  // Vapour viscosity a0 + a1 T + a2 T^2, Pa s, over [t_min, t_max] K.
  float vapor_viscosity_a0 = 0;
  float vapor_viscosity_a1 = 0;
  float vapor_viscosity_a2 = 0;
  float vapor_viscosity_t_max = 0;
  float vapor_viscosity_t_min = 0;
  // Vapour specific heat b0 + b1 T + b2 T^2 + b3 T^3, J/(kg K).
  float vapor_cp_b0 = 0;
  float vapor_cp_b1 = 0;
  float vapor_cp_b2 = 0;
  float vapor_cp_b3 = 0;
  float vapor_cp_t_max = 0;
  float vapor_cp_t_min = 0;
  // Vapour thermal conductivity c0 + c1 T + c2 T^2 + c3 T^3, W/(m K).
  float vapor_conductivity_c0 = 0;
  float vapor_conductivity_c1 = 0;
  float vapor_conductivity_c2 = 0;
  float vapor_conductivity_c3 = 0;
  float vapor_conductivity_t_max = 0;
  float vapor_conductivity_t_min = 0;
  // Heat of vaporisation: reference_heat (J/kg) at reference_temp, Watson
  // law with heat_exponent towards critical_temp.
  float critical_temp = 0;
  float reference_temp = 0;
  float reference_heat = 0;
  float heat_exponent = 0;
  float heat_t_max = 0;
  float heat_t_min = 0;
  // log10 p(mm Hg) = a - b/(T + c) - d/T^2 + e T + f T^2, T in K.
  float vp_a = 0;
  float vp_b = 0;
  float vp_c = 0;
  float vp_d = 0;
  float vp_e = 0;
  float vp_f = 0;
  float vp_t_max = 0;
  float vp_t_min = 0;
  // Liquid thermal conductivity d0 + d1 T + d2 T^2, W/(m K).
  float liquid_conductivity_d0 = 0;
  float liquid_conductivity_d1 = 0;
  float liquid_conductivity_d2 = 0;
  float liquid_conductivity_t_max = 0;
  float liquid_conductivity_t_min = 0;
  float diffusion_volume = 0;  // cm3/mol

  static constexpr int kNumbers = 40;  // the items after the name
  std::array<float*, kNumbers> numbers();
  // The names of those items, in the same order: the items named in a read
  // error and the columns of the generator's table.
  static const std::array<const char*, kNumbers>& number_names();

  bool operator==(const EvapRecord&) const = default;
};

// Records needed: one per special chemical.
constexpr int kEvapRecords = 5;

// One record of 42 items; throws DataFileError naming the file, the record
// and the item.
EvapRecord read_evap_record(ItemReader& in, int record);

// Record `number` (1-based) of the file: records 1 to `number` are read in
// turn, so only the records up to it must be present and well formed.
EvapRecord read_evap_record_number(const std::filesystem::path& path, int number);
// The message of a file that ends before record `number`.
std::string evap_record_missing(const std::string& file_name, int number, int held);

// Every record of the file; a missing file, a malformed record or fewer than
// kEvapRecords records throws DataFileError naming the file.
std::vector<EvapRecord> read_evap_file(const std::filesystem::path& path);

// The record as the data generator writes it: number and name on one line,
// then the forty numbers, five to a line in print zones, CR LF lines.
std::string evap_layout(const EvapRecord& r);

}  // namespace korva
