#include "system/system_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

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
  const auto base = fs::temp_directory_path();
  for (;;) {
    path_ = base / ("korva-system-" + std::to_string(rd()));
    if (fs::create_directory(path_)) break;
  }
  for (const char* name : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"}) {
    fs::copy_file(fs::path(KORVA_SOURCE_DIR) / "data" / name, path_ / name,
                  fs::copy_options::overwrite_existing);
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
  // Standard input and output go through files beside (not in) the working
  // folder, so a long script cannot block on a full pipe and the folder
  // holds only what the program wrote.
  const fs::path in_path = path_.string() + ".in";
  const fs::path out_path = path_.string() + ".out";
  {
    std::ofstream in(in_path, std::ios::binary | std::ios::trunc);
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

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);  // its own group, so the time-out kill reaches everything it started
    // A runaway writer is stopped (by SIGXFSZ) long before it fills the disk.
    const rlim_t max_file = rlim_t{256} << 20;
    const rlimit limit{max_file, max_file};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int in_fd = open(in_path.c_str(), O_RDONLY);
    const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in_fd < 0 || out_fd < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(out_fd, 2);
    close(in_fd);
    close(out_fd);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);

  RunResult result;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() - start > bound) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.output = slurp(out_path);
  std::error_code ec;
  fs::remove(in_path, ec);
  fs::remove(out_path, ec);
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
  const auto digit = [&](std::size_t k) { return k < item.size() && std::isdigit(static_cast<unsigned char>(item[k])); };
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
    return w == "nan" || w == "inf" || w == "infinity" || w.rfind("nan(", 0) == 0 || w == "1.#inf" ||
           w == "1.#ind";
  };
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == '=' || c == ':' || c == '<' ||
        c == '>') {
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
                         lines[i + 2].rfind("DIST (", 0) == 0 &&
                         lines[i + 3].find("WIDTH (") != std::string::npos;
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
