// Names in the data files and typed into the editors that hold control
// characters: shown as visible substitutes by both consoles, never passed to
// the terminal as codes; refused by the editors; kept as bytes by the files.
#include <gtest/gtest.h>

#include <string>

#include "model/files/chemical_file.h"
#include "console/visible_text.h"
#include "model/files/station_file.h"
#include "support/test_support.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

// Clears the screen, retitles the terminal, rings the bell, and a C1 CSI (raw
// and as UTF-8) that some terminals take as the start of a sequence.
const std::string kHostile =
    "EVIL\x1b[2J\x1b]0;OWNED\a\x9b"
    "1m\xc2\x9b"
    "2J\x7f";

// The output shows no control character but the back-end's own: ESC only as
// the start of its cursor and colour sequences, which never clear the screen
// twice nor set a title, and no bell, C1 or invalid byte.
void expect_no_terminal_control_from_data(const std::string& out, bool terminal) {
  EXPECT_EQ(out.find("OWNED\a"), std::string::npos);
  if (terminal) {
    EXPECT_FALSE(holds_control_characters(testing::shown_text(out)));
  } else {
    // The plain transcript: text, line ends and the program's own bells.
    std::string text = out;
    std::erase_if(text, [](char ch) { return ch == '\n' || ch == '\a'; });
    EXPECT_FALSE(holds_control_characters(text));
  }
  // The substitutes: the control pictures of ESC, BEL and DEL, U+FFFD for C1.
  EXPECT_NE(out.find("EVIL\xe2\x90\x9b[2J\xe2\x90\x9b]0;OWNED\xe2\x90\x87\xef\xbf\xbd"
                     "1m\xef\xbf\xbd\xef\xbf\xbd"
                     "2J\xe2\x90\xa1"),
            std::string::npos);
}

StationRecord hostile_station() { return StationRecord{1, kHostile, 1, 1, 0, 40, 90, 10, 10, 6, 100}; }

TEST(HostileNames, StationNamesFromTheFileReachNoTerminalRaw) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "plain");
    Workspace ws;
    const std::string sd = station_joined_layout(hostile_station()) +
                           station_joined_layout({2, "PLAIN SITE", 1, 1, 0, 40, 90, 10, 10, 6, 100});
    ws.write("SD.DAT", sd);
    if (terminal) ws.set_env("KORVA_CONSOLE", "terminal");
    // KORVA lists the stations; STNEDIT lists them in full.
    const RunResult korva = ws.run("korva", {"", "", "", "1"});
    expect_no_terminal_control_from_data(korva.output, terminal);
    if (terminal) {
      // The one clear of each screen the program shows (title,
      // instructions, printer question, case input), none from the name.
      std::size_t clears = 0;
      for (std::size_t at = korva.output.find("\x1b[2J"); at != std::string::npos;
           at = korva.output.find("\x1b[2J", at + 1))
        ++clears;
      const RunResult plain_name = [&] {
        Workspace other;
        other.write("SD.DAT", station_joined_layout({1, "SITE", 1, 1, 0, 40, 90, 10, 10, 6, 100}) +
                                  station_joined_layout({2, "PLAIN SITE", 1, 1, 0, 40, 90, 10, 10, 6, 100}));
        other.set_env("KORVA_CONSOLE", "terminal");
        return other.run("korva", {"", "", "", "1"});
      }();
      std::size_t plain_clears = 0;
      for (std::size_t at = plain_name.output.find("\x1b[2J"); at != std::string::npos;
           at = plain_name.output.find("\x1b[2J", at + 1))
        ++plain_clears;
      EXPECT_EQ(clears, plain_clears);
    }
    const RunResult listing = ws.run("stnedit", {"1", "s", "", "n"});
    expect_no_terminal_control_from_data(listing.output, terminal);
    // The file keeps its bytes.
    EXPECT_EQ(ws.read("SD.DAT"), sd);
  }
}

TEST(HostileNames, ChemicalNamesFromTheFileReachNoTerminalRaw) {
  Workspace ws;
  ChemicalRecord c;
  c.chemical_number = 1;
  c.chemical_name = kHostile;
  c.molecular_weight = 70.9f;
  const std::string ch = chemical_joined_layout(c);
  ws.write("CH.DAT", ch);
  ws.set_env("KORVA_CONSOLE", "terminal");
  const RunResult listing = ws.run("chemedit", {"1", "y", "s", "", "", "", "6"});
  expect_no_terminal_control_from_data(listing.output, true);
  EXPECT_EQ(ws.read("CH.DAT"), ch);
}

// The editors refuse a typed name holding control characters and ask again;
// the name typed next is stored.
TEST(HostileNames, TheEditorsRefuseTypedNamesWithControlCharacters) {
  // "2J" is a literal of its own so that the escape before it ends.
  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
  const std::string typed[] = {"BAD\x1b[2J", "BAD\x7f",
                               "BAD\x9b"
                               "2J",
                               "BAD\xc2\x9b", "BAD\xff"};
  for (const std::string& name : typed) {
    SCOPED_TRACE(::testing::PrintToString(name));
    Workspace ws;
    // Add a station after station 0.
    const RunResult add =
        ws.run("stnedit", {"4", "0", name, "GOOD NAME", "1", "n", "30", "-90", "25", "10", "6", "120", "", "n", "n"});
    EXPECT_EQ(add.exit_status, 0) << add.describe();
    const auto stations = read_station_file(ws.file("SD.DAT"));
    ASSERT_FALSE(stations.empty());
    EXPECT_EQ(stations[0].station_name, "GOOD NAME");
    EXPECT_EQ(ws.read("SD.DAT").find("BAD"), std::string::npos);

    // Edit station 1: the edit dialogue says why.
    const RunResult edit =
        ws.run("stnedit", {"3", "1", "", name, "EDITED", "1", "n", "30", "-90", "25", "10", "6", "120", "", "n"});
    EXPECT_EQ(edit.exit_status, 0) << edit.describe();
    EXPECT_NE(edit.output.find("NO CONTROL CHARACTERS IN A NAME--PLEASE TRY AGAIN"), std::string::npos);
    EXPECT_EQ(read_station_file(ws.file("SD.DAT"))[0].station_name, "EDITED");
  }
}

}  // namespace
}  // namespace korva::system_test
