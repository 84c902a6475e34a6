#include "common/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace korva {

namespace {
ReplaceFault g_fault = ReplaceFault::None;

[[noreturn]] void fail(const std::filesystem::path& target, const std::string& what, int err) {
  std::string msg = "COULD NOT REPLACE " + target.filename().string() + ": " + what;
  if (err != 0) msg += " (" + std::string(std::strerror(err)) + ")";
  msg += "; THE OLD FILE IS UNCHANGED";
  throw ReplaceError(msg);
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to report a failure, as the replacement has happened.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

void set_replace_fault_for_testing(ReplaceFault fault) { g_fault = fault; }

void replace_file(const std::filesystem::path& target, const std::filesystem::path& work_file,
                  std::string_view contents) {
  const int fd = ::open(work_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(target, "the work file " + work_file.filename().string() + " cannot be created", errno);

  std::size_t done = 0;
  while (done < contents.size()) {
    if (g_fault == ReplaceFault::Write) {
      ::close(fd);
      fail(target, "the work file cannot be written", ENOSPC);
    }
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      fail(target, "the work file cannot be written", err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (g_fault == ReplaceFault::Sync || ::fsync(fd) != 0) {
    const int err = g_fault == ReplaceFault::Sync ? EIO : errno;
    ::close(fd);
    fail(target, "the work file cannot be flushed to disk", err);
  }
  if (::close(fd) != 0) fail(target, "the work file cannot be closed", errno);

  if (g_fault == ReplaceFault::Rename) fail(target, "the work file cannot be renamed", EACCES);
  if (std::rename(work_file.c_str(), target.c_str()) != 0)
    fail(target, "the work file cannot be renamed", errno);
  sync_folder(target.parent_path());
}

}  // namespace korva
