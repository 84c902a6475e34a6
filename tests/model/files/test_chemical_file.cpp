// CH.DAT records: the two layouts, reading back, and the malformed files.
#include <gtest/gtest.h>

#include "model/files/chemical_file.h"
#include "session/session.h"
#include "support/test_support.h"

namespace korva {
namespace {

ChemicalRecord chemical(float number, std::string name) {
  ChemicalRecord c;
  c.chemical_number = number;
  c.chemical_name = std::move(name);
  return c;
}

std::vector<ChemicalRecord> sample_chemicals() {
  ChemicalRecord a = chemical(1, "DIMETHYLHYDRAZINE(UDMH)");
  float v = 1;
  for (float* f : a.numbers()) *f = v++ * 1.5f;
  a.vp_constant_c = -53.72848f;
  a.density_constant_b = 7.81781e-4f;
  // A gas with unknown data: everything 0 except the boiling point.
  ChemicalRecord b = chemical(2, "GAS X");
  b.boiling_point_k = 111.65f;
  // Very small and very large values take the exponent form.
  ChemicalRecord c = chemical(3, "EXPONENTS");
  c.molecular_interaction_energy = 4.5e-21f;
  c.critical_pressure_atm = 3.25e9f;
  c.stel_mg_m3 = .0229f;
  return {a, b, c};
}

std::vector<ChemicalRecord> read_text(const std::string& bytes) {
  testing::ScratchDir dir;
  dir.write("CH.DAT", bytes);
  return read_chemical_file(dir.file("CH.DAT"));
}

TEST(ChemicalFile, LayoutsHaveSeventeenAndEighteenLines) {
  const ChemicalRecord c = sample_chemicals()[2];
  const auto joined = testing::crlf_lines(chemical_joined_layout(c));
  ASSERT_EQ(joined.size(), 17u);
  EXPECT_EQ(joined[0], " 3            EXPONENTS");
  EXPECT_EQ(joined[4], " .0229 ");
  EXPECT_EQ(joined[8], " 3.25E+09 ");
  EXPECT_EQ(joined[16], " 4.5E-21 ");
  const auto split = testing::crlf_lines(chemical_split_layout(c));
  ASSERT_EQ(split.size(), 18u);
  EXPECT_EQ(split[0], " 3 ");
  EXPECT_EQ(split[1], "EXPONENTS");
  EXPECT_EQ(std::vector<std::string>(split.begin() + 2, split.end()),
            std::vector<std::string>(joined.begin() + 1, joined.end()));
}

TEST(ChemicalFile, MixedLayoutsReadBackAsTheSameRecords) {
  const auto chemicals = sample_chemicals();
  EXPECT_EQ(read_text(chemical_split_layout(chemicals[0]) + chemical_joined_layout(chemicals[1]) +
                      chemical_split_layout(chemicals[2])),
            chemicals);
  EXPECT_EQ(read_text(chemical_joined_layout(chemicals[0]) + chemical_split_layout(chemicals[1]) +
                      chemical_joined_layout(chemicals[2])),
            chemicals);
}

TEST(ChemicalFile, NameLosesLeadingBlanks) {
  ChemicalRecord c = sample_chemicals()[1];
  c.chemical_number = 1;
  c.chemical_name = "  AMMONIA";
  EXPECT_EQ(read_text(chemical_split_layout(c)).at(0).chemical_name, "AMMONIA");
  EXPECT_EQ(read_text(chemical_joined_layout(c)).at(0).chemical_name, "AMMONIA");
}

TEST(ChemicalFile, MalformedFilesNameTheFileRecordAndItem) {
  const std::string one = chemical_joined_layout(sample_chemicals()[0]);
  ChemicalRecord third = sample_chemicals()[2];
  const std::string second = chemical_joined_layout(sample_chemicals()[1]);
  // The last line, with the last number, is gone.
  const std::string cut = second.substr(0, second.rfind("\r\n", second.size() - 3) + 2);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"ends inside a record", one + " 2            A\r\n 1 \r\n",
       "CH.DAT: record 2, item 4 (TWA mg/m3): the file ends inside the record"},
      {"ends before the last item", one + cut,
       "CH.DAT: record 2, item 18 (interaction energy): the file ends inside the record"},
      {"text where a number belongs", " 1            A\r\n 1 \r\n 2 \r\n 1O \r\n",
       "CH.DAT: record 1, item 5 (STEL ppm): \"1O\" is not a number"},
      {"number out of sequence", one + chemical_joined_layout(third),
       "CH.DAT: record 2, item 1 (chemical number): the record number is out of sequence (expected 2)"},
  };
  for (const Case& c : cases) {
    try {
      read_text(c.bytes);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const DataFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
  testing::ScratchDir dir;
  try {
    read_chemical_file(dir.file("CH.DAT"));
    ADD_FAILURE() << "missing file: no error";
  } catch (const DataFileError& e) {
    EXPECT_NE(std::string(e.what()).find("CH.DAT"), std::string::npos);
  }
}

}  // namespace
}  // namespace korva
