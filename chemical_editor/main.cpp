/*
 * Runs the chemical editor from the command line: common options are answered first, then settings
 * and console are made, and end of input or a failed output becomes a message and an exit status.
 */
#include "chemical_editor/chemedit.h"
#include "platform/plain_console.h"
#include "platform/printer.h"
#include "start/command_line.h"

int main(int argc, char** argv) {
  if (const auto status = korva::answer_common_options("chemedit", argc, argv)) return *status;
  const korva::Settings settings = korva::settings_from_environment();
  std::unique_ptr<korva::Console> console = korva::make_console(settings);
  try {
    return korva::run_chemedit(*console, settings);
  } catch (const korva::EndOfInput&) {
    // The cursor may still stand behind a prompt.
    console->end_line();
    console->line("INPUT ENDED -- CHEMEDIT STOPPED; CH.DAT HOLDS THE LAST COMPLETED CHANGE");
    return 3;
  } catch (const korva::OutputError& e) {
    // The printer cannot be written: the listing would be incomplete.
    console->end_line();
    console->line(e.what());
    return 4;
  }
}
