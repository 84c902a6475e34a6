#include "runs/follow/feed_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace korva::follow {

namespace {

std::string errno_text() { return std::strerror(errno); }

}  // namespace

FeedSource::FeedSource(std::string path, bool once, int stop_fd)
    : path_(std::move(path)), once_(once), stdin_(path_ == "-"), stop_fd_(stop_fd) {
  if (stdin_) {
    fd_ = STDIN_FILENO;
    return;
  }
  if (!once_) {
    // The folder is watched, not the file: a new file under the name
    // (rotation) is seen as well as lines added to the old one.
    inotify_fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_fd_ < 0) throw std::runtime_error("the feed cannot be watched: " + errno_text());
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (folder.empty()) folder = ".";
    if (inotify_add_watch(inotify_fd_, folder.c_str(),
                          IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE) < 0)
      throw std::runtime_error("the feed's folder " + folder.string() + " cannot be watched: " + errno_text());
  }
  open_file();
  if (fd_ < 0 && once_) throw std::runtime_error(path_ + ": the feed cannot be read: " + errno_text());
}

FeedSource::~FeedSource() {
  if (fd_ >= 0 && !stdin_) close(fd_);
  if (inotify_fd_ >= 0) close(inotify_fd_);
}

std::vector<std::string> FeedSource::take_notes() {
  std::vector<std::string> out;
  out.swap(notes_);
  return out;
}

void FeedSource::open_file() {
  fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;  // not there yet: the folder's watch tells when it is
  struct stat st {};
  fstat(fd_, &st);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  offset_ = 0;
  line_number_ = 0;
}

bool FeedSource::take_line(std::string& line) {
  const std::size_t nl = buffer_.find('\n');
  if (nl == std::string::npos) return false;
  line = buffer_.substr(0, nl);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  buffer_.erase(0, nl + 1);
  ++line_number_;
  return true;
}

bool FeedSource::read_available() {
  if (fd_ < 0) return false;
  if (!stdin_) {
    // A file cut back (rotation by copying and truncating) is read anew.
    struct stat st {};
    if (fstat(fd_, &st) == 0 && st.st_size < offset_) {
      lseek(fd_, 0, SEEK_SET);
      offset_ = 0;
      if (!buffer_.empty()) notes_.push_back("the feed was cut back; its partial last line was dropped");
      buffer_.clear();
      line_number_ = 0;
      notes_.push_back("the feed was cut back; reading it again from its start");
    }
  }
  if (stdin_) {  // standard input is not made non-blocking: it may be shared
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
  }
  char chunk[65536];
  const ssize_t n = read(fd_, chunk, sizeof chunk);
  if (n > 0) {
    buffer_.append(chunk, static_cast<std::size_t>(n));
    offset_ += n;
    return true;
  }
  if (n == 0 && stdin_) input_ended_ = true;
  return false;
}

bool FeedSource::reopen_if_replaced() {
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0) return false;  // gone: wait for the new one
  if (fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_) return false;
  const bool had_file = fd_ >= 0;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!buffer_.empty()) notes_.push_back("the feed was replaced; its old file ended in a partial line, dropped");
  buffer_.clear();
  open_file();
  if (fd_ >= 0 && had_file) notes_.push_back("the feed was replaced; following the new file");
  return fd_ >= 0;
}

FeedSource::Event FeedSource::next(std::string& line, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  if (stop_fd_ >= 0) {
    pollfd p{stop_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) return Event::Stopped;
  }
  for (;;) {
    if (take_line(line)) return Event::Line;
    if (read_available()) continue;
    // At the end of what there is now.
    if (once_ || input_ended_) {
      if (!buffer_.empty()) {  // the last line of a finished file needs no newline
        line.swap(buffer_);
        buffer_.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++line_number_;
        return Event::Line;
      }
      return Event::End;
    }
    if (!stdin_ && reopen_if_replaced()) continue;
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Event::Timeout;
      wait_ms = static_cast<int>(left.count());
    }
    pollfd fds[2];
    int count = 0;
    fds[count++] = {stdin_ ? fd_ : inotify_fd_, POLLIN, 0};
    if (stop_fd_ >= 0) fds[count++] = {stop_fd_, POLLIN, 0};
    const int r = poll(fds, static_cast<nfds_t>(count), wait_ms);
    if (r < 0 && errno != EINTR) throw std::runtime_error("the feed cannot be waited for: " + errno_text());
    if (count == 2 && (fds[1].revents & POLLIN)) return Event::Stopped;
    if (r <= 0) continue;  // a timeout is told at the top of the loop
    if (!stdin_) {
      char events[4096];
      while (read(inotify_fd_, events, sizeof events) > 0) {
      }
    }
  }
}

}  // namespace korva::follow
