// SETUP's dialogue and the bytes of DEVICE.DAT it writes.
#include <gtest/gtest.h>

#include "model/files/atomic_file.h"
#include "session/data_file_edit.h"
#include "model/files/device_file.h"
#include "support/test_console.h"
#include "dialogues/setup/setup_program.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::ScratchDir;

struct SetupCase {
  std::vector<std::string> answers;
  std::string bytes;
  int beeps;
};

TEST(Setup, WritesTheTwoCodes) {
  const std::string gap(12, ' ');
  const SetupCase cases[] = {
      {{"E", "C"}, " 1" + gap + " 1 \r\n", 0},
      {{"n", "m"}, " 2" + gap + " 0 \r\n", 0},
      {{"c", "C"}, " 0" + gap + " 1 \r\n", 0},
      {{"999", "x", "e", "YES", "c"}, " 1" + gap + " 1 \r\n", 3},  // no back-up in SETUP
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    TestConsole con(c.answers);
    EXPECT_EQ(run_setup(con, dir.settings()), 0);
    EXPECT_EQ(dir.read("DEVICE.DAT"), c.bytes);
    EXPECT_EQ(con.beeps(), c.beeps);
    const DeviceSettings d = read_device_file(dir.file("DEVICE.DAT"));
    EXPECT_EQ(device_file_line(d), c.bytes);
  }
}

TEST(Setup, RefusedLettersDoNotStayBesideTheQuestionsAskedAgain) {
  ScratchDir dir;
  TestConsole con({"EGA", "e", "COLOUR"});
  EXPECT_THROW(run_setup(con, dir.settings()), EndOfInput);  // at the monitor question again
  EXPECT_EQ(con.row_text(11),
            std::string(13, ' ') + "E = EGA/VGA   C = CGA    N = No graphics   ? e" + std::string(21, ' '));
  EXPECT_EQ(con.row_text(16), std::string(24, ' ') + "C = COLOR     M = MONOCHROME    ? " + std::string(22, ' '));
  EXPECT_EQ(con.row(), 16);
  EXPECT_EQ(con.column(), 59);
  EXPECT_EQ(con.beeps(), 2);
}

TEST(Setup, ScreenTextsAndEndOfInputLeaveNoFile) {
  ScratchDir dir;
  TestConsole con({"E"});
  EXPECT_THROW(run_setup(con, dir.settings()), EndOfInput);
  EXPECT_EQ(con.row_text(2).substr(32, 9), "K O R V A");
  EXPECT_EQ(con.row_text(14).substr(12, 28), "Enter code for monitor type.");
  EXPECT_EQ(con.cell(2, 33).bg, 1);
  EXPECT_FALSE(dir.exists("DEVICE.DAT"));
}

// A write failure ends SETUP with the write-failure status, not the status
// of a bad data file.
TEST(Setup, AFailedWriteKeepsTheEarlierFileAndEndsWithTheWriteFailureStatus) {
  for (testing::ReplaceFault fault :
       {testing::ReplaceFault::Write, testing::ReplaceFault::Sync, testing::ReplaceFault::Rename}) {
    ScratchDir dir;
    dir.write("DEVICE.DAT", " 2            1 \r\n");
    TestConsole con({"E", "M"});
    const testing::FailingSteps failing(fault);
    dir.file_steps = &failing;
    const int status =
        run_data_file_program(con, "SETUP", "INPUT ENDED", [&] { return run_setup(con, dir.settings()); });
    EXPECT_EQ(status, 4);
    EXPECT_EQ(dir.read("DEVICE.DAT"), " 2            1 \r\n");
    EXPECT_NE(con.transcript().find("COULD NOT REPLACE DEVICE.DAT: "), std::string::npos) << con.transcript();
    EXPECT_NE(con.transcript().find("SETUP STOPPED"), std::string::npos) << con.transcript();
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"DEVICE.DAT", "DEVICE.DAT.lock"}));
  }
}

}  // namespace
}  // namespace korva
