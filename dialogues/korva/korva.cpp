#include "dialogues/korva/korva.h"
#include "dialogues/korva/last_case.h"

#include <array>
#include <string>

#include "model/files/data_set.h"
#include "model/files/device_file.h"
#include "model/version.h"

namespace korva {

namespace {

const std::string kAsterisks = "  " + std::string(76, '*');

constexpr std::array<const char*, 7> kReferences = {
    "  OPERATOR'S GUIDE:",
    "     KORVA 4.1 OPERATOR'S GUIDE FOR EMERGENCY RESPONSE AT FIXED SITES",
    "     (BRENIC TOXIC CHEMICAL DISPERSION MODEL, VOLUME 1)",
    "",
    "  TECHNICAL GUIDE:",
    "     KORVA 4.1 SOURCE AND DISPERSION MODELS, TECHNICAL DESCRIPTION",
    "     (BRENIC TOXIC CHEMICAL DISPERSION MODEL, VOLUME 2)",
};

constexpr std::array<const char*, 5> kDrivers = {
    "       PSCMPI   --- MPI PRINTER",      "       PSCOKI   --- OKIDATA PRINTER", "       PSCMX80  --- EPSOM PRINTER",
    "       PSCMX80  --- ALPS2000 PRINTER", "       GRAPHICS --- ALL OTHERS",
};

enum class Step { Fields, Device, Screen, Title, Instructions, OutputChoice, ScreenDumpMenu, Heading, HandOver };

void show_instructions(Session& s) {
  Console& con = s.console;
  con.locate(25, 24);
  s.prompt_color();
  con.ask_continue(Q::start_title);
  con.clear();
  con.locate(4, 1);
  s.text_color();
  con.line(kAsterisks);
  con.line("  IF YOU WISH TO BACK UP DURING EXECUTION OF PROGRAM TO CHANGE INPUT DATA--       ENTER <999 ENTER>");
  con.line("");
  con.line("  TO ACCEPT DEFAULT VALUES <IN BRACKETS>, PRESS <ENTER>");
  con.line("");
  con.line("  IF PRINTER IS OFF, DATA WILL BE STORED IN FILE <KRV.DAT> FOR LATER RETRIEVAL");
  con.line("");
  // The editors are the programs stnedit and chemedit of this system.
  con.line("  TO CHANGE DATA IN STATION DATA FILE, RUN <stnedit>");
  con.line("");
  con.line("  TO CHANGE DATA IN CHEMICAL DATA FILE, RUN <chemedit>");
  con.line("                 -------------------------");
  for (const char* l : kReferences) con.line(l);
  con.line(kAsterisks);
  con.locate(25, 24);
  s.prompt_color();
  con.ask_continue(Q::start_instructions);
  con.clear();
}

// The screen-dump advice and menu; false when the operator leaves to load a
// printer driver.
bool screen_dump_menu(Session& s) {
  Console& con = s.console;
  s.text_color();
  con.locate(7, 1);
  con.line(kAsterisks);
  con.locate(8, 10);
  con.line("IF YOU WANT A SCREEN DUMP OF THE CONTOUR PLOT, YOU MUST ");
  con.locate(9, 10);
  con.line("  LOAD THE PRINTER DRIVER FOR YOUR PARTICULAR PRINTER");
  con.locate(10, 24);
  con.line("BEFORE RUNNING KORVA.");
  con.line(kAsterisks);
  for (;;) {
    con.locate(13, 1);
    s.prompt_color();
    con.line("  ENTER");
    s.prompt_color();
    con.text("         <1>");
    s.text_color();
    con.line(" TO CONTINUE");
    s.prompt_color();
    con.text("         <2>");
    s.text_color();
    con.line(" TO ENTER PRINTER DRIVER");
    s.prompt_color();
    const float choice = con.ask_number(Q::start_screen_dump);
    if (choice == 1) return true;
    if (choice == 2) break;
    con.refuse();
    // The menu is shown again over itself: blank the refused answer first.
    con.locate(16, 1);
    con.text(std::string(79, ' '));
  }
  con.clear();
  con.locate(3, 1);
  s.text_color();
  con.line("  LOAD ONE, AND THEN RELOAD KORVA:");
  con.line("");
  for (const char* l : kDrivers) con.line(l);
  con.line("");
  con.line("  YOU MAY WANT TO LOAD YOUR OWN PRINTER DRIVER");
  con.locate(25, 28);
  s.prompt_color();
  con.ask_continue(Q::start_driver);
  return false;
}

void write_heading(Session& s) {
  CaseRecord& r = s.record;
  if (r.output_route == 1) {
    for (const char* l :
         {"", "            BRENIC TOXIC CHEMICAL DISPERSION MODEL", "", "                           KORVA", "", ""})
      s.report_line(l);
    return;
  }
  if (r.report_file_open == 0) s.report.create_file();
  s.report.mark_case_start();
  for (const char* l :
       {"", "        BRENIC TOXIC CHEMICAL DISPERSION MODEL", "", "                       KORVA", "", ""})
    s.report_line(l);
}

}  // namespace

StageId run_korva(Session& s) {
  CaseRecord& r = s.record;
  Console& con = s.console;
  // The first case of a run: the files of the run before are kept apart
  // before this run writes its first file.
  const bool first_case = r.output_route == 0;
  for (Step step = Step::Fields;;) {
    switch (step) {
      case Step::Fields:
        r.text_color = 14;
        r.prompt_color = 15;
        r.warning_color = 12;
        r.pi = 3.141593f;
        r.change_mode = 0;
        s.results = {};
        r.molecular_weight = 0;
        r.release_duration = 0;
        r.mw_unknown = 0;
        step = Step::Device;
        break;
      case Step::Device: {
        DeviceSettings device;
        try {
          device = s.data_set ? *s.data_set->device.get() : read_device_file(s.settings.file("DEVICE.DAT"));
        } catch (const DataFileError& e) {
          throw DataFileError(std::string(e.what()) +
                              "\nRUN SETUP TO CREATE DEVICE.DAT (INSTALLED AS korva-setup),"
                              "\nOR korva --init TO COPY THE SHIPPED DATA FILES HERE");
        }
        r.graphics_code = device.graphics_code;
        r.monitor_code = device.monitor_code;
        step = Step::Screen;
        break;
      }
      case Step::Screen:
        con.set_graphics_mode(r.graphics_code == 1);
        con.color(15);
        con.background(r.monitor_code == 1 ? 1 : 0);
        step = Step::Title;
        break;
      case Step::Title:
        con.clear();
        s.text_color();
        con.locate(10, 20);
        con.line("  BRENIC TOXIC CHEMICAL DISPERSION MODEL");
        con.locate(12, 36);
        con.line(" KORVA");
        con.locate(14, 34);
        con.line(kModelVersion);
        step = r.output_route > 0 ? Step::Heading : Step::Instructions;
        break;
      case Step::Instructions:
        show_instructions(s);
        step = Step::OutputChoice;
        break;
      case Step::OutputChoice: {
        con.locate(25, 1);
        s.prompt_color();
        const std::string answer = con.ask_text(Q::start_printer);
        if (is_yes(answer)) {
          r.output_route = 1;
          con.clear();
          step = r.graphics_code == 2 ? Step::Heading : Step::ScreenDumpMenu;
        } else {
          r.output_route = 2;
          s.text_color();
          con.clear();
          con.locate(12, 20);
          con.line("  OUTPUT WILL BE SENT TO FILE <KRV.DAT>");
          con.pause(5000);
          step = Step::Heading;
        }
        break;
      }
      case Step::ScreenDumpMenu:
        if (!screen_dump_menu(s)) return StageId::End;
        step = Step::Heading;
        break;
      case Step::Heading:
        if (first_case && s.settings.keep_last_case) keep_last_case(s.settings.work_dir, s.settings.files());
        write_heading(s);
        step = Step::HandOver;
        break;
      case Step::HandOver: r.report_file_open = 1; return StageId::Casein;
    }
  }
}

}  // namespace korva
