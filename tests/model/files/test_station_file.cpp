// SD.DAT records: the two layouts, reading back, and the malformed files.
#include <gtest/gtest.h>

#include "session/session.h"
#include "model/files/station_file.h"
#include "support/test_support.h"

namespace korva {
namespace {

std::vector<StationRecord> sample_stations() {
  return {
      {1, "NORTH RIVER WORKS", 2, 1, 0, 38.5f, 77.25f, 10, 33, 5, 150},
      // Southern hemisphere east of Greenwich, sigma-theta station.
      {2, "HARBOUR", 1, 2, 15, -33.86f, -151.2f, .5f, 10, -10, 5},
      // Values that need the exponent form and a fraction below one.
      {3, "TINY(1) #2", 1, 1, 0, 1.5e-9f, 2.5e8f, .25f, 1.25f, 0, -3.5f},
  };
}

std::vector<StationRecord> read_text(const std::string& bytes) {
  testing::ScratchDir dir;
  dir.write("SD.DAT", bytes);
  return read_station_file(dir.file("SD.DAT"));
}

TEST(StationFile, JoinedLayoutPutsNameAndNumbersInPrintZones) {
  // A metric station 3 with sigma-theta over 15 minutes: the number in
  // columns 1 to 3, the name from column 15; the next line's numbers start
  // in columns 1, 15 and 29.
  const StationRecord s{3, "PLANT", 1, 2, 15, 38.5f, -77.25f, 10, 10, 5, 150};
  const auto lines = testing::crlf_lines(station_joined_layout(s));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], " 3            PLANT");
  EXPECT_EQ(lines[1], " 1             2             15 ");
  EXPECT_EQ(lines[2], " 38.5 ");
  EXPECT_EQ(lines[3], "-77.25 ");
  EXPECT_EQ(lines[7], " 150 ");
  const auto split = testing::crlf_lines(station_split_layout(s));
  ASSERT_EQ(split.size(), 9u);
  EXPECT_EQ(split[0], " 3 ");
  EXPECT_EQ(split[1], "PLANT");
  EXPECT_EQ(std::vector<std::string>(split.begin() + 2, split.end()),
            std::vector<std::string>(lines.begin() + 1, lines.end()));
}

TEST(StationFile, MixedLayoutsReadBackAsTheSameRecords) {
  const auto stations = sample_stations();
  const std::string mixed =
      station_joined_layout(stations[0]) + station_split_layout(stations[1]) + station_joined_layout(stations[2]);
  EXPECT_EQ(read_text(mixed), stations);
  std::string split;
  for (const auto& s : stations) split += station_split_layout(s);
  EXPECT_EQ(read_text(split), stations);
}

TEST(StationFile, NameLosesLeadingBlanksAndIsNeverTakenAsQuoted) {
  StationRecord s = sample_stations()[0];
  s.station_name = "   \"QUOTED\" SITE";
  const auto back = read_text(station_joined_layout(s));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].station_name, "\"QUOTED\" SITE");
  EXPECT_EQ(back[0].latitude, s.latitude);
}

// Line structure is not significant: a number ends at a blank, a comma or
// the line end, a name at a comma or the line end.
TEST(StationFile, ItemsRunAcrossLinesAndEndAtBlanksCommasAndLineEnds) {
  const StationRecord plant{1, "PLANT 7", 1, 2, 15, -33.5f, -151.25f, .5f, 10, -10, 1.5e-8f};
  const char* layouts[] = {
      "1,PLANT 7,1,2,15,-33.5,-151.25,.5,10,-10,1.5E-08\r\n",
      "  1   PLANT 7\r\n1 2\r\n15 -33.5 , -151.25\r\n\r\n.5\r\n10,-10\r\n 1.5D-08",
      " 1 \n  PLANT 7  ,1\n2\n15\n-33.5\n-151.25\n.5\n10\n-10\n1.5e-8\n",
  };
  for (const char* bytes : layouts) {
    const auto back = read_text(bytes);
    ASSERT_EQ(back.size(), 1u) << bytes;
    EXPECT_EQ(back[0], plant) << bytes;
  }
  // A comma inside a name cuts it there; the items after it shift, and the
  // shift is reported rather than read as a station.
  StationRecord comma = plant;
  comma.station_name = "PLANT, 7";
  try {
    read_text(station_joined_layout(comma));
    ADD_FAILURE() << "comma in the name: no error";
  } catch (const DataFileError& e) {
    // The last number, the elevation, is left over as a record of its own.
    EXPECT_EQ(std::string(e.what()),
              "SD.DAT: record 2, item 1 (station number): the record number is out of sequence (expected 2)");
  }
}

TEST(StationFile, EmptyFileHasNoStationsAndTrailingBlankLinesAreAllowed) {
  EXPECT_TRUE(read_text("").empty());
  EXPECT_EQ(read_text(station_joined_layout(sample_stations()[0]) + "\r\n  \r\n").size(), 1u);
}

TEST(StationFile, MalformedFilesNameTheFileRecordAndItem) {
  const std::string one = station_joined_layout(sample_stations()[0]);
  StationRecord second = sample_stations()[1];
  second.station_number = 3;
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"ends inside a record", one + " 2            NEXT\r\n 1 \r\n",
       "SD.DAT: record 2, item 4 (sd available): the file ends inside the record"},
      {"text where a number belongs", " 1            A\r\n 1 \r\n X \r\n",
       "SD.DAT: record 1, item 4 (sd available): \"X\" is not a number"},
      {"number out of sequence", one + station_joined_layout(second),
       "SD.DAT: record 2, item 1 (station number): the record number is out of sequence (expected 2)"},
      {"anything after the last record", one + "JUNK\r\n",
       "SD.DAT: record 2, item 1 (station number): \"JUNK\" is not a number"},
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
  EXPECT_THROW(read_station_file(dir.file("SD.DAT")), DataFileError);
  // A folder of that name opens, but reading it fails: never an empty file.
  std::filesystem::create_directory(dir.file("SD.DAT"));
  try {
    read_station_file(dir.file("SD.DAT"));
    ADD_FAILURE() << "folder: no error";
  } catch (const DataFileError& e) {
    EXPECT_EQ(std::string(e.what()), "SD.DAT: the file cannot be read");
  }
}

}  // namespace
}  // namespace korva
