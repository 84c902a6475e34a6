// A small DevTools-protocol client of headless chromium over
// --remote-debugging-pipe (fd 3 commands in, fd 4 replies and events out,
// each message JSON ended by a NUL byte), for the browser tests and the
// map benchmark.  No websocket or npm package is needed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace korva::testing {

// chromium on PATH or KORVA_CHROMIUM; empty when there is none.
std::filesystem::path find_chromium();

class Browser {
 public:
  // Starts headless chromium with a new empty profile; throws
  // std::runtime_error when it cannot.
  explicit Browser(const std::filesystem::path& chromium, int width = 1200, int height = 800);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Sends a command (to the page's session unless `browser_level`) and
  // waits for its reply; throws on an error reply or when the time is up.
  nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                      std::chrono::milliseconds timeout = std::chrono::seconds(20), bool browser_level = false);
  // Opens a page (a new target with Runtime, Log, Network and Page events
  // on) at `url` and waits for its load event.
  void open(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Evaluates a JavaScript expression in the page; gives its value.
  nlohmann::json evaluate(const std::string& expression);
  // Evaluates `expression` until it is true or the time is up.
  bool wait_until(const std::string& expression, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds every = std::chrono::milliseconds(5));
  // Reads the events that came so far (without waiting).
  void pump();
  // A PNG of the page.
  std::string screenshot_png();

  // What the page said: console errors, uncaught exceptions, failed loads
  // and CSP reports; the URLs of every request it made.
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& requests() const { return requests_; }
  // Messages of console.log and the like, for a failing test's output.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  bool read_message(nlohmann::json& out, std::chrono::steady_clock::time_point until);
  void handle_event(const nlohmann::json& m);
  void send(const nlohmann::json& m);

  pid_t pid_ = -1;
  int to_browser_ = -1;
  int from_browser_ = -1;
  std::filesystem::path profile_;
  std::string pending_;
  int next_id_ = 1;
  std::string session_;
  std::string target_;
  std::vector<std::string> errors_;
  std::vector<std::string> requests_;
  std::vector<std::string> messages_;
  bool loaded_ = false;
};

std::string base64_decode(const std::string& text);

}  // namespace korva::testing
