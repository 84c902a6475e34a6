// Faults that the fuzzing and the random runs found in the data-file
// handling, each kept as a regression test on the real readers and programs.
#include <gtest/gtest.h>

#include <string>

#include "model/files/chemical_file.h"
#include "model/files/item_reader.h"
#include "session/session.h"
#include "model/files/station_file.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

// A name field that starts with a comma used to read as an empty name; the
// writer then put the empty name at a line end, so the copy the editor wrote
// read the next line as the name and no longer read at all.
TEST(DataFileFaults, AnEmptyNameIsRefusedWhereItIsRead) {
  const std::string station = " 1 ,, 1, 1, 0\r\n 38.5 \r\n 77.25 \r\n 10 \r\n 33 \r\n 5 \r\n 150 \r\n";
  ItemReader sd("SD.DAT", station);
  sd.begin_record(1);
  try {
    read_station(sd, 1);
    FAIL() << "an empty station name was read";
  } catch (const DataFileError& e) {
    EXPECT_NE(std::string(e.what()).find("SD.DAT: record 1"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos) << e.what();
  }

  ChemicalRecord c;
  c.chemical_number = 1;
  c.chemical_name = "X";
  std::string chemical = chemical_joined_layout(c);
  chemical.replace(chemical.find('X'), 1, ",");
  ItemReader ch("CH.DAT", chemical);
  EXPECT_THROW(read_chemical(ch, 1), DataFileError);
}

// The station editor copies the records of a file it can read; the copy must
// read as well, or the station file is lost for every case after it.
TEST(DataFileFaults, TheStationEditorNeverWritesAFileItCannotRead) {
  Workspace w;
  const std::string odd = " 1 ,, 1, 1, 0\r\n 38.5 \r\n 77.25 \r\n 10 \r\n 33 \r\n 5 \r\n 150 \r\n";
  w.write("SD.DAT", odd);
  const RunResult r =
      w.run("stnedit", {"4", "0", "NEW SITE", "1", "N", "40", "90", "10", "10", "6", "200", "", "N", "N"});
  ASSERT_TRUE(r.ended_cleanly()) << r.describe();
  EXPECT_NE(r.output.find("SD.DAT: record 1, item 2 (station name): the name is empty"), std::string::npos) << r.output;
  // Refused, not rewritten: the file is as it was.
  EXPECT_EQ(w.read("SD.DAT"), odd);
  EXPECT_EQ(r.output.find("NEW STATION FILE CONTAINS"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace korva::system_test
