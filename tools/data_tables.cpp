#include "tools/data_tables.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "model/files/number_format.h"

namespace korva::data {

namespace {

// A tab-separated table with one header row; cells are looked up by column
// name, so the order of the source columns does not matter.
class Table {
 public:
  Table(std::string name, const std::string& text) : name_(std::move(name)) {
    std::istringstream in(text);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      // getline removes only the '\n', so a file with CRLF line ends would otherwise keep '\r' on
      // its last header name and the lookup of that column would fail.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Blank lines are not rows, so row numbers count data rows rather than lines of the file. A
      // line holding only tabs is not empty and does become a row.
      if (line.empty()) continue;
      std::vector<std::string> cells = split(line);
      if (header) {
        // If a header name occurs twice, the later column wins.
        for (std::size_t i = 0; i < cells.size(); ++i) columns_[cells[i]] = i;
        header = false;
      } else {
        rows_.push_back(std::move(cells));
      }
    }
  }

  std::size_t rows() const { return rows_.size(); }

  // The result refers into the table, or to a static empty string, so it must not outlive the
  // Table.
  const std::string& text(std::size_t row, const std::string& column) const {
    static const std::string kEmpty;
    const auto it = columns_.find(column);
    if (it == columns_.end()) throw std::runtime_error(name_ + ": no column " + column);
    const auto& cells = rows_.at(row);
    // A row may have fewer cells than the header: column index 5 in a row of 3 cells reads as
    // blank. Only a column absent from the header is an error.
    return it->second < cells.size() ? cells[it->second] : kEmpty;
  }

  // A blank cell is unknown: 0, as the data files write it.
  float number(std::size_t row, const std::string& column) const {
    const std::string& cell = text(row, column);
    if (cell.empty()) return 0;
    const std::optional<float> v = parse_number(cell);
    if (!v)
      throw std::runtime_error(name_ + ": row " + std::to_string(row + 1) + ", column " + column + ": \"" + cell +
                               "\" is not a number");
    return *v;
  }

 private:
  // Every tab ends a cell, so n tabs give n + 1 cells: "a\t\tb" becomes "a", "" and "b", and a
  // trailing tab adds an empty last cell. Quotes have no special meaning.
  static std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    return out;
  }

  std::string name_;
  std::map<std::string, std::size_t> columns_;
  std::vector<std::vector<std::string>> rows_;
};

StationRecord station(float number, std::string name, float units, float sd, float sd_time, float lat, float lon,
                      float roughness, float height, float gmt, float elevation) {
  return {number, std::move(name), units, sd, sd_time, lat, lon, roughness, height, gmt, elevation};
}

}  // namespace

std::vector<StationRecord> example_stations() {
  return {
      // English units, no sigma-theta.
      station(1, "NORTH RIVER WORKS", 2, 1, 0, 38.5f, 77.25f, 10, 33, 5, 150),
      // Metric, sigma-theta averaged over 15 minutes.
      station(2, "LAKESIDE TERMINAL", 1, 2, 15, 41.85f, 87.65f, 25, 10, 6, 180),
      // Southern hemisphere, east of Greenwich: both coordinates negative.
      station(3, "HARBOUR DEPOT", 1, 1, 0, -33.86f, -151.2f, 50, 10, -10, 5),
      // English units with sigma-theta over an hour, open desert.
      station(4, "DESERT TEST RANGE", 2, 2, 60, 32.4f, 106.5f, 3, 20, 7, 4000),
      // East of Greenwich, north of the equator, suburban roughness.
      station(5, "VALLEY FERTILIZER PLANT", 1, 1, 0, 51.05f, -13.7f, 100, 10, -1, 120),
  };
}

std::vector<ChemicalRecord> chemicals_from_table(const std::string& chemicals_tsv) {
  const Table t("chemicals.tsv", chemicals_tsv);
  std::vector<ChemicalRecord> out;
  for (std::size_t r = 0; r < t.rows(); ++r) {
    ChemicalRecord c;
    // The number is the position in the table, so inserting or moving a row renumbers the
    // chemicals after it.
    c.chemical_number = static_cast<float>(r + 1);
    c.chemical_name = t.text(r, "chdat_name");
    if (c.chemical_name.empty() || c.chemical_name.find(',') != std::string::npos)
      throw std::runtime_error("chemicals.tsv: row " + std::to_string(r + 1) + ": the name is empty or has a comma");
    c.twa_ppm = t.number(r, "twa_ppm");
    c.twa_mg_m3 = t.number(r, "twa_mg_per_m3");
    c.stel_ppm = t.number(r, "stel_ppm");
    c.stel_mg_m3 = t.number(r, "stel_mg_per_m3");
    // The file has no ceiling field; a ceiling-only limit is the short-term
    // limit the dispersion stage should offer, so it takes the STEL fields.
    if (c.stel_ppm == 0 && c.stel_mg_m3 == 0) {
      // Reached only when both STEL values are 0, whether blank or written as zero. One nonzero
      // STEL value keeps the pair as it is, so the two kinds of limit are never mixed in a record.
      c.stel_ppm = t.number(r, "ceiling_ppm");
      c.stel_mg_m3 = t.number(r, "ceiling_mg_per_m3");
    }
    c.molecular_weight = t.number(r, "molecular_weight_g_per_mol");
    c.boiling_point_k = t.number(r, "normal_boiling_point_K");
    c.critical_temp_k = t.number(r, "critical_temp_K");
    c.critical_pressure_atm = t.number(r, "critical_pressure_atm");
    c.critical_volume = t.number(r, "critical_volume_cm3_per_mol");
    c.vp_constant_a = t.number(r, "antoine_A_log10mmHg");
    c.vp_constant_b = t.number(r, "antoine_B_degC");
    c.vp_constant_c = t.number(r, "antoine_C_degC");
    // GUGGENHEIM, FIXED (B = 0) and UDMH_SPECIAL constants are all read by
    // the case input stage as they stand; an unknown density stays 0.
    const std::string& form = t.text(r, "density_form");
    // The form is checked but not stored in the record; a blank one is accepted.
    if (!form.empty() && form != "GUGGENHEIM" && form != "FIXED" && form != "UDMH_SPECIAL")
      throw std::runtime_error("chemicals.tsv: row " + std::to_string(r + 1) + ": unknown density form " + form);
    c.density_constant_a = t.number(r, "density_constant_a");
    c.density_constant_b = t.number(r, "density_constant_b");
    c.molecular_diameter = t.number(r, "lj_sigma_angstrom");
    c.molecular_interaction_energy = t.number(r, "lj_epsilon_over_k_K");
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<EvapRecord> evap_from_table(const std::string& evap_fit_tsv) {
  const Table t("evap_fit.tsv", evap_fit_tsv);
  std::vector<EvapRecord> out;
  for (std::size_t r = 0; r < t.rows(); ++r) {
    EvapRecord e;
    e.record_number = t.number(r, "record_number");
    e.name = t.text(r, "name");
    // The entries point into this e, so they are fetched anew for each record and used before it
    // is moved. Entry i must belong to the column number_names()[i].
    auto fields = e.numbers();
    for (int i = 0; i < EvapRecord::kNumbers; ++i) *fields[i] = t.number(r, EvapRecord::number_names()[i]);
    out.push_back(std::move(e));
  }
  if (out.size() != static_cast<std::size_t>(kEvapRecords))
    throw std::runtime_error("evap_fit.tsv: " + std::to_string(out.size()) + " rows, 5 expected");
  return out;
}

// Nothing is put between the records here, so any separator has to come from the layout function.
// The same holds for ch_dat and evap_dat.
std::string sd_dat() {
  std::string out;
  for (const StationRecord& s : example_stations()) out += station_joined_layout(s);
  return out;
}

std::string ch_dat(const std::string& chemicals_tsv) {
  std::string out;
  for (const ChemicalRecord& c : chemicals_from_table(chemicals_tsv)) out += chemical_joined_layout(c);
  return out;
}

std::string evap_dat(const std::string& evap_fit_tsv) {
  std::string out;
  for (const EvapRecord& e : evap_from_table(evap_fit_tsv)) out += evap_layout(e);
  return out;
}

}  // namespace korva::data
