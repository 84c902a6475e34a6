#include "platform/settings.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "model/files/number_format.h"

namespace korva {

namespace {

// KORVA_TEST_EXIT_AT_RENAME=N: the process ends (_exit(86)) just before its
// Nth rename into place, counted over the whole process, so that the tests
// can see what a run killed at each rename leaves.
class ExitAtRename : public FileSteps {
 public:
  explicit ExitAtRename(long n) : n_(n) {}
  int rename(const std::filesystem::path& from, const std::filesystem::path& to, bool no_replace) const override {
    if (++renames_ == n_) ::_exit(86);
    return FileSteps::rename(from, to, no_replace);
  }

 private:
  long n_;
  mutable std::atomic<long> renames_{0};
};

}  // namespace

Settings settings_from_environment() {
  Settings s;
  if (const char* dir = std::getenv("KORVA_DIR"); dir && *dir) s.work_dir = dir;
  if (const char* ms = std::getenv("KORVA_PAUSE_MS"); ms && *ms) {
    if (auto v = parse_number(ms); v && *v >= 0) s.pause_ms_per_1000 = *v;
  }
  if (const char* pf = std::getenv("KORVA_PRINT_FILE"); pf && *pf) s.print_file = pf;
  if (const char* clock = std::getenv("KORVA_CLOCK"); clock && *clock) s.fixed_clock = std::string(clock);
  if (const char* kind = std::getenv("KORVA_CONSOLE"); kind) {
    const std::string k = kind;
    if (k == "terminal") s.console = ConsoleKind::Terminal;
    if (k == "plain") s.console = ConsoleKind::Plain;
  }
  if (const char* map = std::getenv("KORVA_MAP"); map && std::string(map) == "0") s.map_files = false;
  if (const char* n = std::getenv("KORVA_TEST_EXIT_AT_RENAME"); n && *n) {
    static const ExitAtRename exit_at_rename(std::strtol(n, nullptr, 10));
    s.file_steps = &exit_at_rename;
  }
  return s;
}

}  // namespace korva
