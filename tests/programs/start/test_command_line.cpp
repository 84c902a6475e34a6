// The command line of the programs and korva --init.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/clock.h"
#include "programs/start/command_line.h"
#include "programs/start/init_files.h"
#include "model/version.h"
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
      {"korva", {"--serve"}, Mode::Serve},
      {"korva", {"--serve", "case"}, Mode::Serve},
      {"korva", {"--serve", "--listen", "0.0.0.0:8470"}, Mode::Serve},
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
      {"korva", {"--listen", "0.0.0.0:8470"}, Mode::Refused},
      {"korva", {"--serve", "--listen"}, Mode::Refused},
      {"stnedit", {"--serve"}, Mode::Refused},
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
  const CommandLine serve = parse_command_line("korva", {"--serve", "case", "--listen", "0.0.0.0:8470"});
  EXPECT_EQ(serve.serve_dir, "case");
  EXPECT_EQ(serve.listen, "0.0.0.0:8470");
  EXPECT_EQ(parse_command_line("korva", {"--serve", "--listen", "0.0.0.0:8470"}).serve_dir, "");
}

TEST(CommandLine, HelpNamesTheProgramAndItsOptions) {
  EXPECT_NE(help_text("chemedit").find("CH.DAT"), std::string::npos);
  EXPECT_EQ(help_text("chemedit").find("--batch"), std::string::npos);
  EXPECT_NE(help_text("korva").find("--batch"), std::string::npos);
  EXPECT_EQ(version_text("setup").rfind("setup ", 0), 0u);
  // Installed under a prefixed name: the usage names it, the text is the program's.
  EXPECT_EQ(help_text("korva-setup").rfind("usage: korva-setup ", 0), 0u);
  EXPECT_NE(help_text("korva-setup").find("graphics adapter"), std::string::npos);
}

TEST(CommandLine, HelpSaysWhereTheShippedDataAndTheExamplesAre) {
  const std::filesystem::path shipped = std::filesystem::path("opt") / "share" / "korva";
  const std::string korva = help_text("korva", shipped);
  EXPECT_NE(korva.find("data files (SD.DAT, CH.DAT, EVAP.DAT, DEVICE.DAT): " + shipped.string() + "\n"),
            std::string::npos)
      << korva;
  EXPECT_NE(korva.find("Example case files: " + (shipped / "examples").string() + "\n"), std::string::npos);
  // The editors have no case files.
  EXPECT_EQ(help_text("stnedit", shipped).find("Example"), std::string::npos);
  EXPECT_NE(help_text("korva").find("cannot be found"), std::string::npos);
  // The build finds the source tree's data, and its examples are there.
  const std::filesystem::path found = shipped_data_folder();
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(std::filesystem::is_directory(found / "examples"));
}

TEST(CommandLine, VersionGivesTheProjectAndTheModelVersion) {
  const std::string v = version_text("korva");
  EXPECT_TRUE(std::regex_search(v, std::regex("^korva [0-9]+\\.[0-9]+\\.[0-9]+ \\(model "))) << v;
  // The model version is the one the title screen shows (tested there).
  EXPECT_NE(v.find("(model " + std::string(kModelVersion) + ")\n"), std::string::npos) << v;
}

TEST(CommandLine, TheInvokedNameIsKeptOnlyWhenItIsTheInstalledOne) {
  EXPECT_EQ(invoked_name("setup", "/usr/local/bin/korva-setup"), "korva-setup");
  EXPECT_EQ(invoked_name("stnedit", "korva-stnedit"), "korva-stnedit");
  EXPECT_EQ(invoked_name("setup", "./setup"), "setup");
  EXPECT_EQ(invoked_name("setup", "korva-stnedit"), "setup");
  EXPECT_EQ(invoked_name("setup", "/tmp/anything"), "setup");
  EXPECT_EQ(invoked_name("setup", nullptr), "setup");
}

TEST(ClockReading, OnlyAWholeValidReadingIsTaken) {
  const std::pair<const char*, bool> cases[] = {
      {"06-15-1992 14:30:00", true},
      {"02-29-1992 00:00:00", true},
      {"02-29-2000 12:00:00", true},
      {"12-31-2027 23:59:59", true},
      {"", false},
      {"06-15-1992", false},
      {"06-15-1992 14:30", false},
      {"06-15-1992 14:30:00 ", false},
      {"13-01-1992 10:00:00", false},
      {"00-10-1992 10:00:00", false},
      {"02-29-1993 10:00:00", false},
      {"02-29-1900 10:00:00", false},
      {"06-31-1992 10:00:00", false},
      {"06-00-1992 10:00:00", false},
      {"06-15-1992 24:00:00", false},
      {"06-15-1992 14:60:00", false},
      {"06-15-1992 14:30:60", false},
      {"6-15-1992 14:30:00 ", false},
      {"06/15/1992 14:30:00", false},
      {"06-15-1992T14:30:00", false},
      {"0a-15-1992 14:30:00", false},
      {"06-15-1992 -1:30:00", false},
  };
  for (const auto& [reading, good] : cases) EXPECT_EQ(is_clock_reading(reading), good) << reading;
}

// A malformed KORVA_CLOCK stops korva before a case is worked, with a message
// naming the form it takes; the other modes and programs do not read it.
TEST(CommandLine, AMalformedClockSettingIsRefused) {
  struct SavedEnvironment {
    SavedEnvironment() {
      if (const char* v = std::getenv("KORVA_CLOCK")) saved = v;
    }
    ~SavedEnvironment() {
      if (saved) {
        ::setenv("KORVA_CLOCK", saved->c_str(), 1);
      } else {
        ::unsetenv("KORVA_CLOCK");
      }
    }
    std::optional<std::string> saved;
  } keep;
  std::ostringstream err;
  std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
  const auto status = [](std::string_view program, Mode mode) {
    CommandLine line;
    line.mode = mode;
    return answer_command_line(program, line);
  };
  ::setenv("KORVA_CLOCK", "1992-06-15 14:30", 1);
  const std::optional<int> dialogue = status("korva", Mode::Dialogue);
  const std::optional<int> by_case = status("korva", Mode::Case);
  const std::optional<int> batch = status("korva", Mode::Batch);
  const std::optional<int> init = status("korva", Mode::Init);
  const std::optional<int> editor = status("stnedit", Mode::Dialogue);
  ::setenv("KORVA_CLOCK", "06-15-1992 14:30:00", 1);
  const std::optional<int> good = status("korva", Mode::Dialogue);
  ::setenv("KORVA_CLOCK", "", 1);
  const std::optional<int> empty = status("korva", Mode::Dialogue);
  std::cerr.rdbuf(old_err);
  EXPECT_EQ(dialogue, 2);
  EXPECT_EQ(by_case, 2);
  EXPECT_EQ(batch, 2);
  EXPECT_EQ(init, std::nullopt);
  EXPECT_EQ(editor, std::nullopt);
  EXPECT_EQ(good, std::nullopt);
  EXPECT_EQ(empty, std::nullopt);
  EXPECT_NE(err.str().find("korva: KORVA_CLOCK must be a date and time MM-DD-YYYY HH:MM:SS in UTC"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("not \"1992-06-15 14:30\""), std::string::npos) << err.str();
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
