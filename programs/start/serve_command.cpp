#include "programs/start/serve_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "platform/executable_path.h"

namespace korva {

int serve_command(const CommandLine& line) {
  namespace fs = std::filesystem;
  const fs::path here = executable_path().parent_path();
  fs::path server;
  for (const fs::path& candidate : {here / "korvamap", here.parent_path() / "libexec" / "korva" / "korvamap"}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) {
      server = candidate;
      break;
    }
  }
  if (server.empty()) {
    std::cerr << "korva: the map server (korvamap) is not installed beside korva; it is built when\n"
                 "cpp-httplib is found (Debian: libcpp-httplib-dev libjs-leaflet)\n";
    return 1;
  }
  std::vector<std::string> args = {server.string()};
  if (!line.serve_dir.empty()) args.push_back(line.serve_dir);
  if (!line.listen.empty()) {
    args.push_back("--listen");
    args.push_back(line.listen);
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(server.c_str(), argv.data());
  std::cerr << "korva: " << server.string() << " cannot be started: " << std::strerror(errno) << "\n";
  return 1;
}

}  // namespace korva
