// The map server over real sockets: the fixed table of routes, what it
// refuses, many and slow clients, the address it binds, and the event
// stream of the case as its files are replaced.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>

#include "runs/serve/serve_fixture.h"

namespace korva::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// One computation's files, made once by the real korva.
struct CaseFiles {
  std::string hazard;
  std::string results;
};
const CaseFiles& typical_case() {
  static const CaseFiles files = [] {
    ScratchDir d;
    run_case(d.path(), example_case("continuous_liquid_spill"));
    return CaseFiles{d.read("HAZARD.GEOJSON"), d.read("RESULTS.JSON")};
  }();
  return files;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    served.dir().copy_shipped("SD.DAT");
    served.dir().write("HAZARD.GEOJSON", typical_case().hazard);
    served.dir().write("RESULTS.JSON", typical_case().results);
    served.start();
  }
  ServedFolder served;
};

TEST_F(ServerTest, ServesTheFixedTableWithItsPolicy) {
  const struct {
    const char* path;
    const char* type;
  } routes[] = {{"/", "text/html"},
                {"/korva-map.js", "text/javascript"},
                {"/korva-map.css", "text/css"},
                {"/leaflet/leaflet.js", "text/javascript"},
                {"/leaflet/leaflet.css", "text/css"},
                {"/config.json", "application/json"},
                {"/HAZARD.GEOJSON", "application/geo+json"},
                {"/RESULTS.JSON", "application/json"}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.path);
    const HttpReply reply = http_get(served.port(), r.path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Content-Type").rfind(r.type, 0), 0u) << reply.header("Content-Type");
    EXPECT_NE(reply.header("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
    EXPECT_FALSE(reply.body.empty());
  }
  EXPECT_EQ(http_get(served.port(), "/HAZARD.GEOJSON").body, typical_case().hazard);
  EXPECT_EQ(http_get(served.port(), "/RESULTS.JSON").body, typical_case().results);
  EXPECT_EQ(http_get(served.port(), "/leaflet/leaflet.js").body,
            read_file(built_web_folder() / "leaflet" / "leaflet.js"));
  const json config = json::parse(http_get(served.port(), "/config.json").body);
  EXPECT_EQ(config["tiles"], "");
}

TEST_F(ServerTest, NoOtherPathIsServed) {
  const std::string sd = served.dir().read("SD.DAT");
  for (const char* target : {"/../SD.DAT", "/%2e%2e/SD.DAT", "/%2e%2e%2fSD.DAT", "/..%2fSD.DAT", "/SD.DAT", "//SD.DAT",
                             "/leaflet/../../SD.DAT", "/leaflet/%2e%2e/%2e%2e/SD.DAT", "/etc/passwd", "//etc/passwd",
                             "http://127.0.0.1/SD.DAT", "/index.html", "/leaflet/", "/leaflet/images/layers.png",
                             "/HAZARD.GEOJSON/../SD.DAT", "/HAZARD.KML", "/korva-map.js%00.html", "/unknown"}) {
    SCOPED_TRACE(target);
    const HttpReply reply = http_get(served.port(), target);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body.find("VALLEY"), std::string::npos);
    EXPECT_EQ(reply.body.find(sd.substr(0, 40)), std::string::npos);
  }
}

TEST_F(ServerTest, OnlyGetAndHead) {
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE"}) {
    SCOPED_TRACE(method);
    const HttpReply reply = http_raw(served.port(), std::string(method) +
                                                        " / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
                                                        "Connection: close\r\n\r\nhello");
    EXPECT_EQ(reply.status, 405);
    EXPECT_EQ(reply.header("Allow"), "GET, HEAD");
  }
  const HttpReply head =
      http_raw(served.port(), "HEAD /RESULTS.JSON HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Length"), std::to_string(typical_case().results.size()));
  EXPECT_TRUE(head.body.empty());
}

TEST_F(ServerTest, OversizedRequestsAreRefused) {
  const auto started = std::chrono::steady_clock::now();
  // A body is never read: refused at once, not after 10 MB.
  const HttpReply body =
      http_raw(served.port(),
               "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10000000\r\nConnection: close\r\n\r\n", 5s);
  EXPECT_EQ(body.status, 413);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  const HttpReply chunked =
      http_raw(served.port(),
               "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n", 5s);
  EXPECT_EQ(chunked.status, 413);
  const HttpReply uri = http_get(served.port(), "/" + std::string(20000, 'a'), 5s);
  EXPECT_GE(uri.status, 400);
  EXPECT_LT(uri.status, 500);
  const HttpReply header = http_raw(served.port(),
                                    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + std::string(20000, 'b') +
                                        "\r\nConnection: close\r\n\r\n",
                                    5s);
  EXPECT_NE(header.status, 200);
  // The server is still there for the next one.
  EXPECT_EQ(http_get(served.port(), "/").status, 200);
}

TEST_F(ServerTest, TwoHundredConcurrentClients) {
  const std::string expected = read_file(built_web_folder() / "korva-map.js");
  std::atomic<int> whole{0};
  std::vector<std::thread> clients;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i)
    clients.emplace_back([&] {
      const HttpReply r = http_get(served.port(), "/korva-map.js", 30s);
      if (r.status == 200 && r.body == expected) ++whole;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(whole, 200);
  // A burst of connections is taken at once, not after the clients send
  // their SYN again (a backlog of 5 made this take 7 to 14 s).
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(ServerTest, ClientsThatNeverReadHoldUpNoOne) {
  // Each asks for Leaflet forty times over and reads nothing: the server's
  // writes to them block, with their socket buffers full.
  std::string pipelined;
  for (int i = 0; i < 40; ++i) pipelined += "GET /leaflet/leaflet.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<int> stuck;
  for (int i = 0; i < 12; ++i) {
    const int fd = connect_to("127.0.0.1", served.port());
    ASSERT_GE(fd, 0);
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ASSERT_EQ(send(fd, pipelined.data(), pipelined.size(), MSG_NOSIGNAL), static_cast<ssize_t>(pipelined.size()));
    stuck.push_back(fd);
  }
  // And event streams that are never read.
  for (int i = 0; i < 4; ++i) {
    const int fd = connect_to("127.0.0.1", served.port());
    const std::string get = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
    stuck.push_back(fd);
  }
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 20; ++i) {
    const auto started = std::chrono::steady_clock::now();
    const HttpReply r = http_get(served.port(), "/RESULTS.JSON", 5s);
    EXPECT_EQ(r.status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  }
  for (int fd : stuck) close(fd);
}

TEST(ServerAddress, BindsLoopbackOnlyUnlessTold) {
  {
    ServedFolder served;
    served.start();
    EXPECT_EQ(http_get(served.port(), "/").status, 200);
    // 127.0.0.2 is this machine too, but not the address bound.
    EXPECT_LT(connect_to("127.0.0.2", served.port()), 0);
  }
  serve::ServeOptions any;
  any.address = "0.0.0.0";
  ServedFolder served(any);
  served.start();
  const int fd = connect_to("127.0.0.2", served.port());
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
}

// A page elsewhere whose name was made to resolve to 127.0.0.1 sends its own
// name as Host: on loopback only the machine's own names are answered.
TEST(ServerAddress, OnLoopbackOnlyTheMachinesOwnNamesAreAnswered) {
  ServedFolder served;
  served.start();
  auto status_for = [&](const std::string& host) {
    return http_raw(served.port(), "GET /RESULTS.JSON HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n")
        .status;
  };
  const std::string port = std::to_string(served.port());
  for (const std::string& host :
       std::vector<std::string>{"127.0.0.1:" + port, "localhost:" + port, "LOCALHOST", "[::1]:" + port})
    EXPECT_NE(status_for(host), 403) << host;
  for (const std::string& host :
       std::vector<std::string>{"attacker.example:" + port, "attacker.example", "127.0.0.1.attacker.example", "[::1"})
    EXPECT_EQ(status_for(host), 403) << host;
  // Served on a network address, any name the site gives it is answered.
  EXPECT_TRUE(serve::host_allowed("korva.site.example:8470", "0.0.0.0"));
  EXPECT_FALSE(serve::host_allowed("korva.site.example:8470", "127.0.0.1"));
}

TEST(ServerAddress, ASecondServerDoesNotShareATakenPort) {
  ServedFolder first;
  first.start();
  ScratchDir dir;
  serve::ServeOptions options;
  options.folder = dir.path();
  options.web_folder = built_web_folder();
  options.port = first.port();
  options.free_port_when_taken = false;  // as with --listen
  serve::MapServer told(options);
  EXPECT_THROW(told.bind(), serve::ServeError);
  options.free_port_when_taken = true;
  serve::MapServer other(options);
  std::string note;
  const int port = other.bind(&note);
  EXPECT_NE(port, first.port());
  EXPECT_EQ(note, "PORT " + std::to_string(first.port()) + " IS TAKEN; USING PORT " + std::to_string(port));
}

TEST(ServerAddress, AStopThatComesBeforeTheServerListensEndsIt) {
  // Stopped at once after its thread starts, again and again: each run()
  // must end, whether the stop came before it began listening or after.
  ScratchDir dir;
  serve::ServeOptions options;
  options.folder = dir.path();
  options.web_folder = built_web_folder();
  options.port = 0;
  for (int i = 0; i < 40; ++i) {
    serve::MapServer server(options);
    server.bind();
    std::promise<void> ended;
    auto done = ended.get_future();
    std::thread t([&] {
      server.run();
      ended.set_value();
    });
    if (i % 2) std::this_thread::sleep_for(std::chrono::microseconds(200 * i));
    server.stop();
    if (done.wait_for(10s) != std::future_status::ready) {
      ADD_FAILURE() << "run() did not end after stop(), round " << i;
      std::_Exit(1);  // the thread cannot be joined: end here rather than hang
    }
    t.join();
  }
}

// Reads the events of one raw connection to /events.
class EventReader {
 public:
  EventReader(int port, const std::string& last_event_id = "") {
    fd_ = connect_to("127.0.0.1", port);
    std::string get = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n";
    if (!last_event_id.empty()) get += "Last-Event-ID: " + last_event_id + "\r\n";
    get += "\r\n";
    if (fd_ >= 0) send(fd_, get.data(), get.size(), MSG_NOSIGNAL);
  }
  ~EventReader() {
    if (fd_ >= 0) close(fd_);
  }
  struct Event {
    std::string id;
    json data;
  };
  // The next case event, or nullopt when none comes in time.
  std::optional<Event> next(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto at = buffer_.find("event: case\ndata: ");
      if (at != std::string::npos) {
        const auto end = buffer_.find("\n\n", at);
        if (end != std::string::npos) {
          Event e;
          const auto id_at = buffer_.rfind("id: ", at);
          e.id = buffer_.substr(id_at + 4, buffer_.find('\n', id_at) - id_at - 4);
          const auto data_at = at + 18;
          e.data = json::parse(buffer_.substr(data_at, end - data_at));
          buffer_.erase(0, end + 2);
          return e;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || fd_ < 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buf[65536];
      const ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  std::string buffer_;
};

TEST_F(ServerTest, EventsCarryEachReplacementWhole) {
  EventReader events(served.port());
  const auto first = events.next(5s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->data["hazard"], json::parse(typical_case().hazard));
  EXPECT_EQ(first->data["results"], json::parse(typical_case().results));

  // A writer replaces HAZARD.GEOJSON 200 times as KORVA does; every event
  // must hold one whole version, in order, and the last must be the last.
  json doc = json::parse(typical_case().hazard);
  std::thread writer([&] {
    for (int i = 1; i <= 200; ++i) {
      json v = doc;
      v["features"][0]["properties"]["computation"] = i;
      replace_file(served.dir().file("HAZARD.GEOJSON"), v.dump(1));
    }
  });
  int last_seen = 0;
  while (last_seen < 200) {
    const auto e = events.next(5s);
    ASSERT_TRUE(e) << "after version " << last_seen;
    const int n = e->data["hazard"]["features"][0]["properties"]["computation"];
    EXPECT_GT(n, last_seen);
    EXPECT_EQ(e->data["hazard"]["features"].size(), doc["features"].size());
    last_seen = n;
  }
  writer.join();
  EXPECT_EQ(last_seen, 200);
}

TEST_F(ServerTest, AReconnectingPageCatchesUp) {
  std::string id;
  {
    EventReader events(served.port());
    const auto e = events.next(5s);
    ASSERT_TRUE(e);
    id = e->id;
  }
  {
    // Back with the id of what it has: nothing new to send.
    EventReader events(served.port(), id);
    EXPECT_FALSE(events.next(300ms));
  }
  // Missed while away: the whole case at once.
  replace_file(served.dir().file("RESULTS.JSON"), R"({"computations": []})");
  ASSERT_TRUE([&] {
    for (int i = 0; i < 200; ++i) {
      if (http_get(served.port(), "/RESULTS.JSON").body == R"({"computations": []})") return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }());
  EventReader events(served.port(), id);
  const auto e = events.next(5s);
  ASSERT_TRUE(e);
  EXPECT_NE(e->id, id);
  EXPECT_EQ(e->data["results"], json::parse(R"({"computations": []})"));
  EXPECT_EQ(e->data["hazard"], json::parse(typical_case().hazard));
}

TEST_F(ServerTest, AFileNotYetWholeIsNotSentAndOneGoneIsGone) {
  EventReader events(served.port());
  ASSERT_TRUE(events.next(5s));
  // Written in place, half a file at first: no event until it is whole.
  {
    std::ofstream half(served.dir().file("HAZARD.GEOJSON"), std::ios::binary | std::ios::trunc);
    half << typical_case().hazard.substr(0, typical_case().hazard.size() / 2);
  }
  EXPECT_FALSE(events.next(300ms));
  EXPECT_EQ(http_get(served.port(), "/HAZARD.GEOJSON").body, typical_case().hazard);
  std::remove(served.dir().file("HAZARD.GEOJSON").c_str());
  const auto gone = events.next(5s);
  ASSERT_TRUE(gone);
  EXPECT_TRUE(gone->data["hazard"].is_null());
  EXPECT_EQ(http_get(served.port(), "/HAZARD.GEOJSON").status, 404);
  // Moved aside (as a new start keeps the last case): gone from the page too.
  std::filesystem::create_directory(served.dir().file("kept"));
  std::filesystem::rename(served.dir().file("RESULTS.JSON"), served.dir().file("kept") / "RESULTS.JSON");
  const auto moved = events.next(5s);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved->data["results"].is_null());
}

TEST(ServeOptions, CommandLineAndSettings) {
  auto env = [](std::map<std::string, std::string> values) {
    return [values](const char* name) -> const char* {
      const auto it = values.find(name);
      return it == values.end() ? nullptr : it->second.c_str();
    };
  };
  const auto plain = serve::parse_serve_arguments({}, env({}));
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(plain.options.address, "127.0.0.1");
  EXPECT_EQ(plain.options.port, serve::kDefaultPort);
  EXPECT_TRUE(plain.options.free_port_when_taken);
  EXPECT_EQ(plain.options.folder, ".");

  const auto set = serve::parse_serve_arguments({"case", "--listen", "0.0.0.0:9000"},
                                                env({{"KORVA_DIR", "elsewhere"}, {"KORVA_PORT", "8000"}}));
  EXPECT_EQ(set.error, "");
  EXPECT_EQ(set.options.folder, "case");
  EXPECT_EQ(set.options.address, "0.0.0.0");
  EXPECT_EQ(set.options.port, 9000);
  EXPECT_FALSE(set.options.free_port_when_taken);
  EXPECT_EQ(serve::parse_serve_arguments({}, env({{"KORVA_DIR", "elsewhere"}})).options.folder, "elsewhere");

  for (const auto& bad : std::vector<std::vector<std::string>>{{"--listen"},
                                                               {"--listen", "8000"},
                                                               {"--listen", "host:"},
                                                               {"--listen", "a:70000"},
                                                               {"--listen", "a b:80"},
                                                               {"--listen", ":80"},
                                                               {"--bogus"},
                                                               {"a", "b"}}) {
    EXPECT_NE(serve::parse_serve_arguments(bad, env({})).error, "") << bad.back();
  }
  EXPECT_NE(serve::parse_serve_arguments({}, env({{"KORVA_PORT", "80x"}})).error, "");
  EXPECT_NE(serve::parse_serve_arguments({}, env({{"KORVA_TILES", "file:///etc/{z}"}})).error, "");
  const auto v6 = serve::parse_listen_address("[::1]:8080");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->address, "::1");
  EXPECT_EQ(v6->port, 8080);
}

TEST(ServeOptions, TilesWidenOnlyTheImagePolicy) {
  EXPECT_EQ(serve::tile_origin("https://{s}.tile.example.org/{z}/{x}/{y}.png"), "https://*.tile.example.org");
  EXPECT_EQ(serve::tile_origin("http://tiles.local:8080/{z}/{x}/{y}.png"), "http://tiles.local:8080");
  EXPECT_FALSE(serve::tile_origin("javascript:alert(1)"));
  EXPECT_FALSE(serve::tile_origin("https://evil.org\"; script-src *"));
  const std::string policy = serve::content_security_policy("https://{s}.tile.example.org/{z}/{x}/{y}.png");
  EXPECT_NE(policy.find("img-src 'self' data: https://*.tile.example.org;"), std::string::npos);
  EXPECT_NE(policy.find("script-src 'self';"), std::string::npos);
  EXPECT_NE(policy.find("connect-src 'self';"), std::string::npos);
  EXPECT_EQ(serve::content_security_policy("").find("example"), std::string::npos);
}

// The real program: korva --serve hands over to the server, which takes a
// free port when the default is taken, says so, and ends on SIGTERM.
TEST(ServeProgram, ATakenPortGivesWayAndIsPrinted) {
  const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t len = sizeof a;
  getsockname(holder, reinterpret_cast<sockaddr*>(&a), &len);
  const int taken = ntohs(a.sin_port);

  ScratchDir dir;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    setenv("KORVA_PORT", std::to_string(taken).c_str(), 1);
    const std::string korva = std::string(KORVA_BINARY_DIR) + "/korva";
    execl(korva.c_str(), "korva", "--serve", dir.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (said.find("/\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[512];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, static_cast<std::size_t>(n));
  }
  const std::string note = "PORT " + std::to_string(taken) + " IS TAKEN; USING PORT ";
  const auto at = said.find(note);
  ASSERT_NE(at, std::string::npos) << said;
  const int port = std::atoi(said.c_str() + at + note.size());
  EXPECT_NE(port, taken);
  EXPECT_NE(said.find("AT http://127.0.0.1:" + std::to_string(port) + "/"), std::string::npos) << said;
  EXPECT_EQ(http_get(port, "/").status, 200);
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the server did not end on SIGTERM";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(out[0]);
  close(holder);
}

}  // namespace
}  // namespace korva::testing
