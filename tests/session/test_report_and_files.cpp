// Report stream routes, the Line builder, the item reader and DEVICE.DAT.
#include <gtest/gtest.h>

#include "model/files/device_file.h"
#include "model/files/item_reader.h"
#include "session/report.h"
#include "session/session.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::ScratchDir;

TEST(Report, RoutesEachLineToExactlyOneDestination) {
  ScratchDir dir;
  ReportStream report(dir.file("KRV.DAT"), dir.file("PRINTER.TXT"));
  report.create_file();
  report.write_line(2, "TO FILE");
  report.write_line(1, "TO PRINTER");
  report.write_line(0, "NOWHERE");
  report.close_file();
  EXPECT_EQ(dir.read("KRV.DAT"), "TO FILE\r\n");
  EXPECT_EQ(dir.read("PRINTER.TXT"), "TO PRINTER\r\n");
}

TEST(Report, PrinterAppendsSoEarlierPrintoutsAreKept) {
  ScratchDir dir;
  dir.write("PRINTER.TXT", "OLD\r\n");
  ReportStream report(dir.file("KRV.DAT"), dir.file("PRINTER.TXT"));
  report.write_line(1, "NEW");
  EXPECT_EQ(dir.read("PRINTER.TXT"), "OLD\r\nNEW\r\n");
}

// A report that cannot be written must stop the run, not lose lines quietly.
TEST(Report, AFileOrPrinterThatCannotBeWrittenThrows) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("KRV.DAT"));  // a folder where the file belongs
  ReportStream blocked(dir.file("KRV.DAT"), dir.file("PRINTER.TXT"));
  EXPECT_THROW(blocked.create_file(), OutputError);
  EXPECT_THROW(blocked.write_line(2, "LINE"), OutputError);
  if (std::filesystem::exists("/dev/full")) {  // a disk that is full
    ReportStream full("/dev/full", "/dev/full");
    full.create_file();
    EXPECT_THROW(full.write_line(2, "LINE"), OutputError);
    EXPECT_THROW(full.write_line(1, "LINE"), OutputError);
  }
}

TEST(Line, JoinsAsTheConsoleDoes) {
  EXPECT_EQ(Line().text("LAT =").number(38.5f).str(), "LAT = 38.5 ");
  EXPECT_EQ(Line().number(3).zone().text("NAME").str(), " 3            NAME");
  EXPECT_EQ(Line().text("A").tab(5).text("B").str(), "A   B");
}

TEST(ItemReader, ItemsRunAcrossLinesWithBlanksAndCommas) {
  ItemReader in("T.DAT", " 1 , NAME ONE  ,2\r\n  -3.5E+01\r\n\"QUOTED, NAME\"\r\n   LEAD\r\n");
  EXPECT_EQ(in.number("a"), 1.0f);
  EXPECT_EQ(in.name("b"), "NAME ONE");
  EXPECT_EQ(in.number("c"), 2.0f);
  EXPECT_EQ(in.number("d"), -35.0f);
  EXPECT_EQ(in.name("e"), "QUOTED, NAME");
  EXPECT_EQ(in.name("f"), "LEAD");
  EXPECT_TRUE(in.at_end());
}

TEST(ItemReader, FaultsNameTheFileTheRecordAndTheItem) {
  ItemReader in("SD.DAT", " 1 \r\n abc \r\n");
  in.begin_record(4);
  EXPECT_EQ(in.number("station_number"), 1.0f);
  try {
    (void)in.number("station_units");
    FAIL() << "a word where a number belongs must be refused";
  } catch (const DataFileError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find("SD.DAT"), std::string::npos);
    EXPECT_NE(msg.find("record 4"), std::string::npos);
    EXPECT_NE(msg.find("station_units"), std::string::npos);
  }
  ItemReader short_file("CH.DAT", " 1 ");
  (void)short_file.number("n");
  EXPECT_THROW((void)short_file.number("m"), DataFileError);
  EXPECT_THROW(ItemReader::open("/nonexistent-dir/NONE.DAT"), DataFileError);
}

TEST(DeviceFile, LineHasTheCodesInTwoPrintZones) {
  EXPECT_EQ(device_file_line({1, 1}), " 1" + std::string(12, ' ') + " 1 \r\n");
  EXPECT_EQ(device_file_line({0, 1}), " 0" + std::string(12, ' ') + " 1 \r\n");
}

TEST(DeviceFile, ReadsBlanksOrACommaAndRefusesOneNumber) {
  ScratchDir dir;
  dir.write("DEVICE.DAT", "2,0\r\n");
  const DeviceSettings d = read_device_file(dir.file("DEVICE.DAT"));
  EXPECT_EQ(d.graphics_code, 2.0f);
  EXPECT_EQ(d.monitor_code, 0.0f);
  dir.write("DEVICE.DAT", " 1 \r\n");
  EXPECT_THROW(read_device_file(dir.file("DEVICE.DAT")), DataFileError);
  dir.write("DEVICE.DAT", " 7            1 \r\n");
  EXPECT_THROW(read_device_file(dir.file("DEVICE.DAT")), DataFileError);
}

}  // namespace
}  // namespace korva
