// Safe replacement of a data file, and EVAP.DAT reading faults.
#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/item_reader.h"
#include "common/session.h"
#include "source/evap_file.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::FaultGuard;

TEST(ReplaceFile, NewContentsReplaceTheOldFileAndTheWorkFileIsGone) {
  testing::ScratchDir dir;
  dir.write("SD.DAT", "old\r\n");
  replace_file(dir.file("SD.DAT"), dir.file("copy"), "new\r\n");
  EXPECT_EQ(dir.read("SD.DAT"), "new\r\n");
  EXPECT_FALSE(dir.exists("copy"));
  // No old file: the new one is created.
  replace_file(dir.file("CH.DAT"), dir.file("copy"), "x");
  EXPECT_EQ(dir.read("CH.DAT"), "x");
}

TEST(ReplaceFile, FailureAtAnyStepLeavesTheOldFileWhole) {
  for (ReplaceFault fault : {ReplaceFault::Write, ReplaceFault::Sync, ReplaceFault::Rename}) {
    testing::ScratchDir dir;
    dir.write("SD.DAT", "old contents\r\n");
    FaultGuard guard(fault);
    try {
      replace_file(dir.file("SD.DAT"), dir.file("copy"), "new contents\r\n");
      ADD_FAILURE() << "no error for fault " << static_cast<int>(fault);
    } catch (const ReplaceError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("SD.DAT"), std::string::npos) << msg;
      EXPECT_NE(msg.find("UNCHANGED"), std::string::npos) << msg;
    }
    EXPECT_EQ(dir.read("SD.DAT"), "old contents\r\n");
  }
}

TEST(ReplaceFile, WorkFileThatCannotBeCreatedIsReported) {
  testing::ScratchDir dir;
  dir.write("SD.DAT", "old");
  // The work file's folder does not exist.
  EXPECT_THROW(replace_file(dir.file("SD.DAT"), dir.file("none") / "copy", "new"), ReplaceError);
  EXPECT_EQ(dir.read("SD.DAT"), "old");
}

TEST(EvapFile, QuotedNamesAndCommaSeparatedItemsAreRead) {
  testing::ScratchDir dir;
  std::string text;
  for (int r = 1; r <= 5; ++r) {
    text += std::to_string(r) + ",\"NAME, " + std::to_string(r) + "\"";
    for (int i = 1; i <= 40; ++i) text += (i % 7 == 0 ? ",\r\n " : ", ") + std::to_string(i) + "E-1";
    text += "\r\n";
  }
  dir.write("EVAP.DAT", text);
  const auto records = read_evap_file(dir.file("EVAP.DAT"));
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[4].name, "NAME, 5");
  EXPECT_FLOAT_EQ(records[4].molecular_weight, 0.1f);
  EXPECT_FLOAT_EQ(records[4].diffusion_volume, 4.0f);
  EXPECT_FLOAT_EQ(records[2].vp_a, 2.7f);  // field 29 is the 27th number
}

TEST(EvapFile, NamesThatOnlyQuotesHoldAreWrittenBackInQuotes) {
  // An empty name (here the items end at a comma after blank lines) and a
  // name with a comma read back from what the writer writes.
  const std::string numbers = [] {
    std::string t;
    for (int i = 1; i <= 40; ++i) t.append(1, ' ').append(std::to_string(i));
    return t + "\r\n";
  }();
  for (const std::string& first : {std::string(" 1        \n\n\n,"), std::string(" 1 \"A, B\"")}) {
    SCOPED_TRACE(first);
    ItemReader in("EVAP.DAT", first + numbers);
    const EvapRecord r = read_evap_record(in, 1);
    ItemReader again_in("EVAP.DAT", evap_layout(r));
    const EvapRecord again = read_evap_record(again_in, 1);
    EXPECT_EQ(again.name, r.name);
    EXPECT_FLOAT_EQ(again.diffusion_volume, 40);
    EXPECT_EQ(evap_layout(again), evap_layout(r));
  }
}

TEST(EvapFile, MissingFileTooFewRecordsAndCutRecordNameTheFile) {
  testing::ScratchDir dir;
  EvapRecord r;
  r.name = "HYDRAZINE";
  std::string four;
  for (int i = 1; i <= 4; ++i) {
    r.record_number = static_cast<float>(i);
    four += evap_layout(r);
  }
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    const char* message;
  } cases[] = {
      {"missing", std::nullopt, "EVAP.DAT: the file is missing or cannot be read"},
      {"four records", four, "EVAP.DAT: 4 records, 5 needed (one per special chemical)"},
      {"cut record", four + " 5            AEROZINE-50\r\n 1 2 3\r\n",
       "EVAP.DAT: record 5, item 6 (vapor_viscosity_a0): the file ends inside the record"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.file("EVAP.DAT"));
    if (c.bytes) dir.write("EVAP.DAT", *c.bytes);
    try {
      read_evap_file(dir.file("EVAP.DAT"));
      ADD_FAILURE() << c.what << ": no error";
    } catch (const DataFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace korva
