// Cost of a run as the operator (or a batch of piped cases) sees it: the
// time from starting korva to its first prompt, and a whole typical case
// (a continuous liquid spill with its corridor plot, the first road of the
// system tests) answered through a pipe from start to exit.  Each iteration
// starts the real program in a scratch folder on copies of the shipped data
// files; the time is wall-clock time.  KORVA_BENCH_PROGRAM names another
// korva to time (another build or link of it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace korva {
namespace {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    path_ = fs::temp_directory_path() / ("korva-bench-" + std::to_string(getpid()));
    fs::create_directories(path_);
    for (const char* name : {"SD.DAT", "CH.DAT", "EVAP.DAT"})
      fs::copy_file(fs::path(KORVA_BENCH_DATA) / name, path_ / name, fs::copy_options::overwrite_existing);
    // EGA colour: the plot is drawn (and saved) as on the operator's screen.
    write("DEVICE.DAT", " 1            1 \r\n");
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  void write(const char* name, const std::string& bytes) const {
    const int fd = ::open((path_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      (void)!::write(fd, bytes.data(), bytes.size());
      ::close(fd);
    }
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Child {
  pid_t pid = -1;
  int in = -1;   // its standard input
  int out = -1;  // its standard output
};

Child start_korva(const Scratch& dir) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 2);
    for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1], null}) ::close(fd);
    setenv("KORVA_DIR", dir.path().c_str(), 1);
    setenv("KORVA_CONSOLE", "plain", 1);
    setenv("KORVA_PAUSE_MS", "0", 1);
    setenv("KORVA_CLOCK", "06-15-1992 14:30:00", 1);
    const char* program = std::getenv("KORVA_BENCH_PROGRAM");
    execl(program != nullptr && *program ? program : KORVA_BENCH_PROGRAM, "korva", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  return {pid, to_child[1], from_child[0]};
}

int finish(Child& c) {
  if (c.in >= 0) ::close(c.in);
  char buf[4096];
  while (::read(c.out, buf, sizeof buf) > 0) {
  }
  ::close(c.out);
  int status = 0;
  waitpid(c.pid, &status, 0);
  return status;
}

using Clock = std::chrono::steady_clock;

// From the start of the process to the first "Press <ENTER>" on its output;
// the end of input then closes it (not timed).
void BM_StartToFirstPrompt(benchmark::State& state) {
  Scratch dir;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Child c = start_korva(dir);
    std::string seen;
    char buf[4096];
    ssize_t n;
    while (seen.find("Press <ENTER>") == std::string::npos && (n = ::read(c.out, buf, sizeof buf)) > 0)
      seen.append(buf, static_cast<std::size_t>(n));
    const auto t1 = Clock::now();
    if (seen.find("Press <ENTER>") == std::string::npos) {
      finish(c);
      state.SkipWithError("korva showed no prompt");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    finish(c);
  }
}
BENCHMARK(BM_StartToFirstPrompt)->UseManualTime()->Unit(benchmark::kMillisecond);

// A whole case through a pipe: start, every answer, the computation, the
// report and the plot files, exit.
void BM_WholeRoadPiped(benchmark::State& state) {
  const std::vector<std::string> answers{"", "", "N", "5", "",  "1",  "10", "20", "270", "3", "", "8", "3", "",
                                         "", "", "3", "",  "2", "50", "",   "",   "",    "1", "", "",  "",  ""};
  std::string input;
  for (const auto& a : answers) input += a + "\n";
  Scratch dir;
  signal(SIGPIPE, SIG_IGN);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Child c = start_korva(dir);
    (void)!::write(c.in, input.data(), input.size());
    const int status = finish(c);
    const auto t1 = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the road did not end normally");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}
BENCHMARK(BM_WholeRoadPiped)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
