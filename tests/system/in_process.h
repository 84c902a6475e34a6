// The programs of the suite run inside the test process: the same stage
// chain, editors and plain console back-end a piped run of the real program
// gets, on the answers as its standard input would hold them, without the
// cost of starting a process.  The sweeps run this way; a few tests of each
// kind still start the real programs (system_fixture.h).
//
// A crash takes the test process with it (the test fails loudly).  A run
// that outlasts its bound cannot be stopped from outside: the watchdog ends
// the test process with the run's description and status 124.  A run that
// writes more than kMaxScreenBytes to the screen is stopped and fails.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "system/system_fixture.h"

namespace korva::system_test {

inline constexpr std::size_t kMaxScreenBytes = 64u << 20;

// Runs korva, casein, sourceq, stackq, dispout, stnedit, chemedit or setup
// in the workspace as Workspace::run_raw runs the program: the workspace's
// clock, no pauses, PRINTER.TXT, the plain console.  The exit status is the
// program's (1 for an exception that escapes the program's own handling);
// `what` names the run in the watchdog's message.
RunResult run_in_process(const Workspace& w, const std::string& program, const std::string& input,
                         const std::string& what, std::chrono::milliseconds bound = std::chrono::seconds(20));
RunResult run_in_process(const Workspace& w, const std::string& program, const std::vector<std::string>& answers,
                         const std::string& what, std::chrono::milliseconds bound = std::chrono::seconds(20));

// Ends the test process with `what` when it lives past the bound.
class Watchdog {
 public:
  Watchdog(std::string what, std::chrono::milliseconds bound);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  struct State;
  State* state_;
};

}  // namespace korva::system_test
