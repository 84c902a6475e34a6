#include "system/in_process.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "dialogues/chemical_editor/chemedit.h"
#include "session/data_file_edit.h"
#include "session/session.h"
#include "console/plain_console.h"
#include "dialogues/setup/setup_program.h"
#include "dialogues/chain/program.h"
#include "dialogues/station_editor/stnedit.h"

namespace korva::system_test {

struct Watchdog::State {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread thread;
};

Watchdog::Watchdog(std::string what, std::chrono::milliseconds bound) : state_(new State) {
  state_->thread = std::thread([s = state_, what = std::move(what), bound] {
    std::unique_lock lock(s->m);
    if (s->cv.wait_for(lock, bound, [s] { return s->done; })) return;
    std::fprintf(stderr, "\nan in-process run outlasted its bound of %lld ms: %s\n",
                 static_cast<long long>(bound.count()), what.c_str());
    std::fflush(stderr);
    std::_Exit(124);
  });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(state_->m);
    state_->done = true;
  }
  state_->cv.notify_one();
  state_->thread.join();
  delete state_;
}

namespace {

struct ScreenTooLong : std::runtime_error {
  ScreenTooLong() : std::runtime_error("the screen took more than its bound") {}
};

// The plain back-end with a bound on what it writes: a loop that shows
// lines for ever without asking ends instead of filling the memory.
class BoundedConsole : public PlainConsole {
 public:
  BoundedConsole(std::istream& in, std::ostringstream& out) : PlainConsole(in, out), text_(out) {}

 protected:
  void on_text(std::string_view s) override {
    PlainConsole::on_text(s);
    check();
  }
  void on_newline() override {
    PlainConsole::on_newline();
    check();
  }

 private:
  void check() const {
    if (text_.tellp() > static_cast<std::streamoff>(kMaxScreenBytes)) throw ScreenTooLong();
  }
  std::ostringstream& text_;
};

int run_program_body(const std::string& program, Console& console, const Settings& settings) {
  if (program == "stnedit")
    return run_data_file_program(console, "STNEDIT",
                                 "INPUT ENDED -- STNEDIT STOPPED; SD.DAT HOLDS THE LAST COMPLETED CHANGE",
                                 [&] { return run_stnedit(console, settings); });
  if (program == "chemedit")
    return run_data_file_program(console, "CHEMEDIT",
                                 "INPUT ENDED -- CHEMEDIT STOPPED; CH.DAT HOLDS THE LAST COMPLETED CHANGE",
                                 [&] { return run_chemedit(console, settings); });
  if (program == "setup")
    return run_data_file_program(console, "SETUP", "INPUT ENDED -- SETUP STOPPED; DEVICE.DAT NOT CHANGED",
                                 [&] { return run_setup(console, settings); });
  StageId first;
  if (program == "korva") {
    first = StageId::Korva;
  } else if (program == "casein") {
    first = StageId::Casein;
  } else if (program == "sourceq") {
    first = StageId::Sourceq;
  } else if (program == "stackq") {
    first = StageId::Stackq;
  } else if (program == "dispout") {
    first = StageId::Dispout;
  } else {
    throw std::invalid_argument("no program " + program + " to run in the test process");
  }
  Session session(console, settings);
  return run_stages(session, first);
}

}  // namespace

RunResult run_in_process(const Workspace& w, const std::string& program, const std::string& input,
                         const std::string& what, std::chrono::milliseconds bound) {
  Settings settings;
  settings.work_dir = w.path();
  settings.pause_ms_per_1000 = 0;
  settings.print_file = "PRINTER.TXT";
  settings.fixed_clock = w.clock();
  settings.console = ConsoleKind::Plain;
  std::istringstream in(input);
  std::ostringstream out;
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  {
    const Watchdog watchdog(program + " in " + w.path().string() + ": " + what, bound);
    BoundedConsole console(in, out);
    try {
      result.exit_status = run_program_body(program, console, settings);
    } catch (const std::exception& e) {
      // As the program's main ends it: one line, status 1.
      out << "\nKORVA STOPPED: " << e.what() << "\n";
      result.exit_status = 1;
    }
  }
  result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  result.output = out.str();
  return result;
}

RunResult run_in_process(const Workspace& w, const std::string& program, const std::vector<std::string>& answers,
                         const std::string& what, std::chrono::milliseconds bound) {
  std::string input;
  for (const auto& a : answers) input += a + "\n";
  return run_in_process(w, program, input, what, bound);
}

}  // namespace korva::system_test
