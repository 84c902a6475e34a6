/*
 * Resolves Linux's /proc/self/exe link, using the error code so that failure throws nothing.
 */
#include "platform/executable_path.h"

#include <system_error>

namespace korva {

std::filesystem::path executable_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return p;
}

}  // namespace korva
