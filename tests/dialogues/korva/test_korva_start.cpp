// KORVA's start-up: report routes, the instruction screen, another case, the
// start guard of the other stages, and the end of input.
#include <gtest/gtest.h>

#include "session/stage_chain.h"
#include "support/test_console.h"
#include "dialogues/korva/korva.h"
#include "dialogues/chain/program.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::ScratchDir;

const std::string kFileHeading =
    "\r\n        BRENIC TOXIC CHEMICAL DISPERSION MODEL\r\n\r\n                       KORVA\r\n\r\n\r\n";
const std::string kPrinterHeading =
    "\r\n            BRENIC TOXIC CHEMICAL DISPERSION MODEL\r\n\r\n                           KORVA\r\n\r\n\r\n";

struct KorvaRun {
  explicit KorvaRun(std::vector<std::string> answers, const std::string& device = " 2            1 \r\n")
      : con(std::move(answers)), session(con, dir.settings()) {
    dir.write("DEVICE.DAT", device);
  }
  ScratchDir dir;
  TestConsole con;
  Session session;
};

TEST(KorvaStart, EmptyPrinterAnswerSelectsTheReportFile) {
  KorvaRun run({"", "", ""});
  EXPECT_EQ(run_korva(run.session), StageId::Casein);
  run.session.report.close_file();
  EXPECT_EQ(run.dir.read("KRV.DAT"), kFileHeading);
  EXPECT_EQ(run.session.record.output_route, 2.0f);
  EXPECT_EQ(run.session.record.report_file_open, 1.0f);
  EXPECT_EQ(run.con.pauses(), std::vector<int>{5000});
  EXPECT_FALSE(run.dir.exists("PRINTER.TXT"));
}

TEST(KorvaStart, OnlyYOrYMeanThePrinter) {
  for (const char* answer : {"yes", "N", "Y "}) {
    KorvaRun run({"", "", answer});
    run_korva(run.session);
    const float expected = std::string(answer) == "Y " ? 1.0f : 2.0f;  // blanks are trimmed
    EXPECT_EQ(run.session.record.output_route, expected) << answer;
  }
}

TEST(KorvaStart, PrinterWithoutGraphicsWritesThePrinterHeadingAtOnce) {
  KorvaRun run({"", "", "y"});
  EXPECT_EQ(run_korva(run.session), StageId::Casein);
  EXPECT_EQ(run.dir.read("PRINTER.TXT"), kPrinterHeading);
  EXPECT_FALSE(run.dir.exists("KRV.DAT"));
}

TEST(KorvaStart, PrinterWithGraphicsShowsTheScreenDumpMenu) {
  KorvaRun run({"", "", "Y", "3", "1"}, " 1            1 \r\n");
  EXPECT_EQ(run_korva(run.session), StageId::Casein);
  EXPECT_EQ(run.con.beeps(), 1);  // 3 is not a menu choice
  EXPECT_EQ(run.dir.read("PRINTER.TXT"), kPrinterHeading);
  EXPECT_TRUE(run.con.graphics_mode());
}

TEST(KorvaStart, DriverChoiceEndsWithoutAHeading) {
  KorvaRun run({"", "", "Y", "2", ""}, " 0            0 \r\n");
  EXPECT_EQ(run_korva(run.session), StageId::End);
  EXPECT_NE(run.con.transcript().find("       PSCMX80  --- ALPS2000 PRINTER"), std::string::npos);
  EXPECT_FALSE(run.dir.exists("PRINTER.TXT"));
  EXPECT_EQ(run.con.background_color(), 0);  // monochrome
}

TEST(KorvaStart, TitleScreenPositionsAndColours) {
  KorvaRun run({});
  EXPECT_THROW(run_korva(run.session), EndOfInput);  // stops at the first continue prompt
  EXPECT_EQ(run.con.cell(10, 22).ch, 'B');
  EXPECT_EQ(run.con.cell(10, 22).fg, 14);
  EXPECT_EQ(run.con.cell(10, 22).bg, 1);  // colour monitor: blue background
  EXPECT_EQ(run.con.row_text(12).substr(35, 6), " KORVA");
  EXPECT_EQ(run.con.row_text(14).substr(33, 11), "Version 4.1");
}

TEST(KorvaStart, InstructionScreenPlacesAndColours) {
  KorvaRun run({""});
  EXPECT_THROW(run_korva(run.session), EndOfInput);  // at the second continue prompt
  const TestConsole& con = run.con;
  EXPECT_EQ(con.row_text(4), "  " + std::string(76, '*') + "  ");
  EXPECT_EQ(con.cell(4, 3).fg, 14);
  EXPECT_EQ(con.row_text(8).substr(0, 55), "  TO ACCEPT DEFAULT VALUES <IN BRACKETS>, PRESS <ENTER>");
  // The editors are named by the commands that start them here.
  EXPECT_EQ(con.row_text(12).substr(0, 52), "  TO CHANGE DATA IN STATION DATA FILE, RUN <stnedit>");
  EXPECT_EQ(con.row_text(14).substr(0, 54), "  TO CHANGE DATA IN CHEMICAL DATA FILE, RUN <chemedit>");
  EXPECT_EQ(con.transcript().find(".EXE"), std::string::npos);
  EXPECT_EQ(con.row_text(15).substr(0, 42), std::string(17, ' ') + std::string(25, '-'));
  EXPECT_EQ(con.row_text(23).substr(0, 78), "  " + std::string(76, '*'));  // after the seven notice lines
  EXPECT_EQ(con.row_text(25).substr(23, 31), "---Press <ENTER> to Continue---");
  EXPECT_EQ(con.cell(25, 24).fg, 15);
}

TEST(KorvaStart, ScreenDumpAdvicePlacesAndColours) {
  KorvaRun run({"", "", "Y"}, " 0            1 \r\n");
  EXPECT_THROW(run_korva(run.session), EndOfInput);  // at the menu's prompt
  const TestConsole& con = run.con;
  EXPECT_EQ(con.row_text(7).substr(0, 78), "  " + std::string(76, '*'));
  EXPECT_EQ(con.row_text(8).substr(9, 56), "IF YOU WANT A SCREEN DUMP OF THE CONTOUR PLOT, YOU MUST ");
  EXPECT_EQ(con.row_text(9).substr(9, 53), "  LOAD THE PRINTER DRIVER FOR YOUR PARTICULAR PRINTER");
  EXPECT_EQ(con.row_text(10).substr(23, 21), "BEFORE RUNNING KORVA.");
  EXPECT_EQ(con.row_text(11).substr(0, 78), "  " + std::string(76, '*'));
  EXPECT_EQ(con.cell(8, 10).fg, 14);
  EXPECT_EQ(con.row_text(13).substr(0, 7), "  ENTER");
  EXPECT_EQ(con.cell(13, 3).fg, 15);
  EXPECT_EQ(con.row_text(14).substr(0, 24), "         <1> TO CONTINUE");
  EXPECT_EQ(con.cell(14, 11).fg, 15);  // the number in the prompt colour
  EXPECT_EQ(con.cell(14, 14).fg, 14);  // its meaning in the text colour
  EXPECT_EQ(con.row_text(15).substr(0, 36), "         <2> TO ENTER PRINTER DRIVER");
  EXPECT_EQ(con.row_text(16).substr(0, 2), "? ");
  EXPECT_EQ(con.cell(16, 1).fg, 15);
}

TEST(KorvaStart, RefusedScreenDumpChoiceLeavesNoAnswerBesideThePrompt) {
  KorvaRun run({"", "", "Y", "375"}, " 1            1 \r\n");
  EXPECT_THROW(run_korva(run.session), EndOfInput);  // at the menu's prompt again
  EXPECT_EQ(run.con.beeps(), 1);
  EXPECT_EQ(run.con.row_text(16), "? " + std::string(78, ' '));
  EXPECT_EQ(run.con.row(), 16);
  EXPECT_EQ(run.con.column(), 3);
  EXPECT_EQ(run.con.row_text(15).substr(0, 36), "         <2> TO ENTER PRINTER DRIVER");
}

TEST(KorvaStart, ReportFileNoticePlaceAndColour) {
  KorvaRun run({"", "", "n"});
  EXPECT_EQ(run_korva(run.session), StageId::Casein);
  EXPECT_EQ(run.con.row_text(12).substr(19, 39), "  OUTPUT WILL BE SENT TO FILE <KRV.DAT>");
  EXPECT_EQ(run.con.cell(12, 22).fg, 14);
}

TEST(KorvaStart, AnotherCaseSkipsInstructionsAndPrinterQuestion) {
  KorvaRun run({});
  CaseRecord& r = run.session.record;
  r.output_route = 2;
  r.report_file_open = 1;
  r.change_mode = 2;
  r.molecular_weight = 17;
  r.station_name = "KEPT";
  run.session.report.create_file();
  run.session.report_line("FIRST CASE");
  EXPECT_EQ(run_korva(run.session), StageId::Casein);  // no answer was needed
  run.session.report.close_file();
  EXPECT_EQ(run.dir.read("KRV.DAT"), "FIRST CASE\r\n" + kFileHeading);
  EXPECT_EQ(r.change_mode, 0.0f);
  EXPECT_EQ(r.molecular_weight, 0.0f);
  EXPECT_EQ(r.station_name, "KEPT");
}

TEST(KorvaStart, AnotherCaseAfterTheFileWasClosedStartsAFreshFile) {
  KorvaRun run({});
  run.session.record.output_route = 2;
  run.dir.write("KRV.DAT", "OLD CASE\r\n");
  run_korva(run.session);
  run.session.report.close_file();
  EXPECT_EQ(run.dir.read("KRV.DAT"), kFileHeading);
}

TEST(KorvaStart, MissingOrShortDeviceFileStopsWithAMessage) {
  for (const char* device : {"", " 1 \r\n"}) {
    KorvaRun run({"", "", ""}, device);
    if (std::string(device).empty()) std::filesystem::remove(run.dir.file("DEVICE.DAT"));
    EXPECT_EQ(run_stages(run.session, StageId::Korva), 2);
    EXPECT_NE(run.con.transcript().find("DATA FILE ERROR: DEVICE.DAT"), std::string::npos);
    // The advice stands on lines of its own, not broken across the edge, and
    // names both ways to a DEVICE.DAT.
    EXPECT_NE(run.con.transcript().find("\nRUN SETUP TO CREATE DEVICE.DAT (INSTALLED AS korva-setup),\n"
                                        "OR korva --init TO COPY THE SHIPPED DATA FILES HERE\n"),
              std::string::npos)
        << run.con.transcript();
    EXPECT_FALSE(run.dir.exists("KRV.DAT"));
  }
}

TEST(KorvaStart, AReportFileThatCannotBeCreatedStopsTheRun) {
  KorvaRun run({"", "", "N"});
  std::filesystem::create_directory(run.dir.file("KRV.DAT"));
  EXPECT_EQ(run_stages(run.session, StageId::Korva), 4);
  EXPECT_NE(run.con.transcript().find("THE REPORT FILE KRV.DAT CANNOT BE WRITTEN"), std::string::npos);
}

TEST(KorvaStart, AKeptReportIsContinuedEvenWhenItWasClosedMeanwhile) {
  KorvaRun run({});
  run.session.record.output_route = 2;
  run.session.record.report_file_open = 1;
  run.dir.write("KRV.DAT", "FIRST CASE\r\n");
  EXPECT_EQ(run_korva(run.session), StageId::Casein);
  run.session.report.close_file();
  EXPECT_EQ(run.dir.read("KRV.DAT"), "FIRST CASE\r\n" + kFileHeading);
}

TEST(KorvaStart, EndOfInputAtEachPromptStopsCleanly) {
  // Each script stops short of one prompt: the two continue prompts, the
  // printer question, the screen-dump menu and the driver screen's prompt.
  const std::vector<std::vector<std::string>> scripts = {{}, {""}, {"", ""}, {"", "", "Y"}, {"", "", "Y", "2"}};
  for (const auto& answers : scripts) {
    KorvaRun run(answers, " 1            1 \r\n");
    EXPECT_EQ(run_stages(run.session, StageId::Korva), 3) << answers.size();
    EXPECT_EQ(run.con.answers_left(), 0u);
    const std::string out = run.con.transcript();
    EXPECT_NE(out.find("\nINPUT ENDED -- KORVA STOPPED; THE REPORT SO FAR IS KEPT\n"), std::string::npos) << out;
    // The transcript of piped use is plain text.
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
  }
}

struct GuardCase {
  StageId stage;
  const char* first_line;
  std::vector<int> pauses;
};

TEST(StartGuard, StagesStartedDirectlyRefuse) {
  const GuardCase cases[] = {
      {StageId::Casein, "SORRY--YOU MUST START AT THE BEGINNING OF THE PROGRAM.", {15000}},
      {StageId::Sourceq, "SORRY--YOU MUST START AT THE BEGINNING OF THE PROGRAM.", {15000}},
      {StageId::Stackq, "SORRY--YOU CAN NOT START IN THE MIDDLE OF THE PROGRAM.", {15000}},
      {StageId::Dispout, "SORRY--YOU CAN NOT START IN THE MIDDLE OF THE PROGRAM.", {}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    TestConsole con;
    Session session(con, dir.settings());
    EXPECT_EQ(run_stages(session, c.stage), 0);
    EXPECT_EQ(con.transcript(), std::string(c.first_line) + "\nPLEASE ENTER <KORVA>\n") << stage_name(c.stage);
    EXPECT_EQ(con.pauses(), c.pauses) << stage_name(c.stage);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no file touched
  }
}

TEST(StageChain, HandOverKeepsTheRecordExactly) {
  ScratchDir dir;
  TestConsole con;
  Session session(con, dir.settings());
  session.record.output_route = 2;
  StageTable t;
  static CaseRecord seen;
  t.casein = [](Session& s) {
    s.record.wind_speed = 3.5f;
    s.record.contour_ppm[3] = 7;
    return StageId::Dispout;
  };
  t.dispout = [](Session& s) {
    seen = s.record;
    return StageId::End;
  };
  run_chain(session, t, StageId::Casein);
  EXPECT_EQ(seen, session.record);
  EXPECT_EQ(seen.wind_speed, 3.5f);
  EXPECT_EQ(seen.contour_ppm[3], 7.0f);
}

TEST(CaseRecord, UnfilledRecordIsAllZero) {
  const CaseRecord r;
  EXPECT_EQ(r.output_route, 0.0f);
  EXPECT_EQ(r.contour_mg_m3[1], 0.0f);
  EXPECT_TRUE(r.station_name.empty());
  EXPECT_EQ(r, CaseRecord{});
}

}  // namespace
}  // namespace korva
