// The data files read once for a batch: the same records and, for a bad
// file, the same message as reading the file where the case needs it.
#include <gtest/gtest.h>

#include <functional>

#include "model/files/data_set.h"
#include "support/test_support.h"

namespace korva {
namespace {

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const DataFileError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(DataSet, ShippedFilesReadAsTheReadersGiveThem) {
  testing::ScratchDir dir;
  for (const char* f : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"}) dir.copy_shipped(f);
  const auto d = load_data_set(dir.path());
  EXPECT_EQ(*d->stations.get(), read_station_file(dir.file("SD.DAT")));
  EXPECT_EQ(*d->chemicals.get(), read_chemical_file(dir.file("CH.DAT")));
  EXPECT_EQ(d->device.get()->graphics_code, read_device_file(dir.file("DEVICE.DAT")).graphics_code);
  for (int n = 1; n <= kEvapRecords; ++n)
    EXPECT_EQ(d->evap.record(n), read_evap_record_number(dir.file("EVAP.DAT"), n)) << n;
}

TEST(DataSet, FaultsGiveTheFilesOwnMessages) {
  testing::ScratchDir dir;
  dir.copy_shipped("EVAP.DAT");
  // Two good EVAP.DAT records, then a cut third: chemicals 1 and 2 still read.
  const std::vector<EvapRecord> all = read_evap_file(dir.file("EVAP.DAT"));
  dir.write("EVAP.DAT", evap_layout(all[0]) + evap_layout(all[1]) + "3 X 1 2\r\n");
  dir.write("CH.DAT", "1\r\nNAME\r\nnot a number\r\n");
  // SD.DAT and DEVICE.DAT are missing.
  const auto d = load_data_set(dir.path());
  const auto path = dir.path();
  EXPECT_EQ(d->evap.record(2), all[1]);
  for (int n : {3, 4})
    EXPECT_EQ(message_of([&] { d->evap.record(n); }),
              message_of([&] { read_evap_record_number(path / "EVAP.DAT", n); }));
  EXPECT_EQ(message_of([&] { d->chemicals.get(); }), message_of([&] { read_chemical_file(path / "CH.DAT"); }));
  EXPECT_EQ(message_of([&] { d->stations.get(); }), message_of([&] { read_station_file(path / "SD.DAT"); }));
  EXPECT_EQ(message_of([&] { d->device.get(); }), message_of([&] { read_device_file(path / "DEVICE.DAT"); }));
  EXPECT_NE(message_of([&] { d->device.get(); }).find("DEVICE.DAT"), std::string::npos);

  // A file that ends before the record asked.
  dir.write("EVAP.DAT", evap_layout(all[0]));
  const auto short_file = load_data_set(dir.path());
  const std::string missing = message_of([&] { short_file->evap.record(2); });
  EXPECT_EQ(missing, message_of([&] { read_evap_record_number(path / "EVAP.DAT", 2); }));
  EXPECT_NE(missing.find("record 2 is missing"), std::string::npos) << missing;
}

}  // namespace
}  // namespace korva
