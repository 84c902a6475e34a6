// The in-process runs of the sweeps are the programs' runs: every road and
// every editor change gives the same files, screen and status inside the
// test process as through the real program; and a run that hangs ends the
// test process with its description.
#include <gtest/gtest.h>

#include <thread>

#include "system/in_process.h"
#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

using namespace std::chrono_literals;

TEST(InProcessRuns, GiveTheProgramsFilesScreenAndStatus) {
  std::vector<Script> scripts = road_scripts();
  for (const auto& s : editor_scripts()) scripts.push_back(s);
  // A case cut short and a stage started on its own end otherwise.
  scripts.push_back({"cut_short", "korva", "06-15-1992 14:30:00", "", {"", "", "N", "5"}});
  scripts.push_back({"stage_alone", "dispout", "06-15-1992 14:30:00", "", {"1", "2"}});
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    Workspace program, in_process;
    for (Workspace* w : {&program, &in_process}) {
      w->set_clock(s.clock);
      if (!s.device.empty()) w->write("DEVICE.DAT", s.device);
    }
    const RunResult p = program.run(s.program, s.answers);
    const RunResult i = run_in_process(in_process, s.program, s.answers, s.name);
    ASSERT_TRUE(p.ended_cleanly()) << p.describe();
    EXPECT_EQ(i.exit_status, p.exit_status);
    EXPECT_EQ(i.output, p.output);
    for (const char* file : {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT", "RESULTS.JSON", "HAZARD.GEOJSON", "HAZARD.KML",
                             "PLOT.SVG", "SD.DAT", "CH.DAT", "DEVICE.DAT"}) {
      EXPECT_EQ(in_process.exists(file), program.exists(file)) << file;
      EXPECT_EQ(in_process.read(file), program.read(file)) << file;
    }
  }
}

TEST(InProcessRunsDeathTest, AHangEndsTheTestProcessNamingTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const Watchdog bound("the spinning run", 200ms);
        for (;;) std::this_thread::sleep_for(10ms);
      },
      ::testing::ExitedWithCode(124), "outlasted its bound of 200 ms: the spinning run");
  // A run within its bound goes on.
  { const Watchdog bound("a quick run", 5s); }
}

}  // namespace
}  // namespace korva::system_test
