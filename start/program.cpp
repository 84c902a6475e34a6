#include "start/program.h"

#include <iostream>

#include "platform/plain_console.h"

namespace korva {

int run_stages(Session& session, StageId first) {
  try {
    run_chain(session, all_stages(), first);
  } catch (const EndOfInput&) {
    session.report.close_file();
    session.console.color(15);
    session.console.end_line();
    session.console.line("INPUT ENDED -- KORVA STOPPED; THE REPORT SO FAR IS KEPT");
    return 3;
  } catch (const DataFileError& e) {
    session.report.close_file();
    session.console.color(12);
    session.console.end_line();
    session.console.line(std::string("DATA FILE ERROR: ") + e.what());
    return 2;
  }
  session.report.close_file();
  return 0;
}

int run_program(StageId first) {
  const Settings settings = settings_from_environment();
  std::unique_ptr<Console> console = make_console(settings);
  Session session(*console, settings);
  const int status = run_stages(session, first);
  std::cout.flush();
  return status;
}

}  // namespace korva
