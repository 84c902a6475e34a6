// Single steps of the case input stage: the station and chemical listings,
// the date and time checks, the weather limits, the back-ups, the
// roughness help, bad data files and the end of input.
#include <gtest/gtest.h>

#include <functional>

#include "dialogues/case_input/casein.h"
#include "casein_fixture.h"
#include "session/report.h"

namespace korva {
namespace {

using testing::CaseinRun;
using testing::count_lines;
using testing::has_line;
using testing::join;
using testing::metric_clear_weather;

// The first screen row that holds the text, or 0.
int row_of(const Console& con, const std::string& text) {
  for (int row = 1; row <= Console::kRows; ++row)
    if (con.row_text(row).find(text) != std::string::npos) return row;
  return 0;
}

std::vector<StationRecord> numbered_stations(int n) {
  std::vector<StationRecord> s;
  for (int i = 1; i <= n; ++i) {
    StationRecord st = testing::metric_plant(i);
    st.station_name = "STATION " + std::to_string(i);
    s.push_back(st);
  }
  return s;
}

TEST(CaseinStation, ListingPausesAfterSevenAndFourteenAndChecksAgainstTheStationsRead) {
  {
    CaseinRun run({"9", "5"});  // 9 at the pause after 7 is beyond the stations read
    run.dir.write("SD.DAT", testing::station_file(numbered_stations(20)));
    EXPECT_THROW(run.run(), EndOfInput);
    EXPECT_TRUE(run.shows("STATION NUMBER IS INCORRECT--TRY AGAIN"));
    EXPECT_EQ(run.con.beeps(), 1);
    EXPECT_FALSE(run.shows(" 8 STATION 8"));  // the listing is not resumed
    EXPECT_EQ(run.record().station_name, "STATION 5");
    EXPECT_EQ(run.con.prompts()[0], "ENTER STATION NUMBER OR PRESS <ENTER> FOR MORE? ");
    EXPECT_EQ(run.con.prompts()[1], "ENTER STATION NUMBER ");
  }
  {
    CaseinRun run({"", "", "20"});
    run.dir.write("SD.DAT", testing::station_file(numbered_stations(20)));
    EXPECT_THROW(run.run(), EndOfInput);
    EXPECT_EQ(run.con.prompts()[0], "ENTER STATION NUMBER OR PRESS <ENTER> FOR MORE? ");
    EXPECT_EQ(run.con.prompts()[1], "ENTER STATION NUMBER OR PRESS <ENTER> FOR MORE? ");
    EXPECT_EQ(run.con.prompts()[2], "ENTER STATION NUMBER ");
    EXPECT_EQ(run.record().station_name, "STATION 20");
    EXPECT_EQ(run.con.prompts()[3], "ARE SPILL DATE AND TIME (LOCAL STANDARD) DIFFERENT(Y/N)? <N>");
  }
}

TEST(CaseinStation, NumbersOutsideTheFileOrWithAFractionAreRefused) {
  CaseinRun run({"0", "4", "-1", "1.5", "2"});
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_EQ(run.count_shown("STATION NUMBER IS INCORRECT--TRY AGAIN"), 4);
  EXPECT_EQ(run.record().station_name, "ENGLISH YARD");
}

TEST(CaseinStation, SingleStationIsTakenWithoutAQuestionAndItsFeetConverted) {
  CaseinRun run({});
  run.dir.write("SD.DAT", testing::station_file({testing::english_yard(1)}));
  EXPECT_THROW(run.run(), EndOfInput);
  ASSERT_EQ(run.con.prompts().size(), 1u);
  EXPECT_EQ(run.con.prompts()[0], "ARE SPILL DATE AND TIME (LOCAL STANDARD) DIFFERENT(Y/N)? <N>");
  EXPECT_TRUE(run.shows(std::string(79, '-')));
  EXPECT_TRUE(run.shows("WND HGT(ft) = 33"));  // shown as stored
  EXPECT_NEAR(run.record().elevation_m, 304.8, 1e-3);
  EXPECT_NEAR(run.record().wind_height, 10.0584, 1e-4);
  EXPECT_TRUE(has_line(run.report(), "ENGLISH YARD"));
}

TEST(CaseinStation, StationLinesAtTheirColumns) {
  CaseinRun run({});
  run.dir.write("SD.DAT", testing::station_file({testing::sigma_site(1)}));
  EXPECT_THROW(run.run(), EndOfInput);
  const std::string a = run.con.row_text(2);
  const std::string b = run.con.row_text(3);
  const std::string c = run.con.row_text(4);
  EXPECT_EQ(a.substr(0, 13), " 1 SIGMA SITE");
  EXPECT_EQ(a.substr(21, 9), "LAT = 40 ");
  EXPECT_EQ(a.substr(34, 9), "LON = 90 ");
  EXPECT_EQ(a.substr(51, 26), "ROUGHNESS LENGTH(CM) = 10 ");
  EXPECT_EQ(b.substr(8, 8), "SD( 60 )");
  EXPECT_EQ(b.substr(21, 12), "GMT-LST = 6 ");
  EXPECT_EQ(c.substr(34, 16), "WND HGT(m) = 10 ");
  EXPECT_EQ(c.substr(53, 16), "ELEV MSL(m) = 0 ");
  EXPECT_EQ(run.con.cell(2, 22).fg, 14);
}

TEST(CaseinStation, ChosenStationStandsAboveItsDashesAndTheDateLine) {
  // After the choice the screen is cleared and the three station lines come
  // first, so the dashes stay whole on row 4 under the date line of row 5.
  CaseinRun run({"2"});
  run.dir.write("SD.DAT", testing::station_file({testing::metric_plant(1), testing::sigma_site(2)}));
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_EQ(run.con.row_text(1).substr(0, 13), " 2 SIGMA SITE");
  EXPECT_EQ(run.con.row_text(2).substr(8, 8), "SD( 60 )");
  EXPECT_EQ(run.con.row_text(3).substr(34, 16), "WND HGT(m) = 10 ");
  EXPECT_EQ(run.con.row_text(4).substr(0, 79), std::string(79, '-'));
  EXPECT_EQ(run.con.row_text(5).substr(0, 30), "THE CURRENT DATE AND TIME ARE ");
}

TEST(CaseinTime, DateAndTimeChecks) {
  CaseinRun run({"1", "Y",
                 "13-01-1992",  // month refused
                 "12-32-1992",  // day refused before the month is looked at
                 "02-31-1992",  // accepted: no check against the month
                 "2360",        // refused
                 "2400",        // becomes 0000
                 "N",           // not correct: the date again
                 "999",         // back to the clock and the question
                 "x",           // beep
                 "Y", "02-31-1992", "1075", ""});
  EXPECT_THROW(run.run(), EndOfInput);  // at the release type
  EXPECT_EQ(run.count_shown("TRY AGAIN-INVALID MONTH"), 1);
  EXPECT_EQ(run.count_shown("TRY AGAIN-INVALID DAY OF MONTH"), 1);
  EXPECT_EQ(run.count_shown("INVALID TIME - TRY AGAIN"), 1);
  EXPECT_TRUE(run.shows("THE SPILL DATE AND TIME ARE <02-31-1992> AND <0000>     "));
  EXPECT_EQ(run.count_shown("THE CURRENT DATE AND TIME ARE "), 2);
  EXPECT_EQ(run.con.beeps(), 4);
  EXPECT_EQ(run.record().release_date, "02-31-1992");
  EXPECT_EQ(run.record().release_time, "1075");
  const std::vector<std::string> report = run.report();
  EXPECT_EQ(count_lines(report, "DATE: 02-31-1992"), 1);  // reported when settled
  EXPECT_TRUE(has_line(report, "TIME: 1075 LST"));
  EXPECT_TRUE(run.con.prompts().back().ends_with("ENTER TYPE OF SPILL "));
}

TEST(CaseinTime, DateLineColoursAndTheWarningColour) {
  CaseinRun run({"1", "Y", "13-01-1992"});
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_EQ(run.con.row_text(5).substr(0, 30), "THE CURRENT DATE AND TIME ARE ");
  EXPECT_EQ(run.con.cell(5, 1).fg, 14);
  EXPECT_EQ(run.con.cell(5, 31).ch, '<');
  EXPECT_EQ(run.con.cell(5, 31).fg, 15);
  const int row = row_of(run.con, "TRY AGAIN-INVALID MONTH");
  ASSERT_GT(row, 0);
  EXPECT_EQ(run.con.cell(row, 1).fg, 12);
}

// The date and time lines go under the dashes that end the station's lines:
// a long name pushes the latitude onto a line of its own, and the listing of
// a lone station ends on row 5; the dashes stay whole and no line cuts
// another, up to the confirmation of a typed date.
TEST(CaseinTime, DateLinesStandUnderTheStationsDashes) {
  StationRecord long_name = testing::english_yard(2);
  long_name.station_name = "NORTH RIVER CHEMICAL TERMINAL AND TANK FARM";
  struct Case {
    std::vector<StationRecord> stations;
    std::vector<std::string> answers;
    int date_row;
  } cases[] = {
      {{testing::metric_plant(1), long_name, testing::sigma_site(3)}, {"2", "Y", "06-15-1992", "1430"}, 6},
      {{testing::metric_plant(1)}, {"Y", "06-15-1992", "1430"}, 6},
      {{testing::metric_plant(1), testing::sigma_site(2)}, {"2", "Y", "06-15-1992", "1430"}, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stations.size());
    CaseinRun run(k.answers);
    run.dir.write("SD.DAT", testing::station_file(k.stations));
    EXPECT_THROW(run.run(), EndOfInput);  // at the confirmation of the typed date
    const int r = k.date_row;
    EXPECT_EQ(run.con.row_text(r - 1), std::string(79, '-') + " ");
    const std::string spill = "THE SPILL DATE AND TIME ARE <06-15-1992> AND <1430>";
    EXPECT_EQ(run.con.row_text(r), spill + std::string(80 - spill.size(), ' '));
    EXPECT_EQ(run.con.row_text(r + 2).substr(0, 25), "IS THIS CORRECT(Y/N)? <Y>");
    EXPECT_EQ(run.con.row(), r + 2);  // waiting for the answer
  }
  // Refused and long answers of the date dialogue leave nothing beside the
  // confirmation: every row under the date line is blank but its question.
  CaseinRun run({"1", "6.1273502", "Y", "13-01-1992" + std::string(70, '9'), "06-15-1992", "1430"});
  EXPECT_THROW(run.run(), EndOfInput);
  for (int row = 6; row <= 25; ++row) {
    const std::string expected = row == 7 ? "IS THIS CORRECT(Y/N)? <Y>" : "";
    EXPECT_EQ(run.con.row_text(row), expected + std::string(80 - expected.size(), ' ')) << row;
  }
}

TEST(CaseinTime, BackUpFromTheDateQuestionListsTheStationsAgain) {
  CaseinRun run({"1", "999", "2"});
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_EQ(run.record().station_name, "ENGLISH YARD");
  EXPECT_EQ(run.count_shown(" 3 SIGMA SITE"), 2);
}

TEST(CaseinReleaseType, RefusalsAndTheBackUpToTheDate) {
  CaseinRun run({"1", "", "0", "4", "999", "", "2"});
  EXPECT_THROW(run.run(), EndOfInput);  // at the chemical list
  EXPECT_EQ(run.con.beeps(), 2);
  EXPECT_EQ(run.count_shown("THE CURRENT DATE AND TIME ARE "), 2);
  EXPECT_EQ(run.record().release_type, 2.0f);
  const std::vector<std::string> report = run.report();
  EXPECT_EQ(count_lines(report, "DATE: 06-15-1992"), 2);
  EXPECT_EQ(count_lines(report, "INSTANTANEOUS RELEASE"), 1);
}

TEST(CaseinReleaseType, TypeWithAFractionIsRefused) {
  // 3.5 would go to the stack stage while the dispersion stage, which tests
  // for exactly 3, took it for a spill; 1.5 would be reported as no type.
  CaseinRun run({"1", "", "1.5", "3.5", "2"});
  EXPECT_THROW(run.run(), EndOfInput);  // at the chemical list
  EXPECT_EQ(run.con.beeps(), 2);
  EXPECT_EQ(run.count_shown("ENTER TYPE OF SPILL "), 3);
  EXPECT_EQ(run.record().release_type, 2.0f);
  const std::vector<std::string> report = run.report();
  EXPECT_EQ(count_lines(report, "  "), 1);  // one type reported
  EXPECT_TRUE(has_line(report, "INSTANTANEOUS RELEASE"));
}

TEST(CaseinReleaseType, MenuLayoutAndColours) {
  CaseinRun run({"1", ""});
  EXPECT_THROW(run.run(), EndOfInput);  // at the type prompt
  EXPECT_EQ(run.con.row_text(2).substr(0, 27), " 1  -----CONTINUOUS RELEASE");
  EXPECT_EQ(run.con.row_text(3).substr(0, 30), " 2  -----INSTANTANEOUS RELEASE");
  EXPECT_EQ(run.con.row_text(4).substr(0, 40), " 3  -----CONTINUOUS BUOYANT PLUME(STACK)");
  EXPECT_EQ(run.con.cell(2, 2).fg, 15);
  EXPECT_EQ(run.con.cell(2, 5).fg, 14);
  EXPECT_EQ(run.con.row_text(7).substr(3, 23), "(If unknown, enter <2>)");
  EXPECT_EQ(run.con.row_text(6).substr(0, 20), "ENTER TYPE OF SPILL ");
  EXPECT_EQ(run.con.cell(6, 1).fg, 15);
}

TEST(CaseinChemical, UnlistedChemicalScreen) {
  CaseinRun run({"1", "", "1", "", "MYSTERY"});
  EXPECT_THROW(run.run(), EndOfInput);  // at the molecular weight question
  EXPECT_EQ(run.con.row_text(1).substr(0, 49), "INPUT CHEMICAL NAME: (if unknown, press <ENTER>) ");
  EXPECT_EQ(run.con.cell(1, 22).fg, 14);
  EXPECT_EQ(run.con.row_text(3).substr(0, 39), "DO YOU KNOW THE MOLECULAR WEIGHT(Y/N)? ");
  EXPECT_EQ(run.con.cell(3, 1).fg, 15);
  EXPECT_EQ(run.con.row_text(4).substr(0, 56), "  If no, concentrations will be in mg/m3, and if liquid,");
  EXPECT_EQ(run.con.row_text(5).substr(0, 56), "  model will assume evap. rate = spill rate (worst case)");
}

TEST(CaseinChemical, QuestionsAskedAgainAtTheirRowsShowNoEarlierAnswer) {
  struct Case {
    std::vector<std::string> answers;  // after the unlisted name
    int row;
    std::string prompt;
  };
  const Case cases[] = {
      {{"x"}, 3, "DO YOU KNOW THE MOLECULAR WEIGHT(Y/N)? "},         // refused
      {{"Y", "999"}, 3, "DO YOU KNOW THE MOLECULAR WEIGHT(Y/N)? "},  // backed up to
      {{"Y", "-78"}, 7, "MOLECULAR WEIGHT? "},                       // refused
      {{"Y", "78", "999"}, 7, "MOLECULAR WEIGHT? "},                 // backed up to
  };
  for (const Case& k : cases) {
    CaseinRun run(join({"1", "", "1", "", "MYSTERY"}, k.answers));
    EXPECT_THROW(run.run(), EndOfInput);
    EXPECT_EQ(run.con.row_text(k.row), k.prompt + std::string(80 - k.prompt.size(), ' ')) << k.answers.back();
    EXPECT_EQ(run.con.row(), k.row);
  }
}

TEST(CaseinChemical, FortyChemicalsInPagesOfThirtyEight) {
  std::vector<ChemicalRecord> chemicals;
  for (int i = 1; i <= 40; ++i) chemicals.push_back(testing::numbered_chemical(i));
  {
    CaseinRun run({"1", "", "1"});
    run.dir.write("CH.DAT", testing::chemical_file(chemicals));
    EXPECT_THROW(run.run(), EndOfInput);  // at the first page's prompt
    EXPECT_EQ(run.con.row_text(1).substr(0, 8), " 1 CHEM1");
    EXPECT_EQ(run.con.row_text(19).substr(0, 10), " 19 CHEM19");
    EXPECT_EQ(run.con.row_text(1).substr(39, 10), " 20 CHEM20");
    EXPECT_EQ(run.con.row_text(19).substr(39, 10), " 38 CHEM38");
    EXPECT_EQ(row_of(run.con, "CHEM39"), 0);
    EXPECT_EQ(run.con.row_text(23).substr(0, 52), "(-ENTER CHEM NO. or press <ENTER> to continue list-)");
  }
  CaseinRun run({"1", "", "1", "45", "",  // 45 not yet listed; ENTER: the next page
                 "r",                     // the end-of-list menu: list again
                 "999",                   // back to the release type
                 "1", "",                 // the list again, next page
                 "41",                    // not in the file
                 "40"});
  run.dir.write("CH.DAT", testing::chemical_file(chemicals));
  EXPECT_THROW(run.run(), EndOfInput);  // at the temperature
  EXPECT_EQ(run.count_shown("CHEMICAL NO. IS OUT OF RANGE--PLEASE ENTER ANOTHER NUMBER, OR"), 1);
  EXPECT_EQ(run.count_shown("CHEMICAL NO. INCORRECT - TRY AGAIN"), 1);
  EXPECT_EQ(run.count_shown(" 39 CHEM39"), 2);
  EXPECT_EQ(run.count_shown("ENTER TYPE OF SPILL "), 2);
  EXPECT_GE(run.con.beeps(), 1);
  EXPECT_EQ(run.record().chemical_number, 40.0f);
  EXPECT_EQ(run.record().chemical_count, 40.0f);
  EXPECT_EQ(run.record().chemical_name, "CHEM40");
  const auto& prompts = run.con.prompts();
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), std::string(30, ' ') + "PRESS <ENTER> TO CONTINUE LIST? "),
            prompts.end());
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), std::string(47, ' ')), prompts.end());
}

TEST(CaseinChemical, OutOfRangeNumbersAtAPageKeepTheWholePageOnTheScreen) {
  std::vector<ChemicalRecord> chemicals;
  for (int i = 1; i <= 40; ++i) chemicals.push_back(testing::numbered_chemical(i));
  CaseinRun run({"1", "", "1", "45", "-3"});  // two refusals
  run.dir.write("CH.DAT", testing::chemical_file(chemicals));
  EXPECT_THROW(run.run(), EndOfInput);  // at the prompt under the warning
  EXPECT_EQ(run.con.row_text(1).substr(0, 8), " 1 CHEM1");
  EXPECT_EQ(run.con.row_text(1).substr(39, 10), " 20 CHEM20");
  EXPECT_EQ(run.con.row_text(19).substr(0, 10), " 19 CHEM19");
  EXPECT_EQ(run.con.row_text(21).substr(0, 62), "CHEMICAL NO. IS OUT OF RANGE--PLEASE ENTER ANOTHER NUMBER, OR ");
  EXPECT_EQ(run.con.cell(21, 1).fg, 12);
  EXPECT_EQ(run.con.row_text(22), std::string(30, ' ') + "PRESS <ENTER> TO CONTINUE LIST? " + std::string(18, ' '));
  for (int row : {20, 23, 24, 25}) EXPECT_EQ(run.con.row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(run.con.beeps(), 2);
}

TEST(CaseinChemical, ListedChemicalWithPpmLimitsOnly) {
  CaseinRun run({"1", "", "1", "1"});
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_TRUE(run.shows("CHEMICAL = ANTOINE LIQUID"));
  EXPECT_TRUE(run.shows("  SHORT TERM EXPOSURE LIMIT (STEL) IS 20 PPM\n"));
  EXPECT_TRUE(run.shows("  TIME WEIGHTED AVERAGE (TWA) IS 10 PPM\n"));
}

TEST(CaseinChemical, ListedChemicalOfUnknownWeightGivesMgOnly) {
  // 0 in the file means unknown: no ppm factor from a division by zero,
  // and the vapour is taken as dense as air.
  CaseinRun run(join(join({"1", "", "1", "1"}, metric_clear_weather()), {""}));
  ChemicalRecord c = testing::antoine_liquid();
  c.molecular_weight = 0;
  run.dir.write("CH.DAT", testing::chemical_file({c}));
  run.record().ppm_per_mg_m3 = 0.25f;
  EXPECT_EQ(run.run(), StageId::Sourceq);
  const CaseRecord& r = run.record();
  EXPECT_EQ(r.mw_unknown, 1.0f);
  EXPECT_EQ(r.ppm_per_mg_m3, 0.25f);
  EXPECT_NEAR(r.vapor_pressure_atm, 1000.0 / 760, 1e-4);
  EXPECT_NEAR(r.vapor_density, r.pressure_mb / r.air_temp_k * 0.00034838, 1e-8);
}

TEST(CaseinChemical, BackUpAtTheEndOfTheListGoesToTheReleaseType) {
  CaseinRun run({"1", "", "1", "999", "2"});
  EXPECT_THROW(run.run(), EndOfInput);  // at the end of the list again
  EXPECT_EQ(run.count_shown("ENTER TYPE OF SPILL "), 2);
  EXPECT_EQ(run.count_shown(" 2 CHLORINE GAS"), 2);
  EXPECT_FALSE(run.asked("INPUT CHEMICAL NAME"));
  EXPECT_EQ(run.record().release_type, 2.0f);
  EXPECT_EQ(run.record().chemical_number, 0.0f);
}

TEST(CaseinChemical, ListedLiquidWhoseEstimatesWarn) {
  // Reduced vapour-pressure constants that need more than fifty passes at
  // this temperature, and a density rule that lacks the critical volume.
  ChemicalRecord c = testing::antoine_liquid();
  c.critical_temp_k = 300;
  c.critical_pressure_atm = 50;
  c.critical_volume = 0;
  c.vp_constant_a = 0.2825f;
  c.vp_constant_b = 1;
  c.vp_constant_c = 0;
  c.density_constant_a = 0.3f;
  c.density_constant_b = 0.2f;
  CaseinRun run({"1", "", "1", "1", "-3.16", "270", "3", "", "0", "", "", "", "", ""});
  run.dir.write("CH.DAT", testing::chemical_file({c}));
  run.record().liquid_density = 0.7f;  // left by an earlier chemical
  EXPECT_EQ(run.run(), StageId::Sourceq);
  const CaseRecord& r = run.record();
  ASSERT_GT(r.vapor_pressure_atm, 0.0f);
  const std::string value = Line().number(r.vapor_pressure_atm).text("ATM").str();
  const int row = row_of(run.con, "WARNING:  ESTIMATED VAPOR PRESSURE IS" + value);
  ASSERT_GT(row, 0);
  EXPECT_EQ(run.con.cell(row, 1).fg, 12);
  EXPECT_TRUE(has_line(run.report(), "ESTIMATED VAPOR PRESSURE IS" + value));
  EXPECT_TRUE(
      run.shows("SORRY, CRITICAL TEMP AND VOL MUST BE IN CHEM DATA FILE TO COMPUTE\n"
                "       LIQUID DENSITY.  WILL ASSUME LIQUID DENSITY = 1 G/CM3"));
  EXPECT_EQ(run.con.pauses(), std::vector<int>{30000});
  EXPECT_EQ(r.liquid_density, 1.0f);
}

TEST(CaseinChemical, UnlistedChemicalBackUpsAndRefusals) {
  CaseinRun run({"1",       "",    "1",   "",   "MYSTERY", "x", "999",  // beep, then back to the name
                 "MYSTERY", "Y",   "0",   "-3",                         // weights refused
                 "999",     "Y",   "17",                                // back to the weight question
                 "q",       "999", "17",  "L",                          // beep; back to the weight
                 "Y",       "-1",  "999", "Y",  "150",                  // negative refused; back to the question
                 "x",       "N",                                        // summary: beep, then start again
                 "OTHER",   "N",   ""});
  EXPECT_THROW(run.run(), EndOfInput);  // at the temperature
  EXPECT_EQ(run.record().chemical_name, "OTHER");
  EXPECT_EQ(run.record().mw_unknown, 1.0f);
  EXPECT_EQ(run.record().vapor_pressure_atm, 0.0f);
  EXPECT_EQ(run.con.beeps(), 6);
  const std::vector<std::string> report = run.report();
  EXPECT_FALSE(has_line(report, "CHEMICAL = MYSTERY"));
  EXPECT_TRUE(has_line(report, "CHEMICAL = OTHER"));
}

TEST(CaseinWeather, TemperatureWindAndSummaryLimitsAndBackUps) {
  CaseinRun run({"1",   "",    "1",   "1", "-41", "50",  "49.8",  // refused, refused, accepted
                 "361", "999",                                    // refused with a beep only; back to the temperature
                 "-40", "0",   "0.2",                             // -40 C accepted; calm: 0.5 m/s
                 "x",                                             // beep: the summary again
                 "999", "2",                                      // back to the wind speed
                 "N",                                             // the weather again from the temperature
                 "20",  "360", "3",   "",  "9",   "999",          // cover refused; back to the wind speed
                 "3",   "",    "2",   "4", "999",                 // by day: cloud type refused; back to the cover
                 "2",   "2.5",                                    // a fractional type is taken
                 "999", "Y",                                      // 20 C: back to the wet question itself
                 "x",   "",                                       // inversion: beep, asked again
                 "999",                                           // summary: back to the cover
                 "0",   "",    "",    ""});
  EXPECT_THROW(run.run(), EndOfInput);  // at the spill-site roughness
  const CaseRecord& r = run.record();
  EXPECT_EQ(run.count_shown("TEMP IS UNREASONABLE-- PLEASE ENTER NEW TEMP"), 2);
  EXPECT_TRUE(run.shows("WIND IS ASSUMED TO BE 0.5 M/S"));
  EXPECT_EQ(run.con.pauses(), std::vector<int>{15000});
  EXPECT_EQ(r.air_temp_c, 20.0f);
  EXPECT_EQ(r.wind_direction, 360.0f);
  EXPECT_EQ(r.wind_speed, 3.0f);
  EXPECT_EQ(r.cloud_cover, 0.0f);
  EXPECT_EQ(r.ground_condition, 1.0f);
  EXPECT_FALSE(run.asked("IS THE GROUND SNOW COVERED"));
  const std::vector<std::string> report = run.report();
  // Groups are reported when confirmed, again after each back-up.
  EXPECT_EQ(count_lines(report, "TEMPERATURE = 20 C"), 2);
  EXPECT_EQ(count_lines(report, "TEMPERATURE = -40 C"), 0);
  EXPECT_FALSE(has_line(report, "CLOUD TYPE IS MIDDLE (Ac, As, Sc, Cu)"));
  EXPECT_EQ(count_lines(report, "GROUND IS WET"), 0);
  EXPECT_EQ(count_lines(report, "GROUND IS DRY"), 1);
  EXPECT_TRUE(
      run.shows("CLOUD COVER IS 2 EIGHTHS\nGROUND IS NOT SNOW COVERED\nGROUND IS WET"));  // no type line for 2.5
  EXPECT_EQ(run.con.prompts().back(), "");  // the roughness answer is typed at row 6, column 40
  EXPECT_EQ(run.con.row(), 6);
  EXPECT_EQ(run.con.column(), 40);
}

TEST(CaseinWeather, EnglishSummaryAndInversionInFeet) {
  CaseinRun run({"2", "", "1", "1", "50", "180", "6", "", "0", "N", "", "Y", "999", "Y", "500", ""});
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_TRUE(run.shows("   TEMPERATURE ="));
  EXPECT_TRUE(run.shows("WIND SPEED = 6 KNOTS"));
  EXPECT_TRUE(run.shows("THE INVERSION HEIGHT IS 500 FT"));
  EXPECT_NEAR(run.record().inversion_height, 152.4, 1e-3);
  EXPECT_NEAR(run.record().wind_speed, 6 * 0.51479, 1e-5);
  EXPECT_TRUE(has_line(run.report(), "THE INVERSION HEIGHT IS 500 FT"));
}

TEST(CaseinWeather, RefusedStandardDeviationAskedAgainOnAFreshScreen) {
  // The refusal must neither cut the help line nor leave the refused answer
  // beside the prompt that asks again.
  CaseinRun run({"3", "", "1", "1", "20", "270", "3", "", "-5"});
  EXPECT_THROW(run.run(), EndOfInput);
  EXPECT_EQ(run.con.row_text(1).substr(0, 34), "CANNOT USE ZERO OR NEGATIVE VALUE ");
  EXPECT_EQ(run.con.cell(1, 1).fg, 12);
  EXPECT_EQ(run.con.row_text(2), "STANDARD DEVIATION OF WIND DIRECTION (deg)? " + std::string(36, ' '));
  EXPECT_EQ(run.con.row_text(3).substr(0, 38), " (If SD not available, press <ENTER>) ");
  EXPECT_EQ(run.con.row(), 2);
  EXPECT_EQ(run.con.beeps(), 1);
}

struct RoughnessCase {
  std::vector<std::string> answers;
  const char* reported;
  float used;
};

TEST(CaseinRoughness, HelpDefaultAndLimits) {
  const RoughnessCase cases[] = {
      {{""}, "SPILL SITE ROUGHNESS LENGTH IS 10 CM", 10},
      {{"0.2"}, "SPILL SITE ROUGHNESS LENGTH IS .2 CM", 0.5f},
      {{"150"}, "SPILL SITE ROUGHNESS LENGTH IS 150 CM", 100},
      {{"h", ""}, "SPILL SITE ROUGHNESS LENGTH IS 10 CM", 10},
      {{"H", "25"}, "SPILL SITE ROUGHNESS LENGTH IS 25 CM", 25},
  };
  for (const RoughnessCase& c : cases) {
    CaseinRun run(join(join({"1", "", "1", "1"}, metric_clear_weather()), c.answers));
    EXPECT_EQ(run.run(), StageId::Sourceq) << c.reported;
    EXPECT_EQ(run.record().spill_roughness, c.used) << c.reported;
    EXPECT_TRUE(has_line(run.report(), c.reported)) << c.reported;
    EXPECT_EQ(run.shows("TERRAIN DESCRIPTION"), c.answers.size() == 2) << c.reported;
    EXPECT_TRUE(run.shows("ROUGHNESS LENGTH AT WIND SITE IS 10 CM"));
    EXPECT_TRUE(run.shows("ROUGHNESS LENGTH AT SPILL SITE? < 10 >"));
  }
}

// By night the sun's elevation line is missing above the question, so the
// prompt stands a row higher: the answer is still typed right after it.
TEST(CaseinRoughness, TheAnswerIsTypedAtTheEndOfThePrompt) {
  int rows[2] = {};
  // UTC: 14:30 and 23:30 at the fixture's stations, 6 hours behind Greenwich.
  const char* clocks[2] = {"06-15-1992 20:30:00", "06-16-1992 05:30:00"};
  for (int i = 0; i < 2; ++i) {
    CaseinRun run(join({"1", "", "1", "1"}, metric_clear_weather()));
    run.session.settings.fixed_clock = clocks[i];
    EXPECT_THROW(run.run(), EndOfInput);  // input ends at the roughness question
    const int row = run.con.row();
    EXPECT_EQ(run.con.row_text(row).substr(0, 39), "ROUGHNESS LENGTH AT SPILL SITE? < 10 > ") << clocks[i];
    EXPECT_EQ(run.con.column(), 40) << clocks[i];
    rows[i] = row;
  }
  EXPECT_EQ(rows[1], rows[0] - 1);  // the two screens differ as said
}

TEST(CaseinRoughness, BackUpRunsTheInversionSummaryAndStabilityAgain) {
  CaseinRun run(join({"1", "", "1", "1"}, {"20", "270", "3", "", "0", "", "Y", "30", "",  // inversion at 30 m: dropped
                                           "999",   // back to the inversion question
                                           "", "",  // no inversion, confirmed
                                           ""}));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  const std::vector<std::string> report = run.report();
  const auto at = [&](const std::string& line) { return std::find(report.begin(), report.end(), line); };
  ASSERT_NE(at("THE INVERSION HEIGHT IS 30 M"), report.end());
  ASSERT_NE(at("VERTICAL STABILITY PARAMETER IS 6 "), report.end());
  ASSERT_NE(at("THERE IS NO INVERSION"), report.end());
  EXPECT_LT(at("THE INVERSION HEIGHT IS 30 M"), at("VERTICAL STABILITY PARAMETER IS 6 "));
  EXPECT_LT(at("VERTICAL STABILITY PARAMETER IS 6 "), at("THERE IS NO INVERSION"));
  EXPECT_EQ(count_lines(report, "CLOUD COVER IS 0 EIGHTHS"), 2);
  EXPECT_EQ(count_lines(report, "SPILL SITE ROUGHNESS LENGTH IS 10 CM"), 1);
  EXPECT_TRUE(run.shows_wrapped("(meandering of plume may be occurring)"));
  EXPECT_EQ(run.record().inversion_height, kNoInversion);
  EXPECT_EQ(run.record().horizontal_stability, run.record().vertical_stability);
}

struct BadFileCase {
  const char* what;
  const char* file;
  std::string content;  // empty with remove: the file is missing
  bool remove;
  std::vector<std::string> answers;
  const char* message_part;
};

TEST(CaseinDataFiles, MissingOrMalformedFilesEndTheCaseNamingTheFile) {
  StationRecord flat = testing::metric_plant(1);
  flat.wind_roughness = 0;
  StationRecord units = testing::metric_plant(1);
  units.station_units = 3;
  StationRecord buried = testing::metric_plant(1);  // sensor below the roughness length
  buried.wind_height = 0.5f;
  buried.wind_roughness = 60;
  const BadFileCase cases[] = {
      {"SD.DAT missing", "SD.DAT", "", true, {}, "SD.DAT"},
      {"SD.DAT empty", "SD.DAT", "", false, {}, "SD.DAT"},
      {"SD.DAT not a number", "SD.DAT", " 1            A\r\n x \r\n", false, {}, "SD.DAT"},
      {"SD.DAT cut short", "SD.DAT", " 1            A\r\n 1 1 0\r\n 40\r\n", false, {}, "SD.DAT"},
      {"SD.DAT zero roughness", "SD.DAT", testing::station_file({flat}), false, {}, "SD.DAT, record 1"},
      {"SD.DAT sensor inside the roughness", "SD.DAT", testing::station_file({buried}), false, {}, "SD.DAT, record 1"},
      {"SD.DAT bad units", "SD.DAT", testing::station_file({units}), false, {}, "SD.DAT, record 1"},
      {"CH.DAT missing", "CH.DAT", "", true, {"1", "", "1"}, "CH.DAT"},
      {"CH.DAT out of sequence",
       "CH.DAT",
       testing::chemical_file({testing::numbered_chemical(2)}),
       false,
       {"1", "", "1"},
       "CH.DAT"},
  };
  for (const BadFileCase& c : cases) {
    CaseinRun run(c.answers);
    if (c.remove) {
      std::filesystem::remove(run.dir.file(c.file));
    } else {
      run.dir.write(c.file, c.content);
    }
    std::string message;
    try {
      run.run();
    } catch (const DataFileError& e) {
      message = e.what();
    } catch (const EndOfInput&) {
      message = "end of input";
    }
    EXPECT_NE(message.find(c.message_part), std::string::npos) << c.what << ": " << message;
  }
}

TEST(CaseinEndOfInput, EndsTheStageAtEveryPromptOfAWholePass) {
  const std::vector<std::vector<std::string>> scripts = {
      join(join({"1", "", "1", "1"}, metric_clear_weather()), {""}),
      {"2", "Y",  "12-20-1992", "2300", "", "2", "",  "MYSTERY", "Y",    "17", "L", "Y",  "150",
       "",  "40", "360",        "0",    "", "3", "Y", "Y",       "1000", "",   "h", "0.2"},
      {"3", "", "1", "2", "20", "90", "1", "", "15", "", "2", "1", "", "", "", ""},
  };
  for (const auto& script : scripts) {
    for (std::size_t given = 0; given < script.size(); ++given) {
      CaseinRun run(std::vector<std::string>(script.begin(), script.begin() + static_cast<long>(given)));
      EXPECT_THROW(run.run(), EndOfInput) << given;
    }
    CaseinRun run(script);
    EXPECT_EQ(run.run(), StageId::Sourceq) << script.front();
    EXPECT_EQ(run.con.answers_left(), 0u) << script.front();
  }
}

}  // namespace
}  // namespace korva
