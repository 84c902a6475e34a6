#include "model/files/evap_file.h"

#include "model/files/line.h"
#include "model/files/data_file_error.h"

namespace korva {

namespace {
constexpr const char* kEol = "\r\n";
}  // namespace

const std::array<const char*, EvapRecord::kNumbers>& EvapRecord::number_names() {
  static constexpr std::array<const char*, kNumbers> kNames = {"molecular_weight",
                                                               "boiling_point",
                                                               "freezing_point",
                                                               "vapor_viscosity_a0",
                                                               "vapor_viscosity_a1",
                                                               "vapor_viscosity_a2",
                                                               "vapor_viscosity_t_max",
                                                               "vapor_viscosity_t_min",
                                                               "vapor_cp_b0",
                                                               "vapor_cp_b1",
                                                               "vapor_cp_b2",
                                                               "vapor_cp_b3",
                                                               "vapor_cp_t_max",
                                                               "vapor_cp_t_min",
                                                               "vapor_conductivity_c0",
                                                               "vapor_conductivity_c1",
                                                               "vapor_conductivity_c2",
                                                               "vapor_conductivity_c3",
                                                               "vapor_conductivity_t_max",
                                                               "vapor_conductivity_t_min",
                                                               "critical_temp",
                                                               "reference_temp",
                                                               "reference_heat",
                                                               "heat_exponent",
                                                               "heat_t_max",
                                                               "heat_t_min",
                                                               "vp_a",
                                                               "vp_b",
                                                               "vp_c",
                                                               "vp_d",
                                                               "vp_e",
                                                               "vp_f",
                                                               "vp_t_max",
                                                               "vp_t_min",
                                                               "liquid_conductivity_d0",
                                                               "liquid_conductivity_d1",
                                                               "liquid_conductivity_d2",
                                                               "liquid_conductivity_t_max",
                                                               "liquid_conductivity_t_min",
                                                               "diffusion_volume"};
  return kNames;
}

std::array<float*, EvapRecord::kNumbers> EvapRecord::numbers() {
  return {&molecular_weight,
          &boiling_point,
          &freezing_point,
          &vapor_viscosity_a0,
          &vapor_viscosity_a1,
          &vapor_viscosity_a2,
          &vapor_viscosity_t_max,
          &vapor_viscosity_t_min,
          &vapor_cp_b0,
          &vapor_cp_b1,
          &vapor_cp_b2,
          &vapor_cp_b3,
          &vapor_cp_t_max,
          &vapor_cp_t_min,
          &vapor_conductivity_c0,
          &vapor_conductivity_c1,
          &vapor_conductivity_c2,
          &vapor_conductivity_c3,
          &vapor_conductivity_t_max,
          &vapor_conductivity_t_min,
          &critical_temp,
          &reference_temp,
          &reference_heat,
          &heat_exponent,
          &heat_t_max,
          &heat_t_min,
          &vp_a,
          &vp_b,
          &vp_c,
          &vp_d,
          &vp_e,
          &vp_f,
          &vp_t_max,
          &vp_t_min,
          &liquid_conductivity_d0,
          &liquid_conductivity_d1,
          &liquid_conductivity_d2,
          &liquid_conductivity_t_max,
          &liquid_conductivity_t_min,
          &diffusion_volume};
}

EvapRecord read_evap_record(ItemReader& in, int record) {
  in.begin_record(record);
  EvapRecord r;
  r.record_number = in.number("1 (record_number)");
  r.name = in.name("2 (name)");
  auto fields = r.numbers();
  for (int i = 0; i < EvapRecord::kNumbers; ++i)
    *fields[i] = in.number(std::to_string(i + 3) + " (" + EvapRecord::number_names()[i] + ")");
  return r;
}

std::string evap_record_missing(const std::string& file_name, int number, int held) {
  return file_name + ": record " + std::to_string(number) + " is missing (the file holds " + std::to_string(held) + ")";
}

EvapRecord read_evap_record_number(const std::filesystem::path& path, int number) {
  ItemReader in = ItemReader::open(path);
  EvapRecord record;
  for (int i = 1; i <= number; ++i) {
    if (in.at_end()) throw DataFileError(evap_record_missing(in.file_name(), number, i - 1));
    record = read_evap_record(in, i);
  }
  return record;
}

std::vector<EvapRecord> read_evap_file(const std::filesystem::path& path) {
  ItemReader in = ItemReader::open(path);
  std::vector<EvapRecord> out;
  while (!in.at_end()) out.push_back(read_evap_record(in, static_cast<int>(out.size()) + 1));
  if (out.size() < static_cast<std::size_t>(kEvapRecords))
    throw DataFileError(in.file_name() + ": " + std::to_string(out.size()) + " records, " +
                        std::to_string(kEvapRecords) + " needed (one per special chemical)");
  return out;
}

std::string evap_layout(const EvapRecord& r) {
  EvapRecord copy = r;
  // A name read from quotes may be empty or hold a comma; bare, it would not
  // read back (the next line or the text after the comma would be taken).
  const bool quoted = r.name.empty() || r.name.find(',') != std::string::npos;
  const std::string name = quoted ? "\"" + r.name + "\"" : r.name;
  std::string out = Line().number(r.record_number).zone().text(name).str() + kEol;
  auto fields = copy.numbers();
  for (int i = 0; i < EvapRecord::kNumbers; i += 5) {
    Line line;
    for (int j = i; j < i + 5 && j < EvapRecord::kNumbers; ++j) {
      if (j > i) line.zone();
      line.number(*fields[j]);
    }
    out += line.str() + kEol;
  }
  return out;
}

}  // namespace korva
