#include "common/settings.h"

#include <cstdlib>

#include "common/number_format.h"

namespace korva {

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
  return s;
}

}  // namespace korva
