// Latency of korva --follow: from the newline of an observation appended to
// the feed to the rename that replaces HAZARD.GEOJSON in the output folder,
// over many observations of the typical case (a continuous liquid spill with
// its corridor plot).  Two set-ups:
//   with the flush:    output folder on the disk, every replaced file
//                      flushed to disk before its rename;
//   without the flush: output folder on a memory file system (/dev/shm),
//                      no flush asked.
// The follower runs in this process (the same code as korva --follow); the
// feed is a file appended to by this process and the rename is seen by
// inotify, as a map page's watcher would see it.
//
//   bench_follow [observations, default 1000]
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "runs/case_files/case_runner.h"
#include "runs/follow/follower.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
  double median_ms, p95_ms, max_ms;
  double first100_median_ms, last100_median_ms;            // the files grow with each computation
  std::uintmax_t geojson_bytes, kml_bytes, results_bytes;  // at the end
};

double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool wait_for_geojson(int inotify_fd, int timeout_ms) {
  alignas(inotify_event) char buf[8192];
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const int left =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return false;
    pollfd p{inotify_fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    const ssize_t n = read(inotify_fd, buf, sizeof buf);
    for (ssize_t off = 0; off < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
      if (e->len > 0 && std::string(e->name) == "HAZARD.GEOJSON") return true;
      off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

Figures run(const fs::path& base, bool sync, int count) {
  const fs::path dir = base / ("korva-bench-follow-" + std::to_string(getpid()) + (sync ? "-sync" : "-nosync"));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  for (const char* name : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"})
    fs::copy_file(fs::path(KORVA_BENCH_DATA) / name, dir / name);
  const fs::path feed = dir / "feed.jsonl";
  std::ofstream(feed).close();

  korva::follow::FollowOptions o;
  std::ifstream in(fs::path(KORVA_BENCH_DATA) / "examples/continuous_liquid_spill.json");
  o.case_doc = korva::parse_case_text(std::string(std::istreambuf_iterator<char>(in), {}));
  o.feed = feed.string();
  o.settings.work_dir = dir;
  o.settings.pause_ms_per_1000 = 0;
  o.settings.fixed_clock = "06-15-1992 14:30:00";
  o.settings.console = korva::ConsoleKind::Plain;
  o.out_dir = dir / "out";
  o.sync = sync;
  o.stale_min = 1e9;
  std::atomic<int> published{0};
  o.on_published = [&] { published.fetch_add(1); };
  int stop[2];
  if (pipe(stop) != 0) std::abort();
  o.stop_fd = stop[0];

  const int watch = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(watch, (dir / "out").c_str(), IN_MOVED_TO);
  std::thread follower([&] {
    const korva::follow::FollowOutcome r = korva::follow::run_follow(o);
    if (r.status != 0) std::cerr << "bench_follow: " << r.message << "\n";
  });
  while (published.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    char drain[8192];
    int fl = fcntl(watch, F_GETFL);
    fcntl(watch, F_SETFL, fl | O_NONBLOCK);
    while (read(watch, drain, sizeof drain) > 0) {
    }
    fcntl(watch, F_SETFL, fl);
  }

  const int fd = open(feed.c_str(), O_WRONLY | O_APPEND);
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    char line[200];
    // One observation a second, the wind turning slowly and its speed
    // varying: every computation differs.
    const int n = std::snprintf(line, sizeof line,
                                "{\"time\":\"1992-06-15T%02d:%02d:%02dZ\",\"wind_speed_m_s\":%.1f,"
                                "\"wind_from_deg\":%d,\"temperature_c\":20}\n",
                                13 + (35 * 60 + i) / 3600, ((35 * 60 + i) / 60) % 60, i % 60, 2.5 + (i % 7) * 0.25,
                                240 + (i % 60));
    const int before = published.load();
    const auto t0 = Clock::now();
    if (write(fd, line, static_cast<std::size_t>(n)) != n) std::abort();
    if (!wait_for_geojson(watch, 10000)) {
      std::cerr << "bench_follow: no HAZARD.GEOJSON after observation " << i << "\n";
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    while (published.load() == before) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  close(fd);
  const char c = 's';
  if (write(stop[1], &c, 1) != 1) std::abort();
  follower.join();
  close(watch);
  std::error_code ec;
  const std::uintmax_t geojson = fs::file_size(dir / "out/HAZARD.GEOJSON", ec),
                       kml = fs::file_size(dir / "out/HAZARD.KML", ec),
                       results = fs::file_size(dir / "out/RESULTS.JSON", ec);
  fs::remove_all(dir);
  if (ms.empty()) return {0, 0, 0, 0, 0, 0, 0, 0};
  const std::size_t k = std::min<std::size_t>(100, ms.size());
  const double first = median_of({ms.begin(), ms.begin() + static_cast<long>(k)});
  const double last = median_of({ms.end() - static_cast<long>(k), ms.end()});
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2],
          ms[std::min(ms.size() - 1, ms.size() * 95 / 100)],
          ms.back(),
          first,
          last,
          geojson,
          kml,
          results};
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const Figures shm = run("/dev/shm", false, count);
  std::printf(
      "without the flush (memory file system): median %.2f ms, p95 %.2f ms, max %.2f ms over %d;"
      " median of the first 100 %.2f ms, of the last 100 %.2f ms\n",
      shm.median_ms, shm.p95_ms, shm.max_ms, count, shm.first100_median_ms, shm.last100_median_ms);
  std::printf("files at the end: HAZARD.GEOJSON %ju bytes, HAZARD.KML %ju bytes, RESULTS.JSON %ju bytes\n",
              shm.geojson_bytes, shm.kml_bytes, shm.results_bytes);
  const Figures disk = run(fs::temp_directory_path(), true, count);
  std::printf(
      "with the flush (disk):                  median %.2f ms, p95 %.2f ms, max %.2f ms over %d;"
      " median of the first 100 %.2f ms, of the last 100 %.2f ms\n",
      disk.median_ms, disk.p95_ms, disk.max_ms, count, disk.first100_median_ms, disk.last100_median_ms);
  return 0;
}
