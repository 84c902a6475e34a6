// korvamap: the case of a folder on a live map in the browser.  Started by
// `korva --serve [DIR] [--listen ADDRESS:PORT]`, which hands its arguments on.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/executable_path.h"
#include "runs/serve/map_server.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << "usage: korva --serve [DIR] [--listen ADDRESS:PORT]\n\n"
                   "Serves the case of DIR (default KORVA_DIR or the current folder) as a live map\n"
                   "on http://127.0.0.1:"
                << korva::serve::kDefaultPort
                << "/ (KORVA_PORT sets the port; a free\n"
                   "one is taken and printed when it is taken).  --listen serves on another address.\n"
                   "KORVA_TILES (a tile URL template) and KORVA_TILES_ATTRIBUTION add a tile layer.\n";
      return 0;
    }
  }
  const auto parsed = korva::serve::parse_serve_arguments(args, [](const char* name) { return std::getenv(name); });
  if (!parsed.error.empty()) {
    std::cerr << "korva --serve: " << parsed.error << "\n";
    return 2;
  }
  korva::serve::ServeOptions options = parsed.options;
  options.web_folder = korva::serve::find_web_folder(korva::executable_path());
  if (options.web_folder.empty()) {
    std::cerr << "korva --serve: THE MAP PAGE (share/korva/web) CANNOT BE FOUND BESIDE THE PROGRAM\n";
    return 2;
  }
  // SIGINT and SIGTERM end the server from a thread of their own.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  try {
    korva::serve::MapServer server(options);
    std::string note;
    const int port = server.bind(&note);
    if (!note.empty()) std::cout << note << "\n";
    const std::string host =
        options.address.find(':') != std::string::npos ? "[" + options.address + "]" : options.address;
    std::cout << "KORVA MAP OF " << std::filesystem::absolute(options.folder).lexically_normal().string()
              << " AT http://" << host << ":" << port << "/" << std::endl;
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stop_signals, &sig);
      server.stop();
    });
    server.run();
    // run() ended without a signal (it could not listen): wake the stopper,
    // whose sigwait takes the signal (it is blocked in every thread).
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
  } catch (const std::exception& e) {
    std::cerr << "korva --serve: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
