// Waits for files of one folder to be replaced, with inotify: a rename into
// the folder (the atomic replacement every KORVA file gets), a file closed
// after writing, a file removed or moved away (a new start puts the last
// case's files aside).  The thread sleeps in poll() between
// events, so an idle watch costs no processor time.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace korva::serve {

class FolderWatch {
 public:
  // Calls `changed` on the watch's own thread with the names (of `names`)
  // that changed together.  Throws std::runtime_error when the folder
  // cannot be watched.
  FolderWatch(const std::filesystem::path& folder, std::set<std::string> names,
              std::function<void(const std::set<std::string>&)> changed);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

 private:
  void run();

  std::set<std::string> names_;
  std::function<void(const std::set<std::string>&)> changed_;
  int inotify_fd_ = -1;
  int stop_fd_ = -1;  // an eventfd that ends the thread
  std::thread thread_;
};

}  // namespace korva::serve
