#include "runs/serve/devtools.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

namespace korva::testing {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path find_chromium() {
  if (const char* c = std::getenv("KORVA_CHROMIUM"); c && *c) return c;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path p = fs::path(dir.empty() ? "." : dir) / name;
      if (access(p.c_str(), X_OK) == 0) return p;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

Browser::Browser(const fs::path& chromium, int width, int height) {
  std::random_device rd;
  profile_ = fs::temp_directory_path() / ("korva-chromium-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(profile_);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> args = {chromium.string(),
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-extensions",
                                   "--disable-dev-shm-usage",
                                   "--remote-debugging-pipe",
                                   "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                                   "--user-data-dir=" + profile_.string()};
  // The sandbox cannot start as root; every other user keeps it.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("about:blank");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // fd 3: commands to the browser; fd 4: its replies.
    // Moved out of the way first: the pipes may already sit on 3 or 4.
    const int commands = fcntl(in[0], F_DUPFD, 10);
    const int replies = fcntl(out[1], F_DUPFD, 10);
    dup2(commands, 3);
    dup2(replies, 4);
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      if (!std::getenv("KORVA_CHROMIUM_LOG")) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  to_browser_ = in[1];
  from_browser_ = out[0];
  call("Browser.getVersion", json::object(), std::chrono::seconds(30), true);
}

Browser::~Browser() {
  if (to_browser_ >= 0) {
    try {
      send({{"id", next_id_++}, {"method", "Browser.close"}});
    } catch (...) {
    }
    close(to_browser_);
  }
  if (pid_ > 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (from_browser_ >= 0) close(from_browser_);
  std::error_code ec;
  fs::remove_all(profile_, ec);
}

void Browser::send(const json& m) {
  std::string text = m.dump();
  text.push_back('\0');
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = write(to_browser_, text.data() + at, text.size() - at);
    if (n <= 0) throw std::runtime_error("the browser's pipe is closed");
    at += static_cast<std::size_t>(n);
  }
}

bool Browser::read_message(json& out, std::chrono::steady_clock::time_point until) {
  for (;;) {
    if (const auto nul = pending_.find('\0'); nul != std::string::npos) {
      out = json::parse(pending_.substr(0, nul));
      pending_.erase(0, nul + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd p{from_browser_, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r == 0) return false;
    if (r < 0) continue;
    char buf[65536];
    const ssize_t n = read(from_browser_, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("the browser ended");
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

void Browser::handle_event(const json& m) {
  // Only the open page's events count; a page closed before may still
  // report its last moments.
  if (m.value("sessionId", "") != session_) return;
  const std::string method = m.value("method", "");
  const json& p = m.contains("params") ? m["params"] : json::object();
  if (method == "Runtime.consoleAPICalled") {
    std::string text;
    for (const json& a : p.value("args", json::array())) text += a.value("value", json("")).dump() + " ";
    if (p.value("type", "") == "error" || p.value("type", "") == "assert") errors_.push_back("console: " + text);
    else messages_.push_back(text);
  } else if (method == "Runtime.exceptionThrown") {
    errors_.push_back("exception: " + p["exceptionDetails"].dump());
  } else if (method == "Log.entryAdded") {
    const json& e = p["entry"];
    if (e.value("level", "") == "error") errors_.push_back("log: " + e.value("text", "") + " " + e.value("url", ""));
  } else if (method == "Network.requestWillBeSent") {
    requests_.push_back(p["request"].value("url", ""));
  } else if (method == "Network.loadingFailed") {
    // An event stream closed by the page going away is no fault.
    if (!p.value("canceled", false)) errors_.push_back("load failed: " + p.value("errorText", ""));
  } else if (method == "Page.javascriptDialogOpening") {
    errors_.push_back("dialog: " + p.value("message", ""));
  } else if (method == "Page.loadEventFired") {
    loaded_ = true;
  }
}

json Browser::call(const std::string& method, const json& params, std::chrono::milliseconds timeout,
                   bool browser_level) {
  const int id = next_id_++;
  json m = {{"id", id}, {"method", method}, {"params", params}};
  if (!browser_level && !session_.empty()) m["sessionId"] = session_;
  send(m);
  const auto until = std::chrono::steady_clock::now() + timeout;
  json reply;
  while (read_message(reply, until)) {
    if (reply.contains("id") && reply["id"] == id) {
      if (reply.contains("error")) throw std::runtime_error(method + ": " + reply["error"].dump());
      return reply.value("result", json::object());
    }
    handle_event(reply);
  }
  throw std::runtime_error(method + ": no reply in time");
}

void Browser::pump() {
  json m;
  while (read_message(m, std::chrono::steady_clock::now())) handle_event(m);
}

void Browser::open(const std::string& url, std::chrono::milliseconds timeout) {
  if (!target_.empty()) {
    call("Target.closeTarget", {{"targetId", target_}}, timeout, true);
    session_.clear();
  }
  const json target = call("Target.createTarget", {{"url", "about:blank"}}, timeout, true);
  target_ = target["targetId"];
  const json attached =
      call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}}, timeout, true);
  session_ = attached["sessionId"];
  for (const char* domain : {"Runtime.enable", "Log.enable", "Network.enable", "Page.enable"}) call(domain);
  loaded_ = false;
  errors_.clear();
  requests_.clear();
  messages_.clear();
  call("Page.navigate", {{"url", url}}, timeout);
  const auto until = std::chrono::steady_clock::now() + timeout;
  json m;
  while (!loaded_ && read_message(m, until)) handle_event(m);
  if (!loaded_) throw std::runtime_error("the page did not load: " + url);
}

json Browser::evaluate(const std::string& expression) {
  const json r = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
  if (r.contains("exceptionDetails")) throw std::runtime_error("evaluate: " + r["exceptionDetails"].dump());
  return r["result"].value("value", json());
}

bool Browser::wait_until(const std::string& expression, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds every) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (evaluate(expression) == json(true)) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(every);
  }
}

std::string Browser::screenshot_png() {
  const json r = call("Page.captureScreenshot", {{"format", "png"}});
  return base64_decode(r.value("data", ""));
}

std::string base64_decode(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  int bits = 0, acc = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  return out;
}

}  // namespace korva::testing
