#include "dialogues/setup/setup_program.h"

#include <string>

#include "session/data_file_edit.h"
#include "model/files/device_file.h"

namespace korva {

namespace {
enum class Step { Screen, Adapter, Monitor, Write };

// Each question is asked again at its place; a refused answer would stay
// beside the new prompt.
void blank_row(Console& con, int row) {
  con.locate(row, 1);
  con.text(std::string(79, ' '));
}
}  // namespace

int run_setup(Console& con, const Settings& settings) {
  DeviceSettings device;
  for (Step step = Step::Screen;;) {
    switch (step) {
      case Step::Screen:
        con.clear();
        con.color(15);
        con.background(1);
        con.clear();
        con.locate(2, 33);
        con.line("K O R V A");
        con.locate(4, 18);
        con.line("BRENIC TOXIC CHEMICAL DISPERSION MODEL");
        con.locate(6, 26);
        con.line("SET UP FOR GRAPHICS PROGRAM");
        con.locate(9, 13);
        con.line("Enter code for graphics card/monitor type.");
        step = Step::Adapter;
        break;
      case Step::Adapter: {
        con.locate(11, 14);
        const std::string a = con.ask_text("setup.graphics", "E = EGA/VGA   C = CGA    N = No graphics   ", true);
        if (a == "E" || a == "e") {
          device.graphics_code = 1;
        } else if (a == "C" || a == "c") {
          device.graphics_code = 0;
        } else if (a == "N" || a == "n") {
          device.graphics_code = 2;
        } else {
          con.beep();
          blank_row(con, 11);  // the refused answer, before the prompt again
          break;
        }
        con.locate(14, 13);
        con.line("Enter code for monitor type.");
        step = Step::Monitor;
        break;
      }
      case Step::Monitor: {
        con.locate(16, 25);
        const std::string m = con.ask_text("setup.monitor", "C = COLOR     M = MONOCHROME    ", true);
        if (m == "C" || m == "c") {
          device.monitor_code = 1;
          step = Step::Write;
        } else if (m == "M" || m == "m") {
          device.monitor_code = 0;
          step = Step::Write;
        } else {
          con.beep();
          blank_row(con, 16);
          con.locate(14, 13);
          con.line("Enter code for monitor type.");
        }
        break;
      }
      case Step::Write: {
        // The new file goes whole into a work file first, so a failed write
        // leaves the earlier DEVICE.DAT as it was; it ends the program with
        // a message and the write-failure status (run_data_file_program).
        DataFileEdit edit(settings.file("DEVICE.DAT"), settings.files());
        try {
          edit.replace(device_file_line(device));
        } catch (...) {
          con.color(12);  // the message that ends the program is a warning
          throw;
        }
        return 0;
      }
    }
  }
}

}  // namespace korva
