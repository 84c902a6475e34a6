#include "support/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "console/console.h"

namespace korva::testing {

std::filesystem::path scratch_root() {
  if (const char* dir = std::getenv("KORVA_TEST_SCRATCH"); dir && *dir) return dir;
  static const bool shm = std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK | X_OK) == 0;
  return shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  const auto base = scratch_root();
  for (;;) {
    path_ = base / ("korva-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Settings ScratchDir::settings() const {
  Settings s;
  s.work_dir = path_;
  s.pause_ms_per_1000 = 0;
  s.fixed_clock = "06-15-1992 14:30:00";
  s.console = ConsoleKind::Plain;
  s.file_steps = file_steps;
  return s;
}

void ScratchDir::copy_shipped(const std::string& name) const {
  std::filesystem::copy_file(std::filesystem::path(KORVA_SOURCE_DIR) / "data" / name, path_ / name,
                             std::filesystem::copy_options::overwrite_existing);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ScratchDir::read(const std::string& name) const { return read_file(path_ / name); }

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string shown_text(const std::string& terminal_output) {
  const std::string& s = terminal_output;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b' && i + 1 < s.size() && (s[i + 1] == '7' || s[i + 1] == '8')) {
      ++i;
    } else if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      i += 2;
      while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
    } else if (s[i] != '\r' && s[i] != '\n' && s[i] != '\a') {
      out += s[i];
    }
  }
  return out;
}

std::string unwrapped(const std::string& transcript) {
  std::string out;
  std::size_t start = 0;
  while (start < transcript.size()) {
    std::size_t end = transcript.find('\n', start);
    if (end == std::string::npos) end = transcript.size();
    out.append(transcript, start, end - start);
    if (end - start != static_cast<std::size_t>(Console::kColumns) && end < transcript.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace korva::testing
