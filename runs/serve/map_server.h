// The case on a live map: an HTTP server (cpp-httplib) of a fixed table of
// routes (the page, its script and style, Leaflet, the case's HAZARD.GEOJSON
// and RESULTS.JSON, and an event stream of the case as it changes).  No
// part of a URL is ever made into a file path: the page's files are read
// into memory at start, the case's files are read whole by the folder
// watch after each replacement.
#pragma once

#include <atomic>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "runs/serve/case_feed.h"
#include "runs/serve/serve_options.h"

namespace httplib {
class Server;
}

namespace korva::serve {

class ServeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The files of the page, by route, as the server sends them.
struct WebFile {
  const char* route;
  const char* file;  // in the web folder
  const char* content_type;
};
extern const WebFile kWebFiles[5];

// The web folder beside a program: share/korva/web of the build tree or of
// the install prefix; empty when there is none.
std::filesystem::path find_web_folder(const std::filesystem::path& program);

// Whether a request's Host header names the server: on a loopback address
// only 127.0.0.1, localhost and [::1] (with any port); on another address
// any name.
bool host_allowed(const std::string& host, const std::string& address);

// The Content-Security-Policy of every response: the server's own scripts,
// styles, data and images, and the tile server's images when one is set.
std::string content_security_policy(const std::string& tiles);

class MapServer {
 public:
  // Reads the page's files and the case's files and starts watching the
  // folder.  Throws ServeError naming what is missing.
  explicit MapServer(ServeOptions options);
  ~MapServer();
  MapServer(const MapServer&) = delete;
  MapServer& operator=(const MapServer&) = delete;

  // Binds the address; gives the port.  `note` tells when a taken port gave
  // way to a free one.  Throws ServeError when it cannot bind.
  int bind(std::string* note = nullptr);
  // Serves until stop(); call after bind().  Gives at once when stop()
  // came first.
  void run();
  // Ends run() (from any thread, also before run() has begun) and every
  // event stream.
  void stop();

  const CaseFeed& feed() const { return feed_; }
  // Open event streams.
  int streams() const { return streams_; }

 private:
  void reload(const std::set<std::string>& names);
  void add_routes();

  ServeOptions options_;
  std::map<std::string, std::pair<std::string, std::string>> files_;  // route -> type, body
  std::string config_json_;
  std::string policy_;
  CaseFeed feed_;
  std::atomic<int> streams_{0};
  std::mutex run_mutex_;
  bool run_called_ = false;
  bool stop_requested_ = false;
  std::atomic<bool> run_ended_{false};
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<class FolderWatch> watch_;
};

}  // namespace korva::serve
