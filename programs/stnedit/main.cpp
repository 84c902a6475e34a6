#include "session/data_file_edit.h"
#include "console/plain_console.h"
#include "programs/start/command_line.h"
#include "dialogues/station_editor/stnedit.h"

int main(int argc, char** argv) {
  if (const auto status = korva::answer_common_options("stnedit", argc, argv)) return *status;
  const korva::Settings settings = korva::settings_from_environment();
  std::unique_ptr<korva::Console> console = korva::make_console(settings);
  return korva::run_data_file_program(*console, "STNEDIT",
                                      "INPUT ENDED -- STNEDIT STOPPED; SD.DAT HOLDS THE LAST COMPLETED CHANGE",
                                      [&] { return korva::run_stnedit(*console, settings); });
}
