// The scaffolding itself: a run that crashes, hangs or fails is told apart
// from one that ends cleanly, and the checks of the written files bite.
#include <gtest/gtest.h>

#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

using namespace std::chrono_literals;

// Each shell script ends in a different way on purpose, so the run's result fields are checked
// without relying on the dialogue programs.
TEST(SystemFixture, TellsCrashesHangsAndStatusesApart) {
  Workspace w;
  const RunResult crash = w.run_raw("/bin/sh", "kill -SEGV $$\n", 5s);
  EXPECT_EQ(crash.signal, 11);
  EXPECT_FALSE(crash.ended_cleanly());

  // The loop never ends by itself, so only the 300 ms limit can stop it; the elapsed bound shows
  // that the run really was cut short.
  const RunResult hang = w.run_raw("/bin/sh", "while :; do :; done\n", 300ms);
  EXPECT_TRUE(hang.timed_out);
  EXPECT_FALSE(hang.ended_cleanly());
  EXPECT_LT(hang.elapsed, 5s);

  // Status 4 is not a clean end although the shell exited normally, while status 3 below is one,
  // so a clean end is not the same as status 0.
  const RunResult odd = w.run_raw("/bin/sh", "exit 4\n", 5s);
  EXPECT_EQ(odd.exit_status, 4);
  EXPECT_FALSE(odd.ended_cleanly());

  // The program sees the settings and runs in the scratch folder.
  const RunResult env = w.run_raw("/bin/sh", "echo \"$KORVA_DIR|$KORVA_CONSOLE|$KORVA_PAUSE_MS\"; pwd; exit 3\n", 5s);
  EXPECT_TRUE(env.ended_cleanly());
  EXPECT_NE(env.output.find(w.path().string() + "|plain|0"), std::string::npos) << env.output;
  // The test writes none of these four files itself; a new Workspace must already hold them.
  EXPECT_TRUE(w.exists("SD.DAT") && w.exists("CH.DAT") && w.exists("EVAP.DAT") && w.exists("DEVICE.DAT"));
}

TEST(SystemFixture, FindsNonFiniteAndMalformedNumbers) {
  EXPECT_EQ(non_finite_item("WIND SPEED = NAN M/S"), "NAN");
  // The equals sign parts the words but the minus stays with its number, so the item comes back as
  // "-INF".
  EXPECT_EQ(non_finite_item("AT X =-INF KM"), "-INF");
  EXPECT_EQ(non_finite_item(" 1.5  nan(0x1) "), "nan(0x1)");
  // Only whole words count: INFORMATION merely begins with INF, and 1E+38 still fits a float.
  EXPECT_FALSE(non_finite_item("INFORMATION ON SOURCE STRENGTH; INVERSION 1E+38"));

  EXPECT_TRUE(is_number_item("-.5"));
  EXPECT_TRUE(is_number_item("1.234568E+07"));
  EXPECT_FALSE(is_number_item("1.2.3"));
  EXPECT_FALSE(is_number_item("E5"));
  EXPECT_FALSE(is_number_item("--1"));

  const std::string good =
      " \r\n \r\nCONC (ppm) = 750 :  CONTINUOUS RELEASE\r\n \r\nDIST (m)   CONTOUR HALF      PEAK CONC (ppm)\r\n"
      "             WIDTH (m)\r\n 100           0             800 \r\n 150           12.5          760 \r\n";
  EXPECT_TRUE(concxy_faults(good).empty());
  // Both strings are five characters long; the sign takes the blank's place, as in a signed number
  // print.
  std::string negative = good;
  negative.replace(negative.find("= 750"), 5, "=-750");
  EXPECT_TRUE(concxy_faults(negative).empty());
  std::string bad_level = good;
  bad_level.replace(bad_level.find("= 750"), 5, "= NAN");
  EXPECT_FALSE(concxy_faults(bad_level).empty());
  EXPECT_FALSE(concxy_faults(good + " 200           NAN \r\n").empty());
  EXPECT_FALSE(concxy_faults(good + " 200 \r\n").empty());
  // Cutting two characters removes the last CR LF, so the final row is left without its line end.
  EXPECT_FALSE(concxy_faults(good.substr(0, good.size() - 2)).empty());
  EXPECT_FALSE(concxy_faults("CONC (ppm) = 750 :  CONTINUOUS RELEASE\r\n 1 2\r\n").empty());
}

}  // namespace
}  // namespace korva::system_test
