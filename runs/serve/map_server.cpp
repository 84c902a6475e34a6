#include "runs/serve/map_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <httplib.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "runs/serve/folder_watch.h"

namespace korva::serve {

namespace {

constexpr const char* kHazardFile = "HAZARD.GEOJSON";
constexpr const char* kResultsFile = "RESULTS.JSON";
// Worker threads: each open page holds one for its event stream.
constexpr std::size_t kThreads = 96;
constexpr int kMaxStreams = 64;
// A stream that has nothing to say sends a comment this often, so a page
// sees a dead server and a proxy keeps the stream open.
constexpr std::chrono::seconds kKeepAlive{15};

std::string run_id() {
  std::random_device rd;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
  return buf;
}

std::optional<std::string> read_whole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, with
// which a second server would share a port that is taken instead of
// being refused it.
void socket_options(int sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// A Content-Length other than none or 0 (a malformed one included).
bool has_body(const std::string& length) {
  return !length.empty() && length.find_first_not_of('0') != std::string::npos;
}

// The library listens with a backlog of 5, so a burst of connections
// beyond it waits for the client's SYN to be sent again (a second and
// more).  Listening again on the same socket only widens the queue.
void widen_backlog(int port) {
  const int limit = static_cast<int>(sysconf(_SC_OPEN_MAX));
  for (int fd = 3; fd < limit && fd < 65536; ++fd) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) continue;
    int bound = -1;
    if (a.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    if (a.ss_family == AF_INET6) bound = ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
    if (bound == port) {
      listen(fd, SOMAXCONN);
      return;
    }
  }
}

bool is_loopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "localhost";
}

}  // namespace

bool host_allowed(const std::string& host, const std::string& address) {
  // Served on a network address, the names it is reached by are the site's.
  if (!is_loopback(address)) return true;
  if (host.empty()) return true;  // no Host header: not a browser's request
  std::string name = host;
  if (name.front() == '[') {
    const auto close = name.find(']');
    if (close == std::string::npos) return false;
    name = name.substr(1, close - 1);
  } else if (const auto colon = name.rfind(':'); colon != std::string::npos) {
    name = name.substr(0, colon);
  }
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return is_loopback(name);
}

const WebFile kWebFiles[5] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/korva-map.js", "korva-map.js", "text/javascript; charset=utf-8"},
    {"/korva-map.css", "korva-map.css", "text/css; charset=utf-8"},
    {"/leaflet/leaflet.js", "leaflet/leaflet.js", "text/javascript; charset=utf-8"},
    {"/leaflet/leaflet.css", "leaflet/leaflet.css", "text/css; charset=utf-8"},
};

std::filesystem::path find_web_folder(const std::filesystem::path& program) {
  namespace fs = std::filesystem;
  const fs::path dir = program.parent_path();
  // The build tree keeps it beside the programs; an install has the
  // server in libexec/korva/ and the page in share/korva/web/.
  for (const fs::path& candidate :
       {dir / "share" / "korva" / "web", dir.parent_path().parent_path() / "share" / "korva" / "web",
        dir.parent_path() / "share" / "korva" / "web"}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate / "index.html", ec)) return candidate;
  }
  return {};
}

std::string content_security_policy(const std::string& tiles) {
  std::string img = "img-src 'self' data:";
  if (const auto origin = tile_origin(tiles)) img += " " + *origin;
  return "default-src 'none'; script-src 'self'; style-src 'self'; " + img +
         "; connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

MapServer::MapServer(ServeOptions options)
    : options_(std::move(options)), policy_(content_security_policy(options_.tiles)), feed_(run_id()) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(options_.folder, ec)) throw ServeError(options_.folder.string() + " IS NOT A FOLDER");
  for (const WebFile& f : kWebFiles) {
    const auto body = read_whole(options_.web_folder / f.file);
    if (!body)
      throw ServeError("THE PAGE FILE " + std::string(f.file) + " CANNOT BE READ IN " + options_.web_folder.string());
    files_[f.route] = {f.content_type, *body};
  }
  config_json_ = nlohmann::json{{"tiles", options_.tiles}, {"tiles_attribution", options_.tiles_attribution}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Watch first, then read: a replacement in between is seen by the watch.
  watch_ = std::make_unique<FolderWatch>(options_.folder, std::set<std::string>{kHazardFile, kResultsFile},
                                         [this](const std::set<std::string>& names) { reload(names); });
  reload({kHazardFile, kResultsFile});
  server_ = std::make_unique<httplib::Server>();
  add_routes();
}

MapServer::~MapServer() {
  stop();
  watch_.reset();
}

void MapServer::reload(const std::set<std::string>& names) {
  // A file that is gone counts as empty (a new case has not written it
  // yet); a file that is there but not whole JSON (written in place by
  // another program) is taken at its next change.
  auto take = [&](const char* name) -> std::optional<std::string> {
    if (!names.count(name)) return std::nullopt;
    const std::filesystem::path file = options_.folder / name;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::string();
    return read_json_file(file);
  };
  feed_.update(take(kHazardFile), take(kResultsFile));
}

void MapServer::add_routes() {
  httplib::Server& s = *server_;
  s.set_socket_options(socket_options);
  s.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  s.set_keep_alive_timeout(3);
  s.set_payload_max_length(0);
  s.set_default_headers({{"Content-Security-Policy", policy_},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Referrer-Policy", "no-referrer"},
                         {"X-Frame-Options", "DENY"},
                         {"Cross-Origin-Resource-Policy", "same-origin"}});
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
  });
  // Every request is answered here, from the fixed table, before the
  // library's own routing: nothing else is served.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    using R = httplib::Server::HandlerResponse;
    const bool head = req.method == "HEAD";
    if (req.method != "GET" && !head) {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_header("Connection", "close");
      res.set_content("405\n", "text/plain; charset=utf-8");
      return R::Handled;
    }
    // On loopback only a page of this machine's own names is answered, so a
    // page elsewhere whose name was made to point here (DNS rebinding)
    // cannot read the case.
    if (!host_allowed(req.get_header_value("Host"), options_.address)) {
      res.status = 403;
      res.set_header("Connection", "close");
      res.set_content("403\n", "text/plain; charset=utf-8");
      return R::Handled;
    }
    // A GET carries no body; one that says it does is refused unread.
    if (req.has_header("Transfer-Encoding") || has_body(req.get_header_value("Content-Length"))) {
      res.status = 413;
      res.set_header("Connection", "close");
      res.set_content("413\n", "text/plain; charset=utf-8");
      return R::Handled;
    }
    if (const auto f = files_.find(req.path); f != files_.end()) {
      res.set_header("Cache-Control", "no-cache");
      res.set_content(f->second.second, f->second.first.c_str());
      return R::Handled;
    }
    if (req.path == "/config.json") {
      res.set_header("Cache-Control", "no-store");
      res.set_content(config_json_, "application/json");
      return R::Handled;
    }
    if (req.path == "/HAZARD.GEOJSON" || req.path == "/RESULTS.JSON") {
      const auto state = feed_.current();
      const std::string& body = req.path == "/RESULTS.JSON" ? state->results : state->hazard;
      res.set_header("Cache-Control", "no-store");
      if (body.empty()) {
        res.status = 404;
        res.set_content("404\n", "text/plain; charset=utf-8");
      } else {
        res.set_content(body, req.path == "/RESULTS.JSON" ? "application/json" : "application/geo+json");
      }
      return R::Handled;
    }
    if (req.path == "/events") {
      res.set_header("Cache-Control", "no-store");
      if (head) {
        res.set_content("", "text/event-stream");
        return R::Handled;
      }
      if (streams_.fetch_add(1) >= kMaxStreams) {
        streams_.fetch_sub(1);
        res.status = 503;
        res.set_header("Retry-After", "5");
        res.set_content("503\n", "text/plain; charset=utf-8");
        return R::Handled;
      }
      // A page that comes back with the id of the state it has gets only
      // what is newer; any other (or none) gets the whole case at once.
      const auto now = feed_.current();
      const bool has_current = req.get_header_value("Last-Event-ID") == now->event_id;
      auto sent = std::make_shared<std::uint64_t>(has_current ? now->version : ~std::uint64_t{0});
      auto first = std::make_shared<bool>(true);
      res.set_chunked_content_provider(
          "text/event-stream",
          [this, sent, first](std::size_t, httplib::DataSink& sink) {
            if (*first) {
              *first = false;
              static constexpr char kRetry[] = "retry: 500\n\n";
              if (!sink.write(kRetry, sizeof kRetry - 1)) return false;
            }
            auto state = feed_.current();
            if (state->version == *sent) state = feed_.wait_for_change(*sent, kKeepAlive);
            if (feed_.is_shut_down()) {
              sink.done();
              return true;
            }
            if (state->version != *sent) {
              *sent = state->version;
              return sink.write(state->event_text.data(), state->event_text.size());
            }
            static constexpr char kComment[] = ":\n\n";
            return sink.write(kComment, sizeof kComment - 1);
          },
          [this](bool) { streams_.fetch_sub(1); });
      return R::Handled;
    }
    res.status = 404;
    res.set_content("404\n", "text/plain; charset=utf-8");
    return R::Handled;
  });
}

int MapServer::bind(std::string* note) {
  httplib::Server& s = *server_;
  if (options_.port != 0 && s.bind_to_port(options_.address, options_.port)) {
    widen_backlog(options_.port);
    return options_.port;
  }
  if (options_.port != 0 && !options_.free_port_when_taken)
    throw ServeError(options_.address + ":" + std::to_string(options_.port) +
                     " CANNOT BE USED (TAKEN OR NOT AN ADDRESS OF THIS MACHINE)");
  const int port = s.bind_to_any_port(options_.address);
  if (port <= 0) throw ServeError(options_.address + " CANNOT BE LISTENED ON");
  widen_backlog(port);
  if (note && options_.port != 0)
    *note = "PORT " + std::to_string(options_.port) + " IS TAKEN; USING PORT " + std::to_string(port);
  return port;
}

void MapServer::run() {
  {
    std::lock_guard lock(run_mutex_);
    if (stop_requested_) return;
    run_called_ = true;
  }
  server_->listen_after_bind();
  run_ended_ = true;
}

void MapServer::stop() {
  feed_.shut_down();
  if (!server_) return;
  {
    std::lock_guard lock(run_mutex_);
    stop_requested_ = true;
    if (!run_called_) return;  // run() will not listen now
  }
  // run() may not be listening yet: the library's stop() does nothing
  // before it is, so wait for it, stop it once, and wait for its end.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool stopped = false;
  while (!run_ended_ && std::chrono::steady_clock::now() < until) {
    if (!stopped && server_->is_running()) {
      server_->stop();
      stopped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace korva::serve
