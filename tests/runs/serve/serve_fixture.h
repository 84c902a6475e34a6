// The map server of a scratch folder, run in the test's own process on a
// free port of 127.0.0.1, with raw-socket HTTP helpers and the case files
// made by the real korva.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "runs/serve/map_server.h"
#include "support/test_support.h"

namespace korva::testing {

class ServedFolder {
 public:
  explicit ServedFolder(serve::ServeOptions options = {});
  ~ServedFolder();
  const ScratchDir& dir() const { return dir_; }
  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  serve::MapServer& server() { return *server_; }
  // Starts the server on the folder (call after writing what it should
  // find at start, or not at all for an empty folder).
  void start();

 private:
  ScratchDir dir_;
  serve::ServeOptions options_;
  std::unique_ptr<serve::MapServer> server_;
  std::thread thread_;
  int port_ = 0;
};

// The page's files as the build tree has them.
std::filesystem::path built_web_folder();

struct HttpReply {
  int status = 0;  // 0: no reply (refused, closed or timed out)
  std::string head;
  std::string body;
  std::string header(const std::string& name) const;
};

// Sends `request` as it stands and reads the reply until the connection
// closes, the body is whole (Content-Length) or the time is up.
HttpReply http_raw(int port, const std::string& request, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                   const std::string& address = "127.0.0.1");
HttpReply http_get(int port, const std::string& target, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// A connection to address:port; -1 when refused.
int connect_to(const std::string& address, int port);

// Runs the built korva on a case file in `folder` (data files copied in);
// throws when it fails.
void run_case(const std::filesystem::path& folder, const std::string& case_json);
// The shipped example case of that name (data/examples/NAME.json).
std::string example_case(const std::string& name);

}  // namespace korva::testing
