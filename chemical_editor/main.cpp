#include "chemical_editor/chemedit.h"
#include "platform/plain_console.h"

int main() {
  const korva::Settings settings = korva::settings_from_environment();
  std::unique_ptr<korva::Console> console = korva::make_console(settings);
  try {
    return korva::run_chemedit(*console, settings);
  } catch (const korva::EndOfInput&) {
    console->end_line();
    console->line("INPUT ENDED -- CHEMEDIT STOPPED; CH.DAT HOLDS THE LAST COMPLETED CHANGE");
    return 3;
  }
}
