#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace korva {

namespace {
ReplaceFault g_fault = ReplaceFault::None;

std::string with_cause(const std::string& what, int err) {
  return err == 0 ? what : what + " (" + std::strerror(err) + ")";
}

[[noreturn]] void fail(const std::filesystem::path& target, const std::string& what, int err) {
  const std::string reason = with_cause(what, err);
  throw ReplaceError("COULD NOT REPLACE " + target.filename().string() + ": " + reason + "; THE OLD FILE IS UNCHANGED",
                     reason);
}

[[noreturn]] void output_failure(const std::filesystem::path& file, std::string_view label, const std::string& reason) {
  throw OutputError(std::string(label) + " " + file.filename().string() + " CANNOT BE WRITTEN: " + reason);
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to report a failure, as the replacement has happened.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string random_ending() {
  // One generator per thread: the cases of a batch replace their files on
  // several threads at once.
  thread_local std::mt19937_64 gen{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                   static_cast<std::uint64_t>(::getpid())};
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(6, ' ');
  for (char& c : s) c = kChars[gen() % (sizeof kChars - 1)];
  return s;
}

// A work file of a new name, opened for writing; O_EXCL with O_CREAT never
// follows a symbolic link, and O_NOFOLLOW says so once more.
int create_work_file(const std::filesystem::path& target, std::filesystem::path& work_file) {
  const std::filesystem::path folder = target.parent_path();
  for (int attempt = 0;; ++attempt) {
    work_file = folder / (work_file_prefix(target) + random_ending());
    const int fd = ::open(work_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    const int err = errno;
    if (err != EEXIST || attempt >= 100)
      fail(target, "the work file " + work_file.filename().string() + " cannot be created", err);
  }
}

// `what` is a plain string, so that errno is read before anything is made.
[[noreturn]] void give_up(const std::filesystem::path& target, const std::filesystem::path& work_file, int fd,
                          const char* what, int err) {
  if (fd >= 0) ::close(fd);
  ::unlink(work_file.c_str());
  fail(target, what, err);
}
}  // namespace

void set_replace_fault_for_testing(ReplaceFault fault) { g_fault = fault; }

std::string work_file_prefix(const std::filesystem::path& target) {
  return target.filename().string() + ".copy-";
}

void replace_file(const std::filesystem::path& target, std::string_view contents) {
  std::filesystem::path work_file;
  const int fd = create_work_file(target, work_file);

  std::size_t done = 0;
  while (done < contents.size()) {
    if (g_fault == ReplaceFault::Write) give_up(target, work_file, fd, "the work file cannot be written", ENOSPC);
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      give_up(target, work_file, fd, "the work file cannot be written", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (g_fault == ReplaceFault::Sync || ::fsync(fd) != 0)
    give_up(target, work_file, fd, "the work file cannot be flushed to disk", g_fault == ReplaceFault::Sync ? EIO : errno);
  if (::close(fd) != 0) give_up(target, work_file, -1, "the work file cannot be closed", errno);

  if (g_fault == ReplaceFault::Rename) give_up(target, work_file, -1, "the work file cannot be renamed", EACCES);
  if (std::rename(work_file.c_str(), target.c_str()) != 0)
    give_up(target, work_file, -1, "the work file cannot be renamed", errno);
  sync_folder(target.parent_path());
}

void write_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label) {
  try {
    replace_file(file, contents);
  } catch (const ReplaceError& e) {
    std::string reason = e.reason();
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(file.c_str()) == 0)
      reason += "; THE EARLIER " + file.filename().string() + " WAS REMOVED";
    output_failure(file, label, reason);
  }
}

void append_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    output_failure(file, label, with_cause("the file cannot be opened", err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    output_failure(file, label, with_cause("the file cannot be read", err));
  }
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      // Back to the size before: the file never ends in part of the new
      // lines.  Should that fail too, the message says the write failed.
      const int err = errno;
      const int cut = ::ftruncate(fd, st.st_size);
      (void)cut;
      ::close(fd);
      output_failure(file, label, with_cause("the file cannot be written", err));
    }
  }
  if (::close(fd) != 0) {
    const int err = errno;
    output_failure(file, label, with_cause("the file cannot be closed", err));
  }
}

}  // namespace korva
