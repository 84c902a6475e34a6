// The command line of the programs and korva --init.
#include <gtest/gtest.h>

#include <sstream>

#include "start/command_line.h"
#include "start/init_files.h"
#include "support/test_support.h"

namespace korva {
namespace {

using Mode = CommandLine::Mode;

TEST(CommandLine, ModesAndRefusals) {
  struct Row {
    const char* program;
    std::vector<std::string> args;
    Mode mode;
  };
  const Row rows[] = {
      {"korva", {}, Mode::Dialogue},
      {"korva", {"--help"}, Mode::Help},
      {"stnedit", {"-h"}, Mode::Help},
      {"setup", {"--version"}, Mode::Version},
      {"korva", {"--init"}, Mode::Init},
      {"korva", {"--batch", "c.jsonl"}, Mode::Batch},
      {"korva", {"--batch", "c.jsonl", "--jobs", "8", "--out", "o"}, Mode::Batch},
      {"korva", {"--record", "c.json"}, Mode::Record},
      // Only korva takes the case options.
      {"dispout", {"--init"}, Mode::Refused},
      {"korva", {"--bogus"}, Mode::Refused},
      {"korva", {"--batch"}, Mode::Refused},
      {"korva", {"--batch", "c", "--jobs", "0"}, Mode::Refused},
      {"korva", {"--batch", "c", "--jobs", "2x"}, Mode::Refused},
      {"korva", {"--batch", "c", "--jobs"}, Mode::Refused},
      {"korva", {"--batch", "c", "--out", ""}, Mode::Refused},
      {"korva", {"--jobs", "2"}, Mode::Refused},
      {"korva", {"--out", "o"}, Mode::Refused},
      {"korva", {"--record"}, Mode::Refused},
      {"korva", {"--record", "c.json", "--out", "o"}, Mode::Refused},
      {"korva", {"--record", "c.json", "--screen"}, Mode::Refused},
  };
  for (const Row& r : rows) {
    const CommandLine c = parse_command_line(r.program, r.args);
    EXPECT_EQ(c.mode, r.mode) << r.program << " " << (r.args.empty() ? "" : r.args[0]);
    EXPECT_EQ(c.mode == Mode::Refused, !c.refusal.empty());
  }
  const CommandLine c = parse_command_line("korva", {"--batch", "c.jsonl", "--jobs", "8", "--out", "o"});
  EXPECT_EQ(c.cases_file, "c.jsonl");
  EXPECT_EQ(c.jobs, 8);
  EXPECT_EQ(c.out_dir, "o");
}

TEST(CommandLine, HelpNamesTheProgramAndItsOptions) {
  EXPECT_NE(help_text("chemedit").find("CH.DAT"), std::string::npos);
  EXPECT_EQ(help_text("chemedit").find("--batch"), std::string::npos);
  EXPECT_NE(help_text("korva").find("--batch"), std::string::npos);
  EXPECT_EQ(version_text("setup").rfind("setup ", 0), 0u);
}

TEST(InitWorkFolder, CopiesWhatIsMissingAndKeepsWhatIsThere) {
  testing::ScratchDir shipped;
  testing::ScratchDir work;
  for (const char* name : kShippedDataFiles) shipped.write(name, std::string("shipped ") + name);
  work.write("SD.DAT", "edited");
  std::ostringstream out;
  EXPECT_EQ(init_work_folder(shipped.path(), work.path(), out), 0);
  EXPECT_EQ(work.read("SD.DAT"), "edited");
  EXPECT_EQ(work.read("CH.DAT"), "shipped CH.DAT");
  EXPECT_EQ(work.read("DEVICE.DAT"), "shipped DEVICE.DAT");
  EXPECT_NE(out.str().find("SD.DAT KEPT"), std::string::npos);
  EXPECT_FALSE(work.exists("CH.DAT.init"));
  // A second run copies nothing.
  std::ostringstream again;
  EXPECT_EQ(init_work_folder(shipped.path(), work.path(), again), 0);
  EXPECT_EQ(again.str().find("COPIED"), std::string::npos);
}

TEST(InitWorkFolder, MissingShippedFilesAreReported) {
  testing::ScratchDir shipped;
  testing::ScratchDir work;
  std::ostringstream out;
  EXPECT_EQ(init_work_folder(shipped.path(), work.path(), out), 2);
  EXPECT_FALSE(work.exists("SD.DAT"));
  shipped.write("SD.DAT", "s");  // the others are missing
  EXPECT_EQ(init_work_folder(shipped.path(), work.path(), out), 2);
  EXPECT_EQ(work.read("SD.DAT"), "s");
}

TEST(InitWorkFolder, TheBuildFindsTheSourceData) {
  const std::filesystem::path from = shipped_data_folder();
  ASSERT_FALSE(from.empty());
  EXPECT_TRUE(std::filesystem::exists(from / "EVAP.DAT"));
}

}  // namespace
}  // namespace korva
