// From the atomic replacement of HAZARD.GEOJSON to the map page's redraw in
// a real browser (headless chromium), over 100 updates: median and 95th
// percentile; then the server's memory after 100 and after 10,000 updates,
// and its processor time while idle.  The server is the built korvamap, run
// as korva --serve runs it, on a case made by the built korva.
//
//   bench_map_page [--updates N] [--more M]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "runs/serve/devtools.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

long long epoch_ms_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Written beside, then renamed over the file: the replacement KORVA makes.
// Gives the time of the rename.
long long replace_now(const fs::path& target, const std::string& text) {
  const fs::path work = target.string() + ".bench";
  {
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    out << text;
  }
  const long long at = epoch_ms_now();
  fs::rename(work, target);
  return at;
}

long rss_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string f;
  long ut = 0, st = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) ut = std::stol(f);
    if (i == 15) st = std::stol(f);
  }
  return static_cast<double>(ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const std::size_t i =
      std::min(v.size() - 1, static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1))));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  int updates = 100;
  int more = 9900;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--updates") updates = std::atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--more") more = std::atoi(argv[i + 1]);
  }
  const fs::path chromium = korva::testing::find_chromium();
  if (chromium.empty()) {
    std::cerr << "bench_map_page: chromium is not installed (or set KORVA_CHROMIUM)\n";
    return 2;
  }
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("korva-bench-map-" + std::to_string(rd()));
  fs::create_directories(dir);
  for (const char* f : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"})
    fs::copy_file(fs::path(KORVA_BENCH_DATA) / f, dir / f);
  json c = json::parse(read_file(fs::path(KORVA_BENCH_DATA) / "examples" / "continuous_liquid_spill.json"));
  c.erase("comment");
  c.update({{"dispersion.plot_limit", "N"},
            {"dispersion.contours", 3},
            {"dispersion.units", 1},
            {"dispersion.level_1", 100},
            {"dispersion.level_2", 25},
            {"dispersion.level_3", 5}});
  std::ofstream(dir / "case.json") << c.dump();
  const std::string make =
      "cd '" + dir.string() + "' && KORVA_DIR=. '" KORVA_BENCH_PROGRAM "' --case case.json >/dev/null";
  if (std::system(make.c_str()) != 0) {
    std::cerr << "bench_map_page: the case did not run\n";
    return 1;
  }
  const json hazard = json::parse(read_file(dir / "HAZARD.GEOJSON"));

  int out[2];
  if (pipe(out) != 0) return 1;
  const pid_t server = fork();
  if (server == 0) {
    dup2(out[1], 1);
    close(out[0]);
    setenv("KORVA_PORT", "0", 1);
    execl(KORVA_BENCH_SERVER, "korvamap", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  while (said.find("/\n") == std::string::npos) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buf[256];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, static_cast<std::size_t>(n));
  }
  const auto at = said.find("http://");
  if (at == std::string::npos) {
    std::cerr << "bench_map_page: the server did not start: " << said << "\n";
    kill(server, SIGTERM);
    return 1;
  }
  const std::string url = said.substr(at, said.find('\n', at) - at);
  int status = 0;
  {
    korva::testing::Browser browser(chromium);
    browser.open(url);
    if (!browser.wait_until("!!window.korvaMap && window.korvaMap.version > 0", 20s)) {
      std::cerr << "bench_map_page: the page never drew the case\n";
      status = 1;
    }
    auto version = [&] { return browser.evaluate("window.korvaMap.version").get<long long>(); };
    std::vector<double> latency;
    const auto update = [&](int i) {
      json v = hazard;
      for (json& f : v["features"]) f["properties"]["bench_update"] = i;
      return replace_now(dir / "HAZARD.GEOJSON", v.dump());
    };
    for (int i = 1; i <= updates && status == 0; ++i) {
      const long long before = version();
      const long long written = update(i);
      if (!browser.wait_until("window.korvaMap.version > " + std::to_string(before), 10s, 1ms)) {
        std::cerr << "bench_map_page: update " << i << " never reached the page\n";
        status = 1;
        break;
      }
      latency.push_back(static_cast<double>(browser.evaluate("window.korvaMap.redrawnAt").get<long long>() - written));
      std::this_thread::sleep_for(20ms);
    }
    if (status == 0) {
      std::printf("replacement to redraw over %d updates: median %.0f ms, 95th percentile %.0f ms, max %.0f ms\n",
                  updates, percentile(latency, 0.5), percentile(latency, 0.95), percentile(latency, 1.0));
      const long rss_100 = rss_kb(server);
      std::vector<std::pair<int, long>> steps;
      for (int i = updates + 1; i <= updates + more; ++i) {
        update(i);
        std::this_thread::sleep_for(1ms);
        if (i % 1000 == 0 && i != updates + more) {
          std::this_thread::sleep_for(200ms);
          steps.emplace_back(i, rss_kb(server));
        }
      }
      std::this_thread::sleep_for(1s);
      // After the burst the stream still carries the next one to the page.
      const long long before = version();
      update(updates + more + 1);
      const bool last = browser.wait_until("window.korvaMap.version > " + std::to_string(before), 10s, 1ms);
      std::this_thread::sleep_for(1s);
      const long rss_all = rss_kb(server);
      std::printf("server memory: %ld kB after %d updates,", rss_100, updates);
      for (const auto& [n, kb] : steps) std::printf(" %ld after %d,", kb, n);
      std::printf(" %ld kB after %d (the stream still live after them: %s)\n", rss_all, updates + more,
                  last ? "yes" : "no");
      const double cpu_before = cpu_seconds(server);
      std::this_thread::sleep_for(5s);
      std::printf("server processor time while idle with the page open: %.3f s in 5 s\n",
                  cpu_seconds(server) - cpu_before);
    }
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
