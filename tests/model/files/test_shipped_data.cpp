// The shipped data files read back completely with the project's readers,
// carry what the model relies on, and are exactly what the generator makes
// from the source tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/files/chemical_file.h"
#include "model/files/evap_file.h"
#include "model/files/station_file.h"
#include "support/test_support.h"
#include "tools/data_tables.h"

namespace korva {
namespace {

const std::filesystem::path kSource = KORVA_SOURCE_DIR;
std::string source_table(const std::string& name) { return testing::read_file(kSource / "tools" / "sources" / name); }
std::string shipped(const std::string& name) { return testing::read_file(kSource / "data" / name); }

TEST(ShippedData, GeneratorReproducesCommittedFilesByteForByte) {
  EXPECT_EQ(data::sd_dat(), shipped("SD.DAT"));
  EXPECT_EQ(data::ch_dat(source_table("chemicals.tsv")), shipped("CH.DAT"));
  EXPECT_EQ(data::evap_dat(source_table("evap_fit.tsv")), shipped("EVAP.DAT"));
}

TEST(ShippedData, StationFileReadsBackAsTheExampleStations) {
  const auto stations = read_station_file(kSource / "data" / "SD.DAT");
  EXPECT_EQ(stations, data::example_stations());
  bool metric = false, english = false, sigma_theta = false, south_east = false;
  for (const StationRecord& s : stations) {
    metric |= s.station_units == 1;
    english |= s.station_units == 2;
    sigma_theta |= s.sd_available == 2 && s.sd_averaging_time > 0;
    south_east |= s.latitude < 0 && s.longitude < 0;
    if (s.sd_available == 1) {
      EXPECT_EQ(s.sd_averaging_time, 0) << s.station_name;
    }
  }
  EXPECT_TRUE(metric && english && sigma_theta && south_east);
}

TEST(ShippedData, ChemicalFileHoldsEveryTableRowWithTheSpecialNames) {
  const auto chemicals = read_chemical_file(kSource / "data" / "CH.DAT");
  const std::string table = source_table("chemicals.tsv");
  // One record per table row (the header is not a chemical).
  const auto lines = static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
  EXPECT_EQ(chemicals.size(), lines - 1);

  for (const char* name :
       {"NITROGEN TETROXIDE", "HYDRAZINE", "MONOMETHYLHYDRAZINE(MMH)", "DIMETHYLHYDRAZINE(UDMH)", "AEROZINE-50"}) {
    const auto it = std::find_if(chemicals.begin(), chemicals.end(),
                                 [&](const ChemicalRecord& c) { return c.chemical_name == name; });
    ASSERT_NE(it, chemicals.end()) << name;
    EXPECT_GT(it->molecular_weight, 0) << name;
    EXPECT_GT(it->vp_constant_b, 0) << name;
  }
  for (const ChemicalRecord& c : chemicals) {
    EXPECT_GT(c.molecular_weight, 0) << c.chemical_name;
    EXPECT_GT(c.boiling_point_k, 0) << c.chemical_name;
  }
}

// Physical check: the Antoine constants are in the file's form (log10 mm Hg,
// degrees C), so a liquid's vapour pressure at its normal boiling point is
// about one atmosphere, 760 mm Hg.
TEST(ShippedData, AntoineConstantsGiveOneAtmosphereAtTheBoilingPoint) {
  const auto chemicals = read_chemical_file(kSource / "data" / "CH.DAT");
  int checked = 0;
  for (const ChemicalRecord& c : chemicals) {
    if (c.vp_constant_b == 0 || c.vp_constant_c == 0) continue;
    const float t_c = c.boiling_point_k - 273.15f;
    const float p = std::pow(10.0f, c.vp_constant_a - c.vp_constant_b / (t_c + c.vp_constant_c));
    // Sets fitted away from the boiling point may miss it by some per cent.
    EXPECT_NEAR(p / 760.0f, 1.0f, 0.15f) << c.chemical_name;
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

TEST(ShippedData, EvaporationFileHoldsTheFiveSpecialChemicalsInOrder) {
  const auto records = read_evap_file(kSource / "data" / "EVAP.DAT");
  ASSERT_EQ(records.size(), 5u);
  const char* names[] = {"NITROGEN TETROXIDE", "HYDRAZINE", "MONOMETHYLHYDRAZINE(MMH)", "DIMETHYLHYDRAZINE(UDMH)",
                         "AEROZINE-50"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(records[i].record_number, i + 1);
    EXPECT_EQ(records[i].name, names[i]);
    EXPECT_LT(records[i].freezing_point, records[i].boiling_point) << names[i];
  }
  // The table's stated fit for the first record: vapour pressure 756.2 mm Hg
  // at its boiling point 294.3 K (log10 p = a - b/(T + c)), within 0.1 %.
  const EvapRecord& n2o4 = records[0];
  const float p = std::pow(10.0f, n2o4.vp_a - n2o4.vp_b / (n2o4.boiling_point + n2o4.vp_c));
  EXPECT_NEAR(p, 756.2f, 0.8f);
}

}  // namespace
}  // namespace korva
