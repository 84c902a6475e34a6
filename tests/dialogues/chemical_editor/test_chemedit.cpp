// CHEMEDIT sessions driven through the test console on a scratch CH.DAT:
// listings, the two edits, adding and deleting with their renumbering, the
// refusals, and a CH.DAT that is never lost or left half written.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "dialogues/chemical_editor/chemedit.h"
#include "model/files/chemical_file.h"
#include "model/files/atomic_file.h"
#include "session/data_file_edit.h"
#include "model/files/number_format.h"
#include "session/report.h"
#include "support/test_console.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::concat;
using testing::FailingSteps;
using testing::ReplaceFault;
using testing::ScratchDir;
using testing::unwrapped;

// Chemical n of the fixture: every field differs from the others and from
// the other records, so a value copied into the wrong place shows.
ChemicalRecord fixture_chemical(int n) {
  ChemicalRecord c;
  c.chemical_number = static_cast<float>(n);
  c.chemical_name = "CHEMICAL " + std::string(1, static_cast<char>('A' + n - 1));
  float v = static_cast<float>(n * 100);
  for (float* f : c.numbers()) *f = (v += 1.25f);
  c.vp_constant_c = -40.5f * static_cast<float>(n);
  c.molecular_interaction_energy = 1.5e-21f * static_cast<float>(n);
  return c;
}

std::vector<ChemicalRecord> fixture(int count) {
  std::vector<ChemicalRecord> out;
  for (int n = 1; n <= count; ++n) out.push_back(fixture_chemical(n));
  return out;
}

std::string joined(const std::vector<ChemicalRecord>& records) {
  std::string out;
  for (const ChemicalRecord& c : records) out += chemical_joined_layout(c);
  return out;
}

// A record copied by the add and delete operations: split layout, renumbered.
std::string moved(ChemicalRecord c, int number) {
  c.chemical_number = static_cast<float>(number);
  return chemical_split_layout(c);
}

// The answers of the add entry for a new chemical, and the record they give.
struct NewChemical {
  std::string name;
  int base;
  std::vector<std::string> answers() const {
    std::vector<std::string> a{name};
    for (int i = 1; i <= ChemicalRecord::kNumbers; ++i) a.push_back(std::to_string(base + i));
    return a;
  }
  ChemicalRecord record(int number) const {
    ChemicalRecord c;
    c.chemical_number = static_cast<float>(number);
    c.chemical_name = name;
    int i = 0;
    for (float* f : c.numbers()) *f = static_cast<float>(base + ++i);
    return c;
  }
};

const NewChemical kNew{"NEW ONE", 500};
const NewChemical kOther{"NEW TWO", 700};

// One CHEMEDIT session on a scratch folder holding CH.DAT.
struct Chemedit {
  explicit Chemedit(const std::string& ch_dat) { dir.write("CH.DAT", ch_dat); }
  // Runs the answers; true when the program ended by itself with status 0,
  // false when the answers ran out first.
  bool run(std::vector<std::string> answers) {
    for (auto& a : answers) con.add_answer(std::move(a));
    try {
      return run_chemedit(con, dir.settings()) == 0;
    } catch (const EndOfInput&) {
      return false;
    }
  }
  // Runs the answers as the program's main does; the exit status.
  int run_main(std::vector<std::string> answers) {
    for (auto& a : answers) con.add_answer(std::move(a));
    return run_data_file_program(con, "CHEMEDIT", "INPUT ENDED", [&] { return run_chemedit(con, dir.settings()); });
  }
  std::string ch_dat() const { return dir.read("CH.DAT"); }
  std::string transcript() const { return con.transcript(); }
  // Long lines wrap at the 80th column; the text is searched as written.
  bool shows(const std::string& text) const { return unwrapped(transcript()).find(text) != std::string::npos; }
  int prompt_count(const std::string& prompt) const {
    return static_cast<int>(std::count(con.prompts().begin(), con.prompts().end(), prompt));
  }
  ScratchDir dir;
  TestConsole con;
};

TEST(ChemeditListing, ScreenNamesPauseAfterEvery23rdAndTheLastEndsTheListing) {
  ScratchDir shipped;
  shipped.copy_shipped("CH.DAT");
  const auto chemicals = read_chemical_file(shipped.file("CH.DAT"));
  ASSERT_EQ(chemicals.size(), 69u);  // the pause after 69 is also the end
  Chemedit ed(shipped.read("CH.DAT"));
  EXPECT_TRUE(ed.run({"1", "y", "s", "", "", "", "6"}));
  EXPECT_EQ(ed.prompt_count("Press <ENTER> to continue"), 3);
  // The three pauses stand right after chemicals 23, 46 and 69.
  const std::string t = ed.transcript();
  for (int n : {23, 46, 69}) {
    const std::string line = Line().number(static_cast<float>(n)).zone().text(chemicals[n - 1].chemical_name).str();
    EXPECT_NE(t.find(line + "\nPress <ENTER> to continue\n"), std::string::npos) << n;
  }
  EXPECT_EQ(ed.con.answers_left(), 0u);
  EXPECT_FALSE(ed.dir.exists("PRINTER.TXT"));

  // Fewer than 23: one pause at the end only.
  Chemedit small(joined(fixture(4)));
  EXPECT_TRUE(small.run({"1", "Y", "S", "", "6"}));
  EXPECT_EQ(small.prompt_count("Press <ENTER> to continue"), 1);
}

TEST(ChemeditListing, PrinterNamesGoToThePrinterWithoutPauses) {
  Chemedit ed(joined(fixture(3)));
  EXPECT_TRUE(ed.run({"1", "y", "p", "", "6"}));
  EXPECT_EQ(ed.dir.read("PRINTER.TXT"), " 1 CHEMICAL A\r\n 2 CHEMICAL B\r\n 3 CHEMICAL C\r\n");
  EXPECT_TRUE(ed.shows(" 2            CHEMICAL B\n"));  // and on the screen
  EXPECT_EQ(ed.prompt_count("Press <ENTER> to continue"), 1);
}

TEST(ChemeditListing, ScreenRecordOfOneNumberThenTheCompleteListing) {
  Chemedit ed(joined(fixture(3)));
  // Chemical 2; then ENTER for all, quitting at the second of them.
  EXPECT_TRUE(ed.run({"1", "n", "s", "2", "", "", "", "q", "6"}));
  const std::string t = ed.transcript();
  const std::string record2 = "\n 2            CHEMICAL B\n\nTWA(ppm)  201.25 \nTWA(mg/m3)  202.5 \n";
  EXPECT_EQ(std::count(ed.con.prompts().begin(), ed.con.prompts().end(),
                       "ENTER CHEMICAL NO. OR PRESS <ENTER> FOR COMPLETE LISTING "),
            2);
  EXPECT_NE(t.find(record2), std::string::npos);
  EXPECT_NE(t.find("VAPOR PRES CONSTANT, C-81 \n"), std::string::npos);
  EXPECT_NE(t.find("ENERGY OF MOLECULAR INTERACTION(J)  3E-21 \n\n\n\n\n\nPress <ENTER> to continue, or <Q>"),
            std::string::npos);
  // Chemical 2 shown twice (alone, then in the complete listing), 3 never:
  // the Q ended the listing.
  std::size_t shown = 0;
  for (std::size_t p = t.find(record2); p != std::string::npos; p = t.find(record2, p + 1)) ++shown;
  EXPECT_EQ(shown, 2u);
  EXPECT_FALSE(ed.shows("CHEMICAL C\n"));
  EXPECT_TRUE(ed.shows("\nSELECT OPTION\n"));
}

TEST(ChemeditListing, PrinterRecordsPutValuesInColumn45AndGoOnWithAnotherNumber) {
  Chemedit ed(joined(fixture(3)));
  EXPECT_TRUE(ed.run({"1", "n", "p", "3", "", "1", "q", "6"}));
  const auto lines = testing::crlf_lines(ed.dir.read("PRINTER.TXT"));
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[0], " 3 CHEMICAL C");
  EXPECT_EQ(lines[1], "TWA(ppm)" + std::string(36, ' ') + " 301.25 ");
  EXPECT_EQ(lines[12], "VAPOR PRES CONSTANT, C" + std::string(22, ' ') + "-121.5 ");
  EXPECT_EQ(lines[16], "ENERGY OF MOLECULAR INTERACTION(J)" + std::string(10, ' ') + " 4.5E-21 ");
  EXPECT_EQ(lines[17], "");
  EXPECT_EQ(lines[18], " 1 CHEMICAL A");
  EXPECT_EQ(ed.prompt_count("ENTER CHEMICAL NO. "), 1);
}

TEST(ChemeditListing, CompletePrinterListingPrintsEveryRecord) {
  Chemedit ed(joined(fixture(3)));
  EXPECT_TRUE(ed.run({"1", "n", "P", "", "", "6"}));
  const auto lines = testing::crlf_lines(ed.dir.read("PRINTER.TXT"));
  ASSERT_EQ(lines.size(), 54u);
  EXPECT_EQ(lines[36], " 3 CHEMICAL C");
  EXPECT_EQ(ed.prompt_count("Press <ENTER> to continue, or <Q> to quit "), 0);
}

TEST(ChemeditListing, NumbersNoRecordCarriesAreRefused) {
  Chemedit ed(joined(fixture(3)));
  const std::string before = ed.ch_dat();
  // 4 is past the last, 0 and 2.5 are no record numbers, X is no number.
  EXPECT_FALSE(ed.run({"1", "n", "s", "4", "0", "2.5", "X", "3", "q"}));
  EXPECT_TRUE(ed.shows("THERE IS NO CHEMICAL 4 IN CH.DAT -- ENTER 1 TO 3 \n"));
  EXPECT_TRUE(ed.shows("THERE IS NO CHEMICAL 2.5 IN CH.DAT -- ENTER 1 TO 3 \n"));
  EXPECT_TRUE(ed.shows("X\n?REDO FROM START\nENTER CHEMICAL NO. OR PRESS <ENTER> FOR COMPLETE LISTING 3\n"));
  EXPECT_EQ(ed.con.beeps(), 3);
  EXPECT_TRUE(ed.shows(" 3            CHEMICAL C\n"));
  EXPECT_EQ(ed.ch_dat(), before);
  // The next number of a printer listing is checked too.
  Chemedit printer(joined(fixture(3)));
  EXPECT_FALSE(printer.run({"1", "n", "p", "1", "", "7"}));
  EXPECT_TRUE(printer.shows("THERE IS NO CHEMICAL 7 IN CH.DAT -- ENTER 1 TO 3 \n"));
  EXPECT_EQ(printer.prompt_count("ENTER CHEMICAL NO. "), 2);
}

TEST(ChemeditDialogue, WrongAnswersGetTheWarningAndTheMenuIgnoresOtherNumbers) {
  Chemedit ed(joined(fixture(2)));
  EXPECT_TRUE(ed.run({"7", "0", "1", "yes", "", "y", "x", "s", "", "6"}));
  EXPECT_EQ(ed.prompt_count("Choose one of the above "), 4);
  EXPECT_EQ(ed.prompt_count("DO YOU WANT CHEMICAL NUMBER AND NAME ONLY (Y/N)? "), 3);
  EXPECT_EQ(ed.prompt_count("DO YOU WANT SCREEN OR PRINTER LISTING (S/P)? "), 2);
  EXPECT_EQ(ed.con.beeps(), 3);
  EXPECT_TRUE(ed.shows("\a\n\nWRONG ENTRY--PLEASE TRY AGAIN\n\n"));
}

TEST(ChemeditEdit, ExposureLimitsChangeAndEverythingElseStays) {
  const auto chemicals = fixture(3);
  Chemedit ed(chemical_split_layout(chemicals[0]) + joined({chemicals[1], chemicals[2]}));
  // The first entry is refused at the check, the second accepted.
  EXPECT_TRUE(ed.run({"2", "2", "", "9", "9", "9", "9", "n", "1", "2.5", "3", ".0229", "", "6"}));
  auto expected = chemicals;
  expected[1].twa_ppm = 1;
  expected[1].twa_mg_m3 = 2.5f;
  expected[1].stel_ppm = 3;
  expected[1].stel_mg_m3 = .0229f;
  // Every record comes out in the joined layout, the numbers as they were.
  EXPECT_EQ(ed.ch_dat(), joined(expected));
  EXPECT_TRUE(
      ed.shows("\n 2            CHEMICAL B\nTWA(ppm):  201.25 \nTWA(mg/m3):  202.5 \nSTEL(ppm):  203.75 \n"
               "STEL(mg/m3):  205 \n\n\nIS THIS THE CHEMICAL"));
  EXPECT_FALSE(ed.shows("MOLECULAR WEIGHT "));
  EXPECT_EQ(ed.dir.names(), (std::vector<std::string>{"CH.DAT", "CH.DAT.lock"}));
}

// The shipped file is all in the joined layout: an edit that gives a chemical
// its own limits again writes every record back byte for byte.
TEST(ChemeditEdit, UnchangedEditOfTheShippedFileReproducesItExactly) {
  ScratchDir shipped;
  shipped.copy_shipped("CH.DAT");
  const std::string original = shipped.read("CH.DAT");
  const ChemicalRecord udmh = read_chemical_file(shipped.file("CH.DAT")).at(17);
  ASSERT_EQ(udmh.chemical_name, "DIMETHYLHYDRAZINE(UDMH)");
  std::vector<std::string> answers{"2", "18", ""};
  for (float v : {udmh.twa_ppm, udmh.twa_mg_m3, udmh.stel_ppm, udmh.stel_mg_m3}) answers.push_back(format_number(v));
  answers.insert(answers.end(), {"", "6"});
  Chemedit ed(original);
  EXPECT_TRUE(ed.run(answers));
  EXPECT_EQ(ed.ch_dat(), original);
  EXPECT_TRUE(ed.shows(" 18           DIMETHYLHYDRAZINE(UDMH)\nTWA(ppm): "));
}

TEST(ChemeditEdit, AllDataChangeWithTheNameAndTheListingLabels) {
  const auto chemicals = fixture(3);
  Chemedit ed(joined(chemicals));
  std::vector<std::string> answers{"3", "3", "y", "NEW NAME(X)"};
  for (int i = 1; i <= 16; ++i) answers.push_back(std::to_string(i * 3));
  answers.insert(answers.end(), {"Y", "6"});
  EXPECT_TRUE(ed.run(answers));
  ChemicalRecord changed;
  changed.chemical_number = 3;
  changed.chemical_name = "NEW NAME(X)";
  int i = 0;
  for (float* f : changed.numbers()) *f = static_cast<float>(++i * 3);
  EXPECT_EQ(ed.ch_dat(), joined({chemicals[0], chemicals[1], changed}));
  // The record shown before the change carries all sixteen fields.
  EXPECT_TRUE(ed.shows("STEL(mg/m3):  305 \nMOLECULAR WEIGHT  306.25 \n"));
  EXPECT_TRUE(ed.shows("  (IF VALUE UNKNOWN, ENTER 0)\nCHEMICAL NAME ? NEW NAME(X)\n"));
  EXPECT_TRUE(
      ed.shows("CRITICAL VOL(cm3/g-mole) ? 27\nVapor pressure units are atmospheres\nVAPOR PRES CONSTANT, A? 30\n"));
  EXPECT_EQ(ed.prompt_count("LIQUID DENSITY CONSTANT ? "), 2);
}

TEST(ChemeditEdit, RefusedOrOutOfRangeChemicalLeavesTheFileUntouched) {
  Chemedit ed(joined(fixture(3)));
  const std::string before = ed.ch_dat();
  // Beyond the last and below the first are refused; chemical 2 is declined,
  // then a wrong answer, then no other number.
  EXPECT_TRUE(ed.run({"3", "4", "0", "2", "n", "maybe", "n", "6"}));
  EXPECT_TRUE(ed.shows("THERE IS NO CHEMICAL 4 IN CH.DAT -- ENTER 1 TO 3 \n"));
  EXPECT_TRUE(ed.shows("THERE IS NO CHEMICAL 0 IN CH.DAT -- ENTER 1 TO 3 \n"));
  EXPECT_EQ(ed.prompt_count("DO YOU WISH TO TRY ANOTHER NUMBER (Y/N)? "), 2);
  EXPECT_EQ(ed.ch_dat(), before);
  EXPECT_EQ(ed.dir.names(), (std::vector<std::string>{"CH.DAT", "CH.DAT.lock"}));
  // Trying another number edits that one.
  Chemedit again(joined(fixture(3)));
  EXPECT_TRUE(again.run({"2", "1", "N", "y", "3", "", "1", "1", "1", "1", "", "6"}));
  auto expected = fixture(3);
  expected[2].twa_ppm = expected[2].twa_mg_m3 = expected[2].stel_ppm = expected[2].stel_mg_m3 = 1;
  EXPECT_EQ(again.ch_dat(), joined(expected));
}

TEST(ChemeditEdit, EmptyNameIsAskedAgain) {
  Chemedit ed(joined(fixture(1)));
  std::vector<std::string> answers{"3", "1", "", "", "  ", "SOLVENT"};
  for (int i = 0; i < 16; ++i) answers.push_back("0");
  answers.insert(answers.end(), {"", "6"});
  EXPECT_TRUE(ed.run(answers));
  EXPECT_EQ(ed.prompt_count("CHEMICAL NAME ? "), 3);
  EXPECT_EQ(read_chemical_file(ed.dir.file("CH.DAT")).at(0).chemical_name, "SOLVENT");
}

// A typed name with control characters (raw, as C1 in UTF-8, or bytes that
// are no text) is refused with the reason and asked again.
TEST(ChemeditEdit, NamesWithControlCharactersAreRefused) {
  Chemedit ed(joined(fixture(1)));
  std::vector<std::string> answers{"3", "1", "", "BAD\x1b[2J", "BAD\xc2\x9b", "BAD\xff", "SOLVENT"};
  for (int i = 0; i < 16; ++i) answers.push_back("0");
  answers.insert(answers.end(), {"", "6"});
  EXPECT_TRUE(ed.run(answers));
  EXPECT_EQ(ed.prompt_count("CHEMICAL NAME ? "), 4);
  const std::string refusal = "\a\nNO CONTROL CHARACTERS IN A NAME--PLEASE TRY AGAIN\nCHEMICAL NAME ? ";
  std::size_t refusals = 0;
  for (std::size_t at = ed.transcript().find(refusal); at != std::string::npos;
       at = ed.transcript().find(refusal, at + 1))
    ++refusals;
  EXPECT_EQ(refusals, 3u);
  EXPECT_EQ(read_chemical_file(ed.dir.file("CH.DAT")).at(0).chemical_name, "SOLVENT");
}

// Adding and deleting: the resulting file byte for byte.
TEST(ChemeditChange, AddingAndDeletingRenumberTheRecordsAfterTheChange) {
  const auto c = fixture(4);
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::string expected;
    bool deleted = false;
  } cases[] = {
      {"add at the beginning", concat({{"4", "y"}, kNew.answers(), {"", "6"}}),
       chemical_joined_layout(kNew.record(1)) + moved(c[0], 2) + moved(c[1], 3) + moved(c[2], 4) + moved(c[3], 5)},
      {"add after 2 of 4", concat({{"4", "n", "n", "2", ""}, kNew.answers(), {"", "6"}}),
       moved(c[0], 1) + moved(c[1], 2) + chemical_joined_layout(kNew.record(3)) + moved(c[2], 4) + moved(c[3], 5)},
      {"add after the last", concat({{"4", "n", "n", "4", ""}, kNew.answers(), {"", "6"}}),
       moved(c[0], 1) + moved(c[1], 2) + moved(c[2], 3) + moved(c[3], 4) + chemical_joined_layout(kNew.record(5))},
      {"add after a number past the last", concat({{"4", "n", "n", "9"}, kNew.answers(), {"", "n", "6"}}),
       moved(c[0], 1) + moved(c[1], 2) + moved(c[2], 3) + moved(c[3], 4) + chemical_joined_layout(kNew.record(5))},
      {"add at the end twice", concat({{"4", "n", "y"}, kNew.answers(), {"", "y"}, kOther.answers(), {"", "n", "6"}}),
       moved(c[0], 1) + moved(c[1], 2) + moved(c[2], 3) + moved(c[3], 4) + chemical_joined_layout(kNew.record(5)) +
           chemical_joined_layout(kOther.record(6))},
      {"delete 2 of 4", {"5", "2", "", "6"}, moved(c[0], 1) + moved(c[2], 2) + moved(c[3], 3), true},
      {"delete the first", {"5", "1", "y", "6"}, moved(c[1], 1) + moved(c[2], 2) + moved(c[3], 3), true},
      {"delete the last", {"5", "4", "Y", "6"}, moved(c[0], 1) + moved(c[1], 2) + moved(c[2], 3), true},
      {"delete one past the last", {"5", "5", "6"}, moved(c[0], 1) + moved(c[1], 2) + moved(c[2], 3) + moved(c[3], 4)},
      {"delete far past the last", {"5", "40", "6"}, moved(c[0], 1) + moved(c[1], 2) + moved(c[2], 3) + moved(c[3], 4)},
  };
  for (const Case& k : cases) {
    Chemedit ed(joined(c));
    EXPECT_TRUE(ed.run(k.answers)) << k.what;
    EXPECT_EQ(ed.con.answers_left(), 0u) << k.what;
    EXPECT_EQ(ed.ch_dat(), k.expected) << k.what;
    EXPECT_EQ(ed.shows("\nCHEMICAL HAS BEEN DELETED FROM FILE\n"), k.deleted) << k.what;
    EXPECT_EQ(ed.con.pauses(), k.deleted ? std::vector<int>{15000} : std::vector<int>{}) << k.what;
  }
}

TEST(ChemeditChange, AddShowsTheAdviceCopiedRecordsAndTheReview) {
  Chemedit ed(joined(fixture(4)));
  // After 2; the review refused once: the entry again without the hint.
  EXPECT_TRUE(ed.run(concat({{"4", "N", "N", "2", ""}, kNew.answers(), {"n"}, kOther.answers(), {"", "6"}})));
  const std::string t = ed.transcript();
  EXPECT_EQ(ed.prompt_count("DO YOU WANT THE CHEMICAL TO COME NEXT (Y/N)? <Y>"), 1);
  EXPECT_NE(t.find(" 1            CHEMICAL A\n 2            CHEMICAL B\n\n\nDO YOU WANT THE CHEMICAL TO COME NEXT"),
            std::string::npos);
  // The records after the new one are shown with their new numbers.
  EXPECT_NE(t.find(" 4            CHEMICAL C\n 5            CHEMICAL D\n"), std::string::npos);
  std::size_t hints = 0;
  for (std::size_t p = t.find("(IF A VALUE IS UNKNOWN, ENTER <0>)"); p != std::string::npos;
       p = t.find("(IF A VALUE IS UNKNOWN, ENTER <0>)", p + 1))
    ++hints;
  EXPECT_EQ(hints, 1u);
  EXPECT_NE(t.find("BOILING TEMP(K) ? 506\n\n IF BOILING TEMP < AMBIENT TEMP, CHEM IS GAS.  ENTER 0 FOR REMAINING "
                   "VARIABLES\n\nCRITICAL TEMP(K) ? "),
            std::string::npos);
  EXPECT_NE(t.find("    (if unknown, enter A=1)\n\nLIQUID DENSITY CONSTANT, A? "), std::string::npos);
  EXPECT_NE(t.find("\n 3            NEW TWO\n\nTWA(ppm)  701 \n"), std::string::npos);
  EXPECT_NE(t.find("ENERGY OF MOLECULAR INTERACTION(J)  716 \n\nARE DATA CORRECT (Y/N)? <Y>"), std::string::npos);
  const auto back = read_chemical_file(ed.dir.file("CH.DAT"));
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[2], kOther.record(3));
}

// The add entry as a whole: every prompt in field order with the advice
// between them, from the hint to the review.
TEST(ChemeditChange, AddEntryAsksEveryFieldWithItsAdvice) {
  Chemedit ed(joined(fixture(1)));
  EXPECT_TRUE(ed.run(concat({{"4", "n", "y"}, kNew.answers(), {"", "n", "6"}})));
  EXPECT_TRUE(ed.shows(
      " 1            CHEMICAL A\n\n(IF A VALUE IS UNKNOWN, ENTER <0>)\n\nCHEMICAL NAME ? NEW ONE\n"
      "TWA(ppm) ? 501\nTWA(mg/m3) ? 502\nSTEL(ppm) ? 503\nSTEL(mg/m3) ? 504\nMOLECULAR WEIGHT ? 505\n"
      "BOILING TEMP(K) ? 506\n\n IF BOILING TEMP < AMBIENT TEMP, CHEM IS GAS.  ENTER 0 FOR REMAINING VARIABLES\n\n"
      "CRITICAL TEMP(K) ? 507\nCRITICAL PRES(atm) ? 508\nCRITICAL VOL(cm3/g-mole) ? 509\n\n"
      "FOR VAPOR PRESSURE, ENTER ONE OF THE FOLLOWING:\n   3 CONSTANTS FOR ANTOINE EQ (A,B,C)\n"
      "   2 CONSTANTS FOR FROST-KALKWARF EQ (A,B,C=0)\n     (can not be used if crit. pres. or vol. is unknown)\n"
      "   VAPOR PRESSURE (ATM)  (A,B=0,C=0)\n\n"
      "VAPOR PRES CONSTANT, A? 510\nVAPOR PRES CONSTANT, B? 511\nVAPOR PRES CONSTANT, C? 512\n\n"
      "FOR LIQUID DENSITY, ENTER ONE OF THE FOLLOWING:\n   2 CONSTANTS FOR GUGGENHEIM EQ (A,B)\n"
      "    (can not be used if crit. pres. or temp. is unknown)\n   LIQUID DENSITY(g/cm3) (A,B=0)\n"
      "    (if unknown, enter A=1)\n\nLIQUID DENSITY CONSTANT, A? 513\nLIQUID DENSITY CONSTANT, B? 514\n\n"
      " IF CRITICAL TEMP IS UNKNOWN, ENTER 0 FOR THE NEXT 2 VARIABLES\n\n"
      "EFFECTIVE DIAM OF MOLECULE(A) ? 515\nENERGY OF MOLECULAR INTERACTION(J) ? 516\n"));
  EXPECT_EQ(ed.ch_dat(), moved(fixture_chemical(1), 1) + chemical_joined_layout(kNew.record(2)));
}

TEST(ChemeditChange, DeclinedAddOrDeleteLeavesTheFileUntouched) {
  const std::string original = joined(fixture(4));
  {
    // Not after 1; after 3 instead, then declined again and the program ends.
    Chemedit ed(original);
    EXPECT_TRUE(ed.run({"4", "n", "n", "1", "n", "y", "3", "n", "n"}));
    EXPECT_EQ(ed.ch_dat(), original);
    EXPECT_TRUE(ed.shows(" 3            CHEMICAL C\n\n\nDO YOU WANT THE CHEMICAL TO COME NEXT"));
    EXPECT_EQ(ed.prompt_count("Choose one of the above "), 1);
  }
  {
    // Declined, another number, then the deletion of that one.
    Chemedit ed(original);
    EXPECT_TRUE(ed.run({"5", "3", "n", "Y", "4", "", "6"}));
    const auto c = fixture(4);
    EXPECT_EQ(ed.ch_dat(), moved(c[0], 1) + moved(c[1], 2) + moved(c[2], 3));
    EXPECT_TRUE(ed.shows(" 3            CHEMICAL C\nIS THIS THE CHEMICAL YOU WISH TO DELETE (Y/N)? <Y>"));
  }
  {
    Chemedit ed(original);
    EXPECT_TRUE(ed.run({"5", "2", "no", "n", "n", "6"}));
    EXPECT_EQ(ed.con.beeps(), 1);
    EXPECT_EQ(ed.ch_dat(), original);
  }
}

TEST(ChemeditSafety, FailedReplacementLeavesTheOldFileWholeAndEndsWithTheWriteFailureStatus) {
  const std::string original = joined(fixture(3));
  for (ReplaceFault fault : {ReplaceFault::Write, ReplaceFault::Sync, ReplaceFault::Rename}) {
    Chemedit ed(original);
    const FailingSteps failing(fault);
    ed.dir.file_steps = &failing;
    EXPECT_EQ(ed.run_main({"5", "2", "", "6"}), 4);
    EXPECT_EQ(ed.ch_dat(), original);
    EXPECT_TRUE(ed.shows("\a\nCOULD NOT REPLACE CH.DAT: "));
    EXPECT_TRUE(ed.shows("; THE OLD FILE IS UNCHANGED\nCHEMEDIT STOPPED\n"));
    EXPECT_FALSE(ed.shows("CHEMICAL HAS BEEN DELETED FROM FILE"));
    EXPECT_EQ(ed.con.answers_left(), 1u);  // ended at once
  }
}

// While another program edits CH.DAT, every change is refused before a
// question is asked; listing still works.
TEST(ChemeditSafety, AFileBeingEditedByAnotherProgramIsNotChanged) {
  const std::string original = joined(fixture(3));
  for (const char* option : {"2", "3", "4", "5"}) {
    Chemedit ed(original);
    DataFileEdit other(ed.dir.file("CH.DAT"));
    other.begin();
    EXPECT_EQ(ed.run_main({"1", "y", "s", "", option, "n"}), 5) << option;
    EXPECT_TRUE(ed.shows("CHEMICAL C")) << option;  // the listing
    EXPECT_TRUE(
        ed.shows("\a\nCH.DAT IS BEING EDITED BY ANOTHER PROGRAM; TRY AGAIN WHEN IT HAS ENDED\n"
                 "CHEMEDIT STOPPED; NOTHING WAS CHANGED\n"))
        << option;
    EXPECT_EQ(ed.con.answers_left(), 1u) << option;
    EXPECT_EQ(ed.ch_dat(), original);
  }
}

TEST(ChemeditSafety, EndOfInputInTheMiddleOfAChangeLeavesTheFileWhole) {
  const std::string original = joined(fixture(3));
  const std::vector<std::vector<std::string>> scripts = {
      {"3", "2", ""},                        // inside the edit entry
      concat({{"4", "y"}, kNew.answers()}),  // at the review of a new chemical
      {"5", "2"},                            // at the delete confirmation
  };
  for (const auto& script : scripts) {
    Chemedit ed(original);
    EXPECT_FALSE(ed.run(script));
    EXPECT_EQ(ed.ch_dat(), original);
  }
}

TEST(ChemeditSafety, BadFilesAreReportedAndTheOperationRefused) {
  const std::string one = chemical_joined_layout(fixture_chemical(1));
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    const char* message;
  } cases[] = {
      {"missing", std::nullopt, "CH.DAT: the file is missing or cannot be read"},
      {"ends inside a record", one + " 2            B\r\n 1 \r\n",
       "CH.DAT: record 2, item 4 (TWA mg/m3): the file ends inside the record"},
      {"text for a number", one + " 2            B\r\n 1 \r\n X1 \r\n",
       "CH.DAT: record 2, item 4 (TWA mg/m3): \"X1\" is not a number"},
      {"number out of sequence", one + chemical_joined_layout(fixture_chemical(3)),
       "CH.DAT: record 2, item 1 (chemical number): the record number is out of sequence (expected 2)"},
  };
  for (const Case& k : cases) {
    for (const char* choice : {"1", "2", "3", "4", "5"}) {
      ScratchDir dir;
      if (k.bytes) dir.write("CH.DAT", *k.bytes);
      TestConsole con({choice, "", "6"});
      EXPECT_EQ(run_chemedit(con, dir.settings()), 0) << k.what << " " << choice;
      EXPECT_NE(unwrapped(con.transcript()).find(std::string("\a\n") + k.message + "\nPress <ENTER> to continue"),
                std::string::npos)
          << k.what << " " << choice;
      EXPECT_EQ(dir.exists("CH.DAT"), k.bytes.has_value());
      if (k.bytes) {
        EXPECT_EQ(dir.read("CH.DAT"), *k.bytes) << k.what;
      }
    }
  }
}

}  // namespace
}  // namespace korva
