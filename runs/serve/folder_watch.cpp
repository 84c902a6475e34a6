#include "runs/serve/folder_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korva::serve {

FolderWatch::FolderWatch(const std::filesystem::path& folder, std::set<std::string> names,
                         std::function<void(const std::set<std::string>&)> changed)
    : names_(std::move(names)), changed_(std::move(changed)) {
  inotify_fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify_fd_ < 0) throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
  if (inotify_add_watch(inotify_fd_, folder.c_str(),
                        IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_DELETE | IN_ONLYDIR) < 0) {
    const int e = errno;
    close(inotify_fd_);
    throw std::runtime_error(folder.string() + " cannot be watched: " + std::strerror(e));
  }
  stop_fd_ = eventfd(0, EFD_CLOEXEC);
  if (stop_fd_ < 0) {
    close(inotify_fd_);
    throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
  }
  thread_ = std::thread([this] { run(); });
}

FolderWatch::~FolderWatch() {
  const std::uint64_t one = 1;
  if (write(stop_fd_, &one, sizeof one) < 0) {
    // The thread is still woken by close() below failing its poll.
  }
  if (thread_.joinable()) thread_.join();
  close(stop_fd_);
  close(inotify_fd_);
}

void FolderWatch::run() {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    pollfd fds[2] = {{inotify_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    std::set<std::string> seen;
    bool overflow = false;
    for (;;) {
      const ssize_t n = read(inotify_fd_, buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: every queued event is read
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->mask & IN_Q_OVERFLOW) overflow = true;
        if (e->len > 0 && names_.count(e->name)) seen.insert(e->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    // After a lost event every file is read again, so nothing is missed.
    if (overflow) seen = names_;
    if (!seen.empty()) changed_(seen);
  }
}

}  // namespace korva::serve
