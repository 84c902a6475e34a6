#include "dialogues/chain/program.h"

#include <iostream>

#include "console/plain_console.h"

namespace korva {

namespace {

// The last words of a run, on a line of their own; a message may hold
// several lines separated by '\n'.
void final_message(Console& con, int colour, std::string_view message) {
  con.color(static_cast<float>(colour));
  if (con.column() > 1) con.end_line();
  for (std::size_t start = 0;;) {
    const std::size_t end = message.find('\n', start);
    con.line(message.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace

int run_stages(Session& session, StageId first) {
  int status = 0;
  try {
    run_chain(session, all_stages(), first);
  } catch (const EndOfInput&) {
    session.report.close_file();
    final_message(session.console, 15, "INPUT ENDED -- KORVA STOPPED; THE REPORT SO FAR IS KEPT");
    status = 3;
  } catch (const DataFileError& e) {
    session.report.close_file();
    final_message(session.console, 12, std::string("DATA FILE ERROR: ") + e.what());
    status = 2;
  } catch (const OutputError& e) {
    session.report.close_file();
    final_message(session.console, 12, std::string(e.what()) + "\nKORVA STOPPED; THE LINES WRITTEN BEFORE ARE KEPT");
    status = 4;
  }
  session.report.close_file();
  return status;
}

int run_program(StageId first) {
  ignore_file_size_signal();
  const Settings settings = settings_from_environment();
  std::unique_ptr<Console> console = make_console(settings);
  Session session(*console, settings);
  int status = 1;
  try {
    status = run_stages(session, first);
  } catch (const std::exception& e) {
    // Anything else still ends with a message and the console's own end
    // (a terminal gets its colours back).
    final_message(*console, 12, std::string("KORVA STOPPED: ") + e.what());
  }
  std::cout.flush();
  return status;
}

}  // namespace korva
