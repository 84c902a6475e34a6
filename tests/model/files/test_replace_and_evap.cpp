// Safe replacement of a data file, the checked output files, the editing
// lock, and EVAP.DAT reading faults.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/files/atomic_file.h"
#include "session/data_file_edit.h"
#include "model/files/item_reader.h"
#include "session/session.h"
#include "platform/printer.h"
#include "model/files/evap_file.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::FailingSteps;
using testing::ReplaceFault;

using Names = std::vector<std::string>;

TEST(ReplaceFile, NewContentsReplaceTheOldFileAndNoWorkFileStays) {
  testing::ScratchDir dir;
  dir.write("SD.DAT", "old\r\n");
  replace_file(dir.file("SD.DAT"), "new\r\n");
  EXPECT_EQ(dir.read("SD.DAT"), "new\r\n");
  // No old file: the new one is created.
  replace_file(dir.file("CH.DAT"), "x");
  EXPECT_EQ(dir.read("CH.DAT"), "x");
  EXPECT_EQ(dir.names(), (Names{"CH.DAT", "SD.DAT"}));
}

TEST(ReplaceFile, FailureAtAnyStepLeavesTheOldFileWholeAndNoWorkFile) {
  for (ReplaceFault fault : {ReplaceFault::Write, ReplaceFault::Sync, ReplaceFault::Rename}) {
    testing::ScratchDir dir;
    dir.write("SD.DAT", "old contents\r\n");
    const FailingSteps failing(fault);
    try {
      replace_file(dir.file("SD.DAT"), "new contents\r\n", failing);
      ADD_FAILURE() << "no error for fault " << static_cast<int>(fault);
    } catch (const ReplaceError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("SD.DAT"), std::string::npos) << msg;
      EXPECT_NE(msg.find("UNCHANGED"), std::string::npos) << msg;
      EXPECT_NE(msg.find(e.reason()), std::string::npos) << msg;
    }
    EXPECT_EQ(dir.read("SD.DAT"), "old contents\r\n");
    EXPECT_EQ(dir.names(), Names{"SD.DAT"}) << static_cast<int>(fault);
  }
}

TEST(ReplaceFile, AWorkFileThatCannotBeCreatedOrATargetThatIsAFolderIsReported) {
  testing::ScratchDir dir;
  // The target's folder does not exist.
  EXPECT_THROW(replace_file(dir.file("none") / "SD.DAT", "new"), ReplaceError);
  std::filesystem::create_directory(dir.file("PLOT.SVG"));
  try {
    replace_file(dir.file("PLOT.SVG"), "<svg/>");
    ADD_FAILURE() << "a folder was replaced";
  } catch (const ReplaceError& e) {
    EXPECT_NE(std::string(e.what()).find("PLOT.SVG"), std::string::npos) << e.what();
  }
  EXPECT_EQ(dir.names(), Names{"PLOT.SVG"});
}

// The fixed work file name of old ("copy") was opened through a symbolic
// link of that name: its target was overwritten.
TEST(ReplaceFile, ALinkBesideTheFileIsNeverWrittenThrough) {
  testing::ScratchDir dir;
  dir.write("victim", "keep me");
  std::filesystem::create_symlink(dir.file("victim"), dir.file("copy"));
  dir.write("SD.DAT", "old");
  replace_file(dir.file("SD.DAT"), "new");
  EXPECT_EQ(dir.read("SD.DAT"), "new");
  EXPECT_EQ(dir.read("victim"), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("copy")));
}

TEST(OutputFile, AFailedWriteNamesTheFileAndLeavesNoEarlierOneLookingCurrent) {
  testing::ScratchDir dir;
  dir.write("PLOT.SVG", "an earlier plot");
  {
    const FailingSteps failing(ReplaceFault::Write);
    try {
      write_output_file(dir.file("PLOT.SVG"), "<svg/>", "THE PLOT IMAGE", failing);
      ADD_FAILURE() << "no error";
    } catch (const OutputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("THE PLOT IMAGE PLOT.SVG CANNOT BE WRITTEN: ", 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(dir.names(), Names{});
  // A folder of that name stays.
  std::filesystem::create_directory(dir.file("CONCXY.DAT"));
  EXPECT_THROW(write_output_file(dir.file("CONCXY.DAT"), "x", "THE CONTOUR FILE"), OutputError);
  EXPECT_THROW(append_output_file(dir.file("CONCXY.DAT"), "x", "THE CONTOUR FILE"), OutputError);
  EXPECT_EQ(dir.names(), Names{"CONCXY.DAT"});
  write_output_file(dir.file("PLOT.SVG"), "<svg/>", "THE PLOT IMAGE");
  append_output_file(dir.file("PLOT.SVG"), "\r\n", "THE PLOT IMAGE");
  EXPECT_EQ(dir.read("PLOT.SVG"), "<svg/>\r\n");
}

// A file-size limit stands for a full disk: the append that does not fit is
// taken back whole.
TEST(OutputFile, AnAppendThatDoesNotFitLeavesTheFileAsItWas) {
  testing::ScratchDir dir;
  dir.write("CONCXY.DAT", std::string(100, 'a'));
  ignore_file_size_signal();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 150;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool thrown = false;
  std::string message;
  try {
    append_output_file(dir.file("CONCXY.DAT"), std::string(80, 'b'), "THE CONTOUR FILE");
  } catch (const OutputError& e) {
    thrown = true;
    message = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_TRUE(thrown);
  EXPECT_NE(message.find("CONCXY.DAT CANNOT BE WRITTEN: the file cannot be written (File too large)"),
            std::string::npos)
      << message;
  EXPECT_EQ(dir.read("CONCXY.DAT"), std::string(100, 'a'));
}

TEST(DataFileEdit, OneHolderAtATimeAndNoWorkFileOfAKilledEditorStays) {
  testing::ScratchDir dir;
  dir.write("SD.DAT", "old");
  dir.write("SD.DAT.copy-AbC123", "half a file of a killed editor");
  dir.write("CH.DAT.copy-AbC123", "another file's");
  DataFileEdit first(dir.file("SD.DAT"));
  first.begin();
  EXPECT_EQ(dir.names(), (Names{"CH.DAT.copy-AbC123", "SD.DAT", "SD.DAT.lock"}));
  {
    DataFileEdit second(dir.file("SD.DAT"));
    try {
      second.begin();
      ADD_FAILURE() << "two holders";
    } catch (const DataFileBusy& e) {
      EXPECT_EQ(std::string(e.what()), "SD.DAT IS BEING EDITED BY ANOTHER PROGRAM; TRY AGAIN WHEN IT HAS ENDED");
    }
    EXPECT_THROW(second.replace("theirs"), DataFileBusy);
    EXPECT_FALSE(second.held());
    // Another data file has a lock of its own.
    DataFileEdit other(dir.file("CH.DAT"));
    EXPECT_NO_THROW(other.begin());
  }
  first.replace("mine");
  EXPECT_TRUE(first.held());
  first.end();
  DataFileEdit third(dir.file("SD.DAT"));
  third.replace("next");
  EXPECT_EQ(dir.read("SD.DAT"), "next");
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
