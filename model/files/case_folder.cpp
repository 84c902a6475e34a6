#include "model/files/case_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korva {

namespace {
thread_local CaseFolder* t_current = nullptr;

int sync_path(int dir_fd, const char* name, int flags) {
  const int fd = ::openat(dir_fd, name, flags | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}
}  // namespace

CaseFolder::CaseFolder(std::filesystem::path folder, Kind kind)
    : folder_(std::move(folder)), kind_(kind), outer_(t_current) {
  t_current = this;
}

CaseFolder::~CaseFolder() { t_current = outer_; }

void CaseFolder::reset() {
  for (auto& [name, f] : files_) {
    f.text.clear();
    f.written = false;
  }
}

const std::string* CaseFolder::text(std::string_view name) const {
  const auto it = files_.find(name);
  return it == files_.end() || !it->second.written ? nullptr : &it->second.text;
}

std::string& CaseFolder::file(std::string_view name) {
  auto it = files_.find(name);
  if (it == files_.end()) it = files_.emplace(std::string(name), MemoryFile{}).first;
  it->second.written = true;
  return it->second.text;
}

int CaseFolder::make_durable() const {
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  int err = 0;
  const int listed = ::dup(dir);
  DIR* d = listed < 0 ? nullptr : ::fdopendir(listed);
  if (d == nullptr) {
    err = errno;
    if (listed >= 0) ::close(listed);
  }
  while (d != nullptr && err == 0) {
    errno = 0;
    const dirent* e = ::readdir(d);
    if (e == nullptr) {
      err = errno;
      break;
    }
    struct stat st {};
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    err = sync_path(dir, e->d_name, O_RDONLY);
  }
  if (d != nullptr) ::closedir(d);
  if (err == 0 && ::fsync(dir) != 0) err = errno;
  ::close(dir);
  return err;
}

CaseFolder* CaseFolder::of(const std::filesystem::path& file) {
  CaseFolder* f = t_current;
  if (f == nullptr) return nullptr;
  // Directly in the folder: the folder's name, one separator, a name with
  // none.
  const std::string& p = file.native();
  const std::string& dir = f->folder_.native();
  if (p.size() <= dir.size() + 1 || p.compare(0, dir.size(), dir) != 0 || p[dir.size()] != '/') return nullptr;
  if (p.find('/', dir.size() + 1) != std::string::npos) return nullptr;
  return f;
}

}  // namespace korva
