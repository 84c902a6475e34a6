#include "model/files/atomic_file.h"

#include "model/files/case_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace korva {

int FileSteps::write(int fd, std::string_view bytes, std::size_t& written) const {
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  if (n < 0) return errno;
  written = static_cast<std::size_t>(n);
  return 0;
}

int FileSteps::sync(int fd) const { return ::fsync(fd) == 0 ? 0 : errno; }

int FileSteps::rename(const std::filesystem::path& from, const std::filesystem::path& to, bool no_replace) const {
  if (no_replace) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: the check and the rename apart.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  }
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

const FileSteps& real_file_steps() {
  static const FileSteps real;
  return real;
}

namespace {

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
    work_file = folder / (work_file_prefix(target) + std::to_string(::getpid()) + "-" + random_ending());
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
// A file of a batch case's folder: in memory, or written in place (the
// folder is flushed as a whole when the case ends, and nobody sees it
// before).  A link in the file's place is refused as always.
void write_in_case_folder(CaseFolder& folder, const std::filesystem::path& target, std::string_view contents,
                          const FileSteps& steps) {
  const std::string name = target.filename().string();
  if (folder.kind() == CaseFolder::Kind::Memory) {
    folder.file(name).assign(contents);
    return;
  }
  const auto failed = [&](const std::string& what, int err) {
    const std::string reason = with_cause(what, err);
    throw ReplaceError("COULD NOT WRITE " + name + ": " + reason, reason);
  };
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) failed(kLinkRefused, 0);
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) failed("the file cannot be created", errno);
  std::size_t done = 0;
  while (done < contents.size()) {
    std::size_t n = 0;
    if (const int err = steps.write(fd, contents.substr(done), n)) {
      if (err == EINTR) continue;
      ::close(fd);
      failed("the file cannot be written", err);
    }
    done += n;
  }
  if (::close(fd) != 0) failed("the file cannot be closed", errno);
}
}  // namespace

std::string work_file_prefix(const std::filesystem::path& target) { return target.filename().string() + ".copy-"; }

void replace_file(const std::filesystem::path& target, std::string_view contents, const FileSteps& steps) {
  if (CaseFolder* folder = CaseFolder::of(target)) {
    write_in_case_folder(*folder, target, contents, steps);
    return;
  }
  std::filesystem::path work_file;
  const int fd = create_work_file(target, work_file);

  std::size_t done = 0;
  while (done < contents.size()) {
    std::size_t n = 0;
    if (const int err = steps.write(fd, contents.substr(done), n)) {
      if (err == EINTR) continue;
      give_up(target, work_file, fd, "the work file cannot be written", err);
    }
    done += n;
  }
  if (const int err = steps.sync(fd)) give_up(target, work_file, fd, "the work file cannot be flushed to disk", err);
  if (::close(fd) != 0) give_up(target, work_file, -1, "the work file cannot be closed", errno);

  // A link in the target's place is refused: replacing it would hide that
  // someone put it there.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) give_up(target, work_file, -1, kLinkRefused, 0);
  if (const int err = rename_into_place(work_file, target, false, steps))
    give_up(target, work_file, -1, "the work file cannot be renamed", err);
  sync_folder(target.parent_path());
}

void write_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label,
                       const FileSteps& steps) {
  try {
    replace_file(file, contents, steps);
  } catch (const ReplaceError& e) {
    std::string reason = e.reason();
    struct stat st {};
    // A plain file only: a link or a folder in its place is not KORVA's.
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(file.c_str()) == 0)
      reason += "; THE EARLIER " + file.filename().string() + " WAS REMOVED";
    output_failure(file, label, reason);
  }
}

void append_output_file(const std::filesystem::path& file, std::string_view contents, std::string_view label) {
  if (CaseFolder* folder = CaseFolder::of(file); folder && folder->kind() == CaseFolder::Kind::Memory) {
    folder->file(file.filename().string()).append(contents);
    return;
  }
  std::string why;
  const int fd = open_plain_file(file, O_CREAT | O_APPEND, why);
  if (fd < 0) output_failure(file, label, "the file cannot be opened" + why);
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

int open_plain_file(const std::filesystem::path& file, int flags, std::string& reason) {
  // O_NONBLOCK: a FIFO in the file's place must not hold the open.  A
  // device stays allowed: a print file may be the printer itself.
  const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | flags, 0644);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    if (err == ELOOP && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      reason = std::string(" (") + kLinkRefused + ")";
    else reason = std::string(" (") + std::strerror(err) + ")";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace {
std::string cause(int err) { return std::string(" (") + std::strerror(err) + ")"; }
constexpr std::size_t kBufferLimit = std::size_t{64} * 1024;
}  // namespace

std::optional<std::string> AppendFile::open(bool truncate) {
  close();
  if (CaseFolder* folder = CaseFolder::of(path_); folder && folder->kind() == CaseFolder::Kind::Memory) {
    memory_ = &folder->file(path_.filename().string());
    if (truncate) memory_->clear();
    return std::nullopt;
  }
  std::string why;
  fd_ = open_plain_file(path_, O_CREAT | O_APPEND | (truncate ? O_TRUNC : 0), why);
  if (fd_ < 0) return why;
  return std::nullopt;
}

std::optional<std::string> AppendFile::append(std::string_view bytes, bool flush_now) {
  if (!is_open()) {
    if (auto why = open(false)) return why;
  }
  if (memory_) {
    memory_->append(bytes);
    return std::nullopt;
  }
  pending_.append(bytes);
  if (flush_now || pending_.size() >= kBufferLimit) return flush();
  return std::nullopt;
}

std::optional<std::string> AppendFile::flush() {
  if (fd_ < 0 || pending_.empty()) return std::nullopt;
  struct stat st {};
  const bool known = ::fstat(fd_, &st) == 0;
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    // Back to the size before: the file never ends in part of a line.
    const int err = errno;
    if (known) {
      const int cut_back = ::ftruncate(fd_, st.st_size);
      (void)cut_back;
    }
    pending_.clear();
    ::close(fd_);
    fd_ = -1;
    return cause(err);
  }
  pending_.clear();
  return std::nullopt;
}

std::optional<std::string> AppendFile::size(std::uintmax_t& size) {
  if (auto why = flush()) return why;
  if (memory_) {
    size = memory_->size();
    return std::nullopt;
  }
  if (fd_ < 0) {
    if (auto why = open(false)) return why;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return cause(errno);
  size = static_cast<std::uintmax_t>(st.st_size);
  return std::nullopt;
}

std::optional<std::string> AppendFile::cut(std::uintmax_t size) {
  std::uintmax_t now = 0;
  if (auto why = this->size(now)) return why;
  if (memory_) {
    if (now > size) memory_->resize(static_cast<std::size_t>(size));
    return std::nullopt;
  }
  if (now > size && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) return cause(errno);
  return std::nullopt;
}

void AppendFile::close() {
  memory_ = nullptr;
  if (fd_ < 0) return;
  const auto ignored = flush();
  (void)ignored;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
}

int rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to, bool no_replace,
                      const FileSteps& steps) {
  return steps.rename(from, to, no_replace);
}

long owner_of(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  long pid = 0;
  std::size_t i = prefix.size();
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (name[i] - '0');
  if (i == prefix.size() || i >= name.size() || name[i] != '-') return 0;
  return pid;
}

bool owner_gone(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void remove_leftovers(const std::filesystem::path& folder, const std::string& prefix, const std::string& keep) {
  std::error_code ec;
  std::vector<std::filesystem::path> gone;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == keep || !owner_gone(owner_of(name, prefix))) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    gone.push_back(it->path());
  }
  for (const auto& p : gone) {
    std::error_code remove_ec;
    std::filesystem::remove_all(p, remove_ec);  // a link is removed, never what it points to
  }
}

ScratchFolder::ScratchFolder(const std::filesystem::path& parent, const std::string& prefix) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[40];
    std::snprintf(tail, sizeof tail, "%ld-%08x%08x", static_cast<long>(::getpid()), rd(), rd());
    const std::filesystem::path p = parent / (prefix + tail);
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec)) {
      path_ = p;
      return;
    }
    if (ec) break;
  }
  throw OutputError("A SCRATCH FOLDER CANNOT BE CREATED IN " + parent.string());
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace korva
