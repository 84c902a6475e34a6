#include "system/system_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

#include "support/test_support.h"

namespace korva::system_test {

namespace fs = std::filesystem;

std::string RunResult::describe() const {
  std::ostringstream s;
  if (timed_out) {
    s << "timed out after " << elapsed.count() << " ms";
  } else if (signal != 0) {
    s << "killed by signal " << signal << " (" << strsignal(signal) << ")";
  } else if (exit_status == 127) {
    s << "exit status 127 (the program could not be started)";
  } else {
    s << "exit status " << exit_status;
  }
  s << "; last output:\n";
  const std::size_t keep = 1500;
  s << (output.size() > keep ? "..." + output.substr(output.size() - keep) : output);
  return s.str();
}

fs::path program_path(const std::string& name) {
  const fs::path p(name);
  return p.is_absolute() ? p : fs::path(KORVA_BINARY_DIR) / name;
}

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

Workspace::Workspace() {
  std::random_device rd;
  const auto base = testing::scratch_root();
  for (;;) {
    path_ = base / ("korva-system-" + std::to_string(rd()));
    if (fs::create_directory(path_)) break;
  }
  for (const char* name : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"}) {
    fs::copy_file(fs::path(KORVA_SOURCE_DIR) / "data" / name, path_ / name, fs::copy_options::overwrite_existing);
  }
}

Workspace::~Workspace() {
  // KORVA_KEEP_SCRATCH keeps the folders for a look after a failure.
  if (const char* keep = std::getenv("KORVA_KEEP_SCRATCH"); keep && *keep) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

bool Workspace::exists(const std::string& name) const { return fs::exists(path_ / name); }

std::string Workspace::read(const std::string& name) const { return slurp(path_ / name); }

void Workspace::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void Workspace::remove(const std::string& name) const {
  std::error_code ec;
  fs::remove(path_ / name, ec);
}

RunResult Workspace::run(const std::string& program, const std::vector<std::string>& answers,
                         std::chrono::milliseconds bound) const {
  std::string input;
  for (const auto& a : answers) input += a + "\n";
  return run_raw(program, input, bound);
}

RunResult Workspace::run_raw(const std::string& program, const std::string& input,
                             std::chrono::milliseconds bound) const {
  return start(program, input, bound).wait();
}

Started Workspace::start(const std::string& program, const std::string& input, std::chrono::milliseconds bound,
                         bool hold_input) const {
  // Standard input and output go through files beside (not in) the working
  // folder, so a long script cannot block on a full pipe and the folder
  // holds only what the program wrote; each run has names of its own.
  static std::atomic<unsigned> runs{0};
  const std::string stem = path_.string() + "." + std::to_string(runs++);
  Started started;
  started.in_path_ = stem + ".in";
  started.out_path_ = stem + ".out";
  started.bound_ = bound;
  int pipe_fds[2] = {-1, -1};
  if (hold_input) {
    // A program that ends before it has read everything must not take the
    // test with it.
    signal(SIGPIPE, SIG_IGN);
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    started.in_path_.clear();
  } else {
    std::ofstream in(started.in_path_, std::ios::binary | std::ios::trunc);
    in << input;
  }

  // The environment: the caller's (sanitizer options and the like) without
  // any KORVA_ setting, then the run's own.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq == std::string::npos || entry.rfind("KORVA_", 0) == 0) continue;
    env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["KORVA_DIR"] = path_.string();
  env["KORVA_PAUSE_MS"] = "0";
  env["KORVA_CONSOLE"] = "plain";
  env["KORVA_PRINT_FILE"] = "PRINTER.TXT";
  env["KORVA_CLOCK"] = clock_;
  for (const auto& [k, v] : env_) env[k] = v;
  std::vector<std::string> entries;
  for (const auto& [k, v] : env) entries.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string exe = program_path(program).string();
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), nullptr};
  const std::string dir = path_.string();
  const std::string in_path = started.in_path_.string();
  const std::string out_path = started.out_path_.string();
  const rlim_t max_file = file_size_limit_;

  started.start_ = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  const bool relay = file_size_limit_set_;
  if (pid == 0) {
    setpgid(0, 0);  // its own group, so the time-out kill reaches everything it started
    const int in_fd = hold_input ? pipe_fds[0] : open(in_path.c_str(), O_RDONLY);
    int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in_fd < 0 || out_fd < 0 || chdir(dir.c_str()) != 0) _exit(127);
    if (hold_input) close(pipe_fds[1]);
    if (relay) {
      // The limit would cut the output file too: this process copies the
      // program's output from a pipe into it and ends as the program did.
      int out_pipe[2];
      if (pipe(out_pipe) != 0) _exit(127);
      const pid_t program_pid = fork();
      if (program_pid < 0) _exit(127);
      if (program_pid > 0) {
        close(out_pipe[1]);
        close(in_fd);
        char buf[4096];
        for (;;) {
          const ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          for (ssize_t done = 0; done < n;) {
            const ssize_t m = ::write(out_fd, buf + done, static_cast<std::size_t>(n - done));
            if (m <= 0) break;
            done += m;
          }
        }
        int program_status = 0;
        while (waitpid(program_pid, &program_status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(program_status)) {
          signal(WTERMSIG(program_status), SIG_DFL);
          kill(getpid(), WTERMSIG(program_status));
        }
        _exit(WIFEXITED(program_status) ? WEXITSTATUS(program_status) : 127);
      }
      close(out_pipe[0]);
      close(out_fd);
      out_fd = out_pipe[1];
    }
    const rlimit limit{max_file, max_file};
    setrlimit(RLIMIT_FSIZE, &limit);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(out_fd, 2);
    close(in_fd);
    close(out_fd);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);
  started.pid_ = pid;
  if (hold_input) {
    close(pipe_fds[0]);
    started.input_fd_ = pipe_fds[1];
    started.send(input);
  }
  return started;
}

Started& Started::operator=(Started&& other) noexcept {
  std::swap(pid_, other.pid_);
  std::swap(input_fd_, other.input_fd_);
  std::swap(in_path_, other.in_path_);
  std::swap(out_path_, other.out_path_);
  std::swap(start_, other.start_);
  std::swap(bound_, other.bound_);
  return *this;
}

Started::~Started() {
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    (void)wait();
  }
  close_input();
}

void Started::send(const std::string& bytes) {
  for (std::size_t done = 0; input_fd_ >= 0 && done < bytes.size();) {
    const ssize_t n = write(input_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // the program has ended; wait() tells how
    }
    done += static_cast<std::size_t>(n);
  }
}

std::string Started::output_so_far() const { return slurp(out_path_); }

void Started::close_input() {
  if (input_fd_ >= 0) close(input_fd_);
  input_fd_ = -1;
}

RunResult Started::wait() {
  RunResult result;
  if (pid_ <= 0) return result;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() - start_ > bound_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = -1;
  close_input();
  result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.output = slurp(out_path_);
  std::error_code ec;
  if (!in_path_.empty()) fs::remove(in_path_, ec);
  fs::remove(out_path_, ec);
  return result;
}

std::vector<std::string> file_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string current;
  bool open = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(current);
      current.clear();
      open = false;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines.push_back(current);
  return lines;
}

std::vector<std::string> items_of(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream s(line);
  std::string item;
  while (s >> item) out.push_back(item);
  return out;
}

bool is_number_item(const std::string& item) {
  std::size_t i = 0;
  const auto digit = [&](std::size_t k) {
    return k < item.size() && std::isdigit(static_cast<unsigned char>(item[k]));
  };
  if (i < item.size() && (item[i] == '-' || item[i] == '+')) ++i;
  bool digits = false;
  while (digit(i)) ++i, digits = true;
  if (i < item.size() && item[i] == '.') {
    ++i;
    while (digit(i)) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e')) {
    ++i;
    if (i < item.size() && (item[i] == '-' || item[i] == '+')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  return i == item.size();
}

std::optional<std::string> non_finite_item(const std::string& text) {
  std::string word;
  const auto check = [&]() -> bool {
    std::string w;
    for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!w.empty() && (w.front() == '-' || w.front() == '+')) w.erase(w.begin());
    return w == "nan" || w == "inf" || w == "infinity" || w.rfind("nan(", 0) == 0 || w == "1.#inf" || w == "1.#ind";
  };
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == '=' || c == ':' || c == '<' || c == '>') {
      if (!word.empty() && check()) return word;
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty() && check()) return word;
  return std::nullopt;
}

std::vector<std::string> concxy_faults(const std::string& bytes) {
  std::vector<std::string> faults;
  const auto lines = file_lines(bytes);
  if (!bytes.empty() && (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")) {
    faults.push_back("the file does not end with CR LF");
  }
  bool in_rows = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + " \"" + line + "\": ";
    if (line.rfind("CONC (", 0) == 0) {
      in_rows = false;
      const bool heads = i + 3 < lines.size() && items_of(lines[i + 1]).empty() &&
                         lines[i + 2].rfind("DIST (", 0) == 0 && lines[i + 3].find("WIDTH (") != std::string::npos;
      if (!heads) faults.push_back(where + "section without its heading lines");
      // "CONC (unit) = value :  ..." - a negative value stands right after "=".
      const auto eq = line.find('=');
      const auto items = eq == std::string::npos ? std::vector<std::string>{} : items_of(line.substr(eq + 1));
      if (items.empty() || !is_number_item(items[0])) faults.push_back(where + "level is not a number");
      i += 3;
      in_rows = heads;
      continue;
    }
    const auto items = items_of(line);
    if (items.empty()) {
      in_rows = false;
      continue;
    }
    if (!in_rows) {
      faults.push_back(where + "text outside a section");
      continue;
    }
    if (items.size() < 2 || items.size() > 3) faults.push_back(where + "a row holds two or three numbers");
    for (const auto& item : items) {
      if (!is_number_item(item)) faults.push_back(where + "\"" + item + "\" is not a number");
    }
  }
  return faults;
}

}  // namespace korva::system_test
