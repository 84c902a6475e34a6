#include "session/data_file_edit.h"
#include "console/plain_console.h"
#include "dialogues/setup/setup_program.h"
#include "programs/start/command_line.h"

int main(int argc, char** argv) {
  if (const auto status = korva::answer_common_options("setup", argc, argv)) return *status;
  const korva::Settings settings = korva::settings_from_environment();
  std::unique_ptr<korva::Console> console = korva::make_console(settings);
  return korva::run_data_file_program(*console, "SETUP", "INPUT ENDED -- SETUP STOPPED; DEVICE.DAT NOT CHANGED",
                                      [&] { return korva::run_setup(*console, settings); });
}
