// STNEDIT sessions driven through the test console on a scratch SD.DAT:
// listings, the new file, edit, add and delete with their renumbering, the
// refusals, and an SD.DAT that is never lost or left half written.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "model/files/atomic_file.h"
#include "session/data_file_edit.h"
#include "support/test_console.h"
#include "model/files/station_file.h"
#include "dialogues/station_editor/stnedit.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::concat;
using testing::FailingSteps;
using testing::ReplaceFault;
using testing::ScratchDir;
using testing::unwrapped;

// Station n of the fixture: odd numbers metric with sigma-theta, even ones
// English without; every value differs from the others.
StationRecord fixture_station(int n) {
  const float f = static_cast<float>(n);
  const bool odd = n % 2 == 1;
  return {f,
          "SITE " + std::string(1, static_cast<char>('A' + n - 1)),
          odd ? 1.0f : 2.0f,
          odd ? 2.0f : 1.0f,
          odd ? 10 + f : 0,
          30 + f / 4,
          -(90 + f / 2),
          f * 5,
          10 + f,
          f - 8,
          100 * f};
}

std::vector<StationRecord> fixture(int count) {
  std::vector<StationRecord> out;
  for (int n = 1; n <= count; ++n) out.push_back(fixture_station(n));
  return out;
}

std::string joined(const std::vector<StationRecord>& records) {
  std::string out;
  for (const StationRecord& s : records) out += station_joined_layout(s);
  return out;
}

// A record copied by the add and delete operations: split layout, renumbered.
std::string moved(StationRecord s, int number) {
  s.station_number = static_cast<float>(number);
  return station_split_layout(s);
}

StationRecord numbered(StationRecord s, int number) {
  s.station_number = static_cast<float>(number);
  return s;
}

// A new station: the answers of the entry dialogue and the record they give.
const std::vector<std::string> kNewAnswers = {"NEW PLANT", "1",  "y",   "30", "-33.5", "-151.25",
                                              "25",        "10", "-10", "45", ""};
const StationRecord kNewStation{0, "NEW PLANT", 1, 2, 30, -33.5f, -151.25f, 25, 10, -10, 45};

// One STNEDIT session on a scratch folder holding SD.DAT (or none).
struct Stnedit {
  explicit Stnedit(std::optional<std::string> sd_dat) {
    if (sd_dat) dir.write("SD.DAT", *sd_dat);
  }
  // Runs the answers; true when the program ended by itself with status 0,
  // false when the answers ran out first.
  bool run(std::vector<std::string> answers) {
    for (auto& a : answers) con.add_answer(std::move(a));
    try {
      return run_stnedit(con, dir.settings()) == 0;
    } catch (const EndOfInput&) {
      return false;
    }
  }
  // Runs the answers as the program's main does; the exit status.
  int run_main(std::vector<std::string> answers) {
    for (auto& a : answers) con.add_answer(std::move(a));
    return run_data_file_program(con, "STNEDIT", "INPUT ENDED", [&] { return run_stnedit(con, dir.settings()); });
  }
  std::string sd_dat() const { return dir.read("SD.DAT"); }
  bool shows(const std::string& text) const { return unwrapped(con.transcript()).find(text) != std::string::npos; }
  int prompt_count(const std::string& prompt) const {
    return static_cast<int>(std::count(con.prompts().begin(), con.prompts().end(), prompt));
  }
  ScratchDir dir;
  TestConsole con;
};

TEST(StneditListing, ScreenListingOfTwelvePausesAfterStations2468Only) {
  Stnedit ed(joined(fixture(12)));
  EXPECT_TRUE(ed.run({"1", "x", "s", "", "", "", "", "n"}));
  EXPECT_EQ(ed.con.answers_left(), 0u);
  EXPECT_EQ(ed.prompt_count("PRESS <RETURN> TO CONTINUE"), 4);
  EXPECT_TRUE(ed.shows("\a\nWRONG ENTRY--TRY AGAIN\n\nDO YOU WANT SCREEN OR PRINTER LISTING (S/P)? s\n"));
  const std::string t = unwrapped(ed.con.transcript());
  auto heading = [&](int n) {
    std::string key(1, ' ');
    key.append(std::to_string(n)).append(n < 10 ? 12 : 11, ' ').append("SITE ");
    return t.find(key);
  };
  for (int n = 2; n <= 11; ++n) {
    const std::string between = t.substr(heading(n), heading(n + 1) - heading(n));
    const bool pause = n == 2 || n == 4 || n == 6 || n == 8;
    EXPECT_EQ(between.find("PRESS <RETURN> TO CONTINUE") != std::string::npos, pause) << n;
  }
  // A metric station with sigma-theta, then an English one without.
  EXPECT_TRUE(
      ed.shows("\n 1            SITE A\nUNITS----------------------------- METRIC\n"
               "STANDARD DEV. OF WD AVAILABLE----- YES\nSTANDARD DEV. AVE. TIME (min)----- 11 \n"
               "LATITUDE-------------------------  30.25 \nLONGITUDE------------------------ -90.5 \n"
               "SURFACE ROUGHNESS (cm)-----------  5 \nHEIGHT OF WIND MEASUREMENT (m)---  11 \n"
               "TIME DIFFERENCE(Greenwich-local)- -7 \nSTATION ELEVATION (m)------------  100 \n"));
  EXPECT_TRUE(
      ed.shows("\n 2            SITE B\nUNITS----------------------------- ENGLISH\n"
               "STANDARD DEV. OF WD AVAILABLE----- NO\nLATITUDE-------------------------  30.5 \n"));
  EXPECT_TRUE(
      ed.shows("HEIGHT OF WIND MEASUREMENT (ft)--  12 \nTIME DIFFERENCE(Greenwich-local)- -6 \n"
               "STATION ELEVATION (ft)-----------  200 \n\nPRESS <RETURN> TO CONTINUE"));
}

TEST(StneditListing, PrinterListingUsesThePrinterLabelsWithoutPauses) {
  Stnedit ed(joined(fixture(2)));
  EXPECT_TRUE(ed.run({"1", "P", ""}));
  EXPECT_EQ(ed.dir.read("PRINTER.TXT"),
            " 1            SITE A\r\n"
            "UNITS------------------------------ METRIC\r\n"
            "STANDARD DEV. OF WD AVAILABLE------- YES\r\n"
            "STANDARD DEV. AVE. TIME (min)------- 11 \r\n"
            "LATITUDE-------------------------  30.25 \r\n"
            "LONGITUDE------------------------ -90.5 \r\n"
            "SURFACE ROUGHNESS (cm)-----------  5 \r\n"
            "HEIGHT OF WIND MEASUREMENT (m)---  11 \r\n"
            "TIME DIFFERENCE(Greenwich-local)- -7 \r\n"
            "STATION ELEVATION (m)-----------  100 \r\n"
            "\r\n"
            " 2            SITE B\r\n"
            "UNITS------------------------------ ENGLISH\r\n"
            "STANDARD DEV. OF WD AVAILABLE------- NO\r\n"
            "LATITUDE-------------------------  30.5 \r\n"
            "LONGITUDE------------------------ -91 \r\n"
            "SURFACE ROUGHNESS (cm)-----------  10 \r\n"
            "HEIGHT OF WIND MEASUREMENT (ft)--  12 \r\n"
            "TIME DIFFERENCE(Greenwich-local)- -6 \r\n"
            "STATION ELEVATION (ft)----------  200 \r\n"
            "\r\n");
  EXPECT_EQ(ed.prompt_count("PRESS <RETURN> TO CONTINUE"), 0);
}

TEST(StneditEdit, EditedStationReplacesItsRecordAndEveryRecordIsJoined) {
  auto stations = fixture(4);
  Stnedit ed(moved(stations[0], 1) + joined({stations[1], stations[2], stations[3]}));
  // Units 3 and 0 are asked again; the first entry is refused at the check.
  EXPECT_TRUE(ed.run({"3", "2", "",  "FIRST TRY", "1",     "n",   "1", "2",  "3",  "4",    "5", "6", "N", "RENAMED",
                      "3", "0", "2", "n",         "-12.5", "-45", "3", "20", "-3", "1000", "?", "y", "n"}));
  stations[1] = {2, "RENAMED", 2, 1, 0, -12.5f, -45, 3, 20, -3, 1000};
  EXPECT_EQ(ed.sd_dat(), joined(stations));
  EXPECT_EQ(ed.prompt_count("1=METRIC UNITS  2=ENGLISH UNITS------- ? "), 4);
  EXPECT_TRUE(
      ed.shows(" 2 SITE B\nUNITS---------------------------  2 \nSD OPTION-----------------------  1 \n"
               "SD AVERAGING TIME (min)---------  0 \nLATITUDE------------------------  30.5 \n"
               "LONGITUDE----------------------- -91 \nSURFACE ROUGHNESS (cm)----------  10 \n"
               "HEIGHT OF WIND MEASUREMENT (ft)-  12 \nTIME DIFFERENCE ---------------- -6 \n"
               "STATION ELEVATION (ft)----------  200 \n\n\nIS THIS THE STATION YOU WISH TO CHANGE(Y/N)? <Y>"));
  EXPECT_TRUE(ed.shows("HEIGHT OF WIND MEASUREMENT (ft)------------- ? 20\n"));
  EXPECT_TRUE(ed.shows("\a\nWRONG ENTRY-- PLEASE TRY AGAIN\n\nARE THESE DATA CORRECT(Y/N)? <Y>y\n"));
  EXPECT_TRUE(
      ed.shows("NEW STATION FILE CONTAINS THE FOLLOWING STATIONS:\n 1            SITE A\n 2            RENAMED\n"));
}

// The record offered for editing names the units of a metric station's
// heights; the English one is in the test above.
TEST(StneditEdit, MetricStationOfferedForEditingShowsMetres) {
  Stnedit ed(joined(fixture(2)));
  EXPECT_FALSE(ed.run({"3", "1"}));
  EXPECT_TRUE(
      ed.shows(" 1 SITE A\nUNITS---------------------------  1 \nSD OPTION-----------------------  2 \n"
               "SD AVERAGING TIME (min)---------  11 \nLATITUDE------------------------  30.25 \n"
               "LONGITUDE----------------------- -90.5 \nSURFACE ROUGHNESS (cm)----------  5 \n"
               "HEIGHT OF WIND MEASUREMENT (m)--  11 \nTIME DIFFERENCE ---------------- -7 \n"
               "STATION ELEVATION (m)-----------  100 \n\n\nIS THIS THE STATION YOU WISH TO CHANGE(Y/N)? <Y>"));
}

TEST(StneditEdit, StationOutOfRangeOrDeclinedLeavesTheFileUntouched) {
  Stnedit ed(joined(fixture(4)));
  const std::string before = ed.sd_dat();
  EXPECT_TRUE(ed.run({"3", "5", "0", "2", "n", "maybe", "y", "3", "x", "n", "n", "n"}));
  EXPECT_TRUE(ed.shows("THERE IS NO STATION 5 -- ENTER 1 TO 4 \n"));
  EXPECT_TRUE(ed.shows("THERE IS NO STATION 0 -- ENTER 1 TO 4 \n"));
  EXPECT_TRUE(ed.shows("\a\n\nINCORRECT ENTRY--PLEASE TRY AGAIN\n\nDO YOU WISH TO TRY ANOTHER NUMBER(Y/N)? y\n"));
  EXPECT_TRUE(
      ed.shows("\a\nINCORRECT ENTRY--PLEASE TRY AGAIN\n\n\nIS THIS THE STATION YOU WISH TO CHANGE(Y/N)? <Y>n\n"));
  EXPECT_EQ(ed.con.beeps(), 4);
  EXPECT_EQ(ed.sd_dat(), before);
  EXPECT_EQ(ed.dir.names(), (std::vector<std::string>{"SD.DAT", "SD.DAT.lock"}));
}

// Adding and deleting: the resulting file byte for byte.
TEST(StneditChange, AddingAndDeletingRenumberTheStationsAfterTheChange) {
  const auto s = fixture(4);
  const std::string three = joined({s[0], s[1], s[2]});
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::string> answers;
    std::string expected;
  } cases[] = {
      {"add after 0 of 3", three, concat({{"4", "0"}, kNewAnswers, {"n", "n"}}),
       station_joined_layout(numbered(kNewStation, 1)) + moved(s[0], 2) + moved(s[1], 3) + moved(s[2], 4)},
      {"add after 2 of 3", three, concat({{"4", "2"}, kNewAnswers, {"", ""}}),
       moved(s[0], 1) + moved(s[1], 2) + station_joined_layout(numbered(kNewStation, 3)) + moved(s[2], 4)},
      {"add after a number past the last", three, concat({{"4", "7"}, kNewAnswers, {"N", "N"}}),
       moved(s[0], 1) + moved(s[1], 2) + moved(s[2], 3) + station_joined_layout(numbered(kNewStation, 4))},
      {"delete 2 of 4", joined(s), {"5", "2", "", "n", "n"}, moved(s[0], 1) + moved(s[2], 2) + moved(s[3], 3)},
      {"delete the last", joined(s), {"5", "4", "y", "n", "n"}, moved(s[0], 1) + moved(s[1], 2) + moved(s[2], 3)},
      {"delete past the last",
       joined(s),
       {"5", "9", "n", "n"},
       moved(s[0], 1) + moved(s[1], 2) + moved(s[2], 3) + moved(s[3], 4)},
      {"delete declined, then another",
       joined(s),
       {"5", "1", "?", "n", "3", "Y", "n", "n"},
       moved(s[0], 1) + moved(s[1], 2) + moved(s[3], 3)},
      {"delete twice", joined(s), {"5", "1", "", "y", "1", "", "n", "n"}, moved(s[2], 1) + moved(s[3], 2)},
  };
  for (const Case& k : cases) {
    Stnedit ed(k.before);
    EXPECT_TRUE(ed.run(k.answers)) << k.what;
    EXPECT_EQ(ed.con.answers_left(), 0u) << k.what;
    EXPECT_EQ(ed.sd_dat(), k.expected) << k.what;
  }
}

TEST(StneditChange, AddEntryShowsTheRoughnessTableAndStoresTheAnswersAsTyped) {
  Stnedit ed(joined(fixture(1)));
  // An SD answer other than Y or N: the time is asked, the station has none.
  // Units 1.5 is taken as typed; a wrong confirmation is warned.
  EXPECT_TRUE(ed.run({"4", "1", "ODD", "1.5", "maybe", "20", "1", "2", "3", "4", "5", "6", "ok", "", "n", "n"}));
  const auto back = read_station_file(ed.dir.file("SD.DAT"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1], (StationRecord{2, "ODD", 1.5f, 1, 20, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(ed.shows("\a\n\nWRONG ENTRY--ENTER N OR Y\nARE DATA CORRECT(Y/N)? <Y>\n"));
  // The table was drawn from row 16 with the units digits in column 67;
  // the dialogue went on from row 7, under the averaging time.
  EXPECT_TRUE(ed.shows(std::string(74, '-') +
                       "\n           TERRAIN DESCRIPTION                         SURFACE ROUGHNESS (cm)\n"
                       "SNOW, NO VEGETATION, MUD FLATS, NO OBSTACLES" +
                       std::string(22, ' ') + "0.5\n"));
  EXPECT_TRUE(ed.shows("REGULAR LARGE OBSTACLE COVERAGE (SUBURB, FOREST)" + std::string(16, ' ') + "100\n"));
  EXPECT_TRUE(ed.shows("HIGH CROPS, SCATTERED OBSTACLES" + std::string(34, ' ') + "25\n"));
}

// The add entry on its cleared screen: the roughness help from row 16, and
// the roughness asked on the row under the longitude, which is row 6 without
// an averaging time and row 7 with one.
TEST(StneditChange, AddEntryAsksTheRoughnessUnderTheLongitude) {
  struct Case {
    std::vector<std::string> sd_answers;
    int roughness_row;
  } cases[] = {{{"n"}, 6}, {{"y", "15"}, 7}};
  for (const Case& k : cases) {
    Stnedit ed(joined(fixture(1)));
    // The answers end at the confirmation: the screen of the entry stays.
    EXPECT_FALSE(ed.run(concat({{"4", "0", "PLANT", "1"}, k.sd_answers, {"30", "-90", "25", "10", "6", "120"}})));
    const int r = k.roughness_row;
    EXPECT_EQ(ed.con.row_text(1).substr(0, 50), "STATION NAME (no commas)-------------------- ? PLA");
    EXPECT_EQ(ed.con.row_text(r - 1).substr(0, 48), "LONGITUDE (deg)(- if E of Greenwich)-------- ? -");
    EXPECT_EQ(ed.con.row_text(r).substr(0, 49), "SURFACE ROUGHNESS (cm)---------------------- ? 25");
    EXPECT_EQ(ed.con.row_text(r + 1).substr(0, 49), "HEIGHT OF WIND MEASUREMENT (m)-------------- ? 10");
    EXPECT_EQ(ed.con.row_text(r + 5), "ARE DATA CORRECT(Y/N)? <Y>" + std::string(54, ' '));
    EXPECT_EQ(ed.con.row_text(16), std::string(74, '-') + std::string(6, ' '));
    EXPECT_EQ(ed.con.row_text(17).substr(0, 33), "           TERRAIN DESCRIPTION   ");
    EXPECT_EQ(ed.con.row_text(23).substr(0, 67),
              "REGULAR LARGE OBSTACLE COVERAGE (SUBURB, FOREST)" + std::string(16, ' ') + "100");
  }
}

// Refused answers of the add entry (units out of range, an empty name, a
// name with a control character) are asked again in their place on a blanked
// row: the rows below keep their places and the roughness is asked under the
// longitude, not over it.
TEST(StneditChange, RefusedAddEntryAnswersAreAskedAgainInPlace) {
  // The name and units answers up to the accepted ones.
  const std::vector<std::string> name_and_units[] = {
      {"PLANT", "3", "1"},                          // units refused
      {"PLANT", "0", "12345678901234567890", "1"},  // twice, once with a long answer
      {"", "PLANT", "1"},                           // an empty name
      {"BAD\x1b[2J", "PLANT", "9", "1"},            // a control character, then units
  };
  for (const auto& first : name_and_units) {
    SCOPED_TRACE(::testing::PrintToString(first));
    Stnedit ed(joined(fixture(1)));
    // The answers end at the confirmation: the screen of the entry stays.
    EXPECT_FALSE(ed.run(concat({{"4", "0"}, first, {"n", "30", "-8.25", "50", "10", "6", "120"}})));
    EXPECT_EQ(ed.con.row_text(1), "STATION NAME (no commas)-------------------- ? PLANT" + std::string(28, ' '));
    EXPECT_EQ(ed.con.row_text(2), "1-METRIC UNITS  2=ENGLISH UNITS------------- ? 1" + std::string(32, ' '));
    EXPECT_EQ(ed.con.row_text(3).substr(0, 46), "STANDARD DEVIATION OF WD (Y/N)-------------- ?");
    EXPECT_EQ(ed.con.row_text(5), "LONGITUDE (deg)(- if E of Greenwich)-------- ? -8.25" + std::string(28, ' '));
    EXPECT_EQ(ed.con.row_text(6), "SURFACE ROUGHNESS (cm)---------------------- ? 50" + std::string(31, ' '));
    EXPECT_EQ(ed.con.row_text(11), "ARE DATA CORRECT(Y/N)? <Y>" + std::string(54, ' '));
  }
}

TEST(StneditChange, WrongConfirmationsOfTheAddEntryAreNotWrittenOverTheRoughnessHelp) {
  Stnedit ed(joined(fixture(1)));
  // With an averaging time the confirmation stands on row 12; the wrong
  // answers carry the dialogue down into the rows of the help.
  EXPECT_FALSE(ed.run({"4", "0", "PLANT", "1", "y", "15", "30", "-90", "25", "10", "6", "120", "x", "x"}));
  EXPECT_EQ(ed.con.row_text(12).substr(0, 27), "ARE DATA CORRECT(Y/N)? <Y>x");
  EXPECT_EQ(ed.con.row_text(15), "WRONG ENTRY--ENTER N OR Y" + std::string(55, ' '));
  EXPECT_EQ(ed.con.row_text(16), "ARE DATA CORRECT(Y/N)? <Y>x" + std::string(53, ' '));
  EXPECT_EQ(ed.con.row_text(17), std::string(80, ' '));
  EXPECT_EQ(ed.con.row_text(19), "WRONG ENTRY--ENTER N OR Y" + std::string(55, ' '));
  EXPECT_EQ(ed.con.row_text(20), "ARE DATA CORRECT(Y/N)? <Y>" + std::string(54, ' '));
  for (int row = 21; row <= 23; ++row) EXPECT_EQ(ed.con.row_text(row), std::string(80, ' ')) << row;
}

TEST(StneditChange, NewFileThenAnotherStationFirst) {
  Stnedit ed(joined(fixture(3)));
  const StationRecord second{0, "SECOND", 2, 1, 0, 40, 75, 10, 33, 5, 500};
  EXPECT_TRUE(ed.run(concat({{"2", "y"},
                             kNewAnswers,
                             {"y", "y", "0", "SECOND", "2", "n", "40", "75", "10", "33", "5", "500", "", "n", "n"}})));
  EXPECT_EQ(ed.sd_dat(), station_joined_layout(numbered(second, 1)) + moved(numbered(kNewStation, 1), 2));
  EXPECT_TRUE(ed.shows("WARNING-- CURRENT STATION DATA FILE WILL BE DESTROYED.\n\nDO YOU WISH TO CONTINUE (Y/N)? y\n"));
  // Without an old file, and whatever the answer to the question whether it
  // exists, the new file is one station.
  Stnedit fresh(std::nullopt);
  EXPECT_TRUE(fresh.run(concat({{"2", ""}, kNewAnswers, {"n", "n", "n"}})));
  EXPECT_EQ(fresh.sd_dat(), station_joined_layout(numbered(kNewStation, 1)));
  // N to the warning ends the program with the file as it was.
  Stnedit declined(joined(fixture(3)));
  EXPECT_TRUE(declined.run({"2", "N"}));
  EXPECT_EQ(declined.sd_dat(), joined(fixture(3)));
}

TEST(StneditSafety, FailedReplacementLeavesTheOldFileWholeAndEndsWithTheWriteFailureStatus) {
  const std::string original = joined(fixture(3));
  for (ReplaceFault fault : {ReplaceFault::Write, ReplaceFault::Sync, ReplaceFault::Rename}) {
    Stnedit ed(original);
    const FailingSteps failing(fault);
    ed.dir.file_steps = &failing;
    EXPECT_EQ(ed.run_main({"5", "2", "", "n"}), 4);
    EXPECT_EQ(ed.sd_dat(), original);
    EXPECT_TRUE(ed.shows("\a\nCOULD NOT REPLACE SD.DAT: "));
    EXPECT_TRUE(ed.shows("; THE OLD FILE IS UNCHANGED\nSTNEDIT STOPPED\n"));
    EXPECT_FALSE(ed.shows("NEW STATION FILE CONTAINS"));
    EXPECT_EQ(ed.con.answers_left(), 1u);  // ended at once
  }
}

// While another program edits SD.DAT, every change is refused before a
// question is asked; listing still works.
TEST(StneditSafety, AFileBeingEditedByAnotherProgramIsNotChanged) {
  const std::string original = joined(fixture(3));
  for (const char* option : {"2", "3", "4", "5"}) {
    Stnedit ed(original);
    DataFileEdit other(ed.dir.file("SD.DAT"));
    other.begin();
    EXPECT_EQ(ed.run_main({"1", "s", "", "y", option, "n"}), 5) << option;
    EXPECT_TRUE(ed.shows("HEIGHT OF WIND MEASUREMENT")) << option;  // the listing
    EXPECT_TRUE(
        ed.shows("\a\nSD.DAT IS BEING EDITED BY ANOTHER PROGRAM; TRY AGAIN WHEN IT HAS ENDED\n"
                 "STNEDIT STOPPED; NOTHING WAS CHANGED\n"))
        << option;
    EXPECT_EQ(ed.con.answers_left(), 1u) << option;
    EXPECT_EQ(ed.sd_dat(), original);
  }
}

TEST(StneditSafety, EndOfInputInTheMiddleOfAChangeLeavesTheFileWhole) {
  const std::string original = joined(fixture(3));
  const std::vector<std::vector<std::string>> scripts = {
      {"3", "1", "", "NAME", "1", "n"},
      {"4", "1", "NAME", "1", "y", "5", "1", "2", "3", "4", "5", "6"},
      {"5", "2"},
      {"2", "y", "NAME"},
  };
  for (const auto& script : scripts) {
    Stnedit ed(original);
    EXPECT_FALSE(ed.run(script));
    EXPECT_EQ(ed.sd_dat(), original);
  }
}

TEST(StneditSafety, BadFilesAreReportedAndTheOptionGivenUp) {
  const std::string one = station_joined_layout(fixture_station(1));
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    const char* message;
  } cases[] = {
      {"missing", std::nullopt, "SD.DAT: the file is missing or cannot be read"},
      {"ends inside a record", one + " 2            B\r\n 1 \r\n",
       "SD.DAT: record 2, item 4 (sd available): the file ends inside the record"},
      {"text for a number", one + " 2            B\r\n 1             Q \r\n",
       "SD.DAT: record 2, item 4 (sd available): \"Q\" is not a number"},
      {"number out of sequence", one + station_joined_layout(fixture_station(3)),
       "SD.DAT: record 2, item 1 (station number): the record number is out of sequence (expected 2)"},
  };
  for (const Case& k : cases) {
    for (const char* choice : {"1", "3", "4", "5"}) {
      Stnedit ed(k.bytes);
      EXPECT_TRUE(ed.run({choice, "n"})) << k.what << " " << choice;
      EXPECT_TRUE(ed.shows(std::string(k.message) + "\nUSE OPTION 2 TO SET UP A NEW SD.DAT FILE\n\n"
                                                    "DO YOU WISH TO TRY A DIFFERENT OPTION (Y/N) <N>? n"))
          << k.what << " " << choice;
      EXPECT_EQ(ed.dir.exists("SD.DAT"), k.bytes.has_value());
      if (k.bytes) {
        EXPECT_EQ(ed.sd_dat(), *k.bytes) << k.what;
      }
    }
  }
}

}  // namespace
}  // namespace korva
