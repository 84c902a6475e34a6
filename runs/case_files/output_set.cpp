#include "runs/case_files/output_set.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include "model/files/atomic_file.h"
#include "model/files/output_error.h"

namespace korva {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGenerationPrefix = ".korva-case-";
constexpr const char* kLinkPrefix = ".korva-link-";
constexpr const char* kSetLink = ".korva-set";

[[noreturn]] void refuse(const fs::path& what, const std::string& why) {
  throw OutputError("THE OUTPUT FOLDER CANNOT BE USED: " + what.string() + " " + why);
}

std::string error_words(int err) { return std::string("(") + std::strerror(err) + ")"; }

std::string own_name(const char* prefix) {
  std::random_device rd;
  std::ostringstream name;
  name << prefix << ::getpid() << '-' << std::hex << rd() << rd();
  return name.str();
}

// What a link holds; empty when `p` is no link.
std::string link_text(const fs::path& p) {
  char buf[4096];
  const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

bool is_numbered_plot(const std::string& name) {
  if (name.size() < 9 || name.rfind("PLOT", 0) != 0 || name.substr(name.size() - 4) != ".SVG") return false;
  for (std::size_t i = 4; i + 4 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// The names a case writes into its folder.
bool is_case_file(const std::string& name, const std::string& print_file) {
  static const std::set<std::string> kNames = {"KRV.DAT",        "CONCXY.DAT", "RESULTS.JSON",
                                               "HAZARD.GEOJSON", "HAZARD.KML", "PLOT.SVG"};
  return kNames.count(name) || name == print_file || is_numbered_plot(name);
}

enum class Kind { Absent, OurLink, PlainFile, Other };

Kind kind_of(const fs::path& dir, const std::string& name) {
  struct stat st {};
  const fs::path p = dir / name;
  if (::lstat(p.c_str(), &st) != 0) return Kind::Absent;
  if (S_ISREG(st.st_mode)) return Kind::PlainFile;
  if (S_ISLNK(st.st_mode) && link_text(p) == std::string(kSetLink) + "/" + name) return Kind::OurLink;
  return Kind::Other;
}

void check_name(const fs::path& dir, const std::string& name) {
  if (kind_of(dir, name) != Kind::Other) return;
  struct stat st {};
  const fs::path p = dir / name;
  ::lstat(p.c_str(), &st);
  refuse(p, S_ISLNK(st.st_mode) ? "is a symbolic link KORVA did not make, and no file is written through a link"
                                : "is in the place of a file and is not a plain file");
}

// Copies a plain file without following a link.
void copy_plain(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) refuse(from, "cannot be read " + error_words(errno));
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    refuse(from, "is not a plain file");
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    throw OutputError(to.filename().string() + " CANNOT BE WRITTEN " + error_words(err));
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    bool ok = n > 0;
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
    if (!ok) {
      const int err = errno;
      ::close(in);
      ::close(out);
      throw OutputError(to.filename().string() + " CANNOT BE WRITTEN " + error_words(err));
    }
  }
  ::close(in);
  if (::close(out) != 0) throw OutputError(to.filename().string() + " CANNOT BE WRITTEN " + error_words(errno));
}

// A printout carried over: the same file under a second name (nothing
// appends to a printout), or a copy where a link cannot be made.
void carry_over(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return;
  copy_plain(from, to);
}

// A new link `name` -> `target` in `dir`, put over what is there by one
// rename.
void put_link(const fs::path& dir, const std::string& name, const std::string& target, const FileSteps& steps) {
  const fs::path tmp = dir / own_name(kLinkPrefix);
  if (::symlink(target.c_str(), tmp.c_str()) != 0) refuse(dir / name, "cannot be linked " + error_words(errno));
  if (const int err = rename_into_place(tmp, dir / name, false, steps)) {
    ::unlink(tmp.c_str());
    refuse(dir / name, "cannot be linked " + error_words(err));
  }
}

}  // namespace

std::string current_generation(const fs::path& dir) {
  const std::string target = link_text(dir / kSetLink);
  return target.rfind(kGenerationPrefix, 0) == 0 ? target : std::string();
}

OutputSet::OutputSet(fs::path dir, std::string print_file, const FileSteps& steps)
    : dir_(std::move(dir)), print_file_(std::move(print_file)), steps_(&steps) {
  // The lock is on the folder itself, so a case that fails leaves nothing
  // in it.
  lock_fd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_fd_ < 0) refuse(dir_, "cannot be opened " + error_words(errno));
  while (::flock(lock_fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(lock_fd_);
    lock_fd_ = -1;
    refuse(dir_, "cannot be locked " + error_words(err));
  }
  // The current generation, when there is one (a link to a folder that is
  // gone stands for an empty set).
  struct stat st {};
  const fs::path set_link = dir_ / kSetLink;
  if (::lstat(set_link.c_str(), &st) == 0) {
    const std::string target = link_text(set_link);
    struct stat gen {};
    const bool there = ::lstat((dir_ / target).c_str(), &gen) == 0;
    if (!S_ISLNK(st.st_mode) || target.rfind(kGenerationPrefix, 0) != 0 || target.find('/') != std::string::npos ||
        (there && !S_ISDIR(gen.st_mode))) {
      ::close(lock_fd_);
      lock_fd_ = -1;
      refuse(set_link, "is not a link to a set of KORVA's files");
    }
    if (there) current_ = target;
  }
  try {
    // Leftovers of killed runs: their generation folders and links.
    remove_leftovers(dir_, kGenerationPrefix, current_);
    remove_leftovers(dir_, kLinkPrefix);
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (is_case_file(name, print_file_)) check_name(dir_, name);
    }
    const std::string name = own_name(kGenerationPrefix);
    if (::mkdir((dir_ / name).c_str(), 0755) != 0) refuse(dir_ / name, "cannot be made " + error_words(errno));
    scratch_ = dir_ / name;
    // The print file goes on where the current one ends; the printouts
    // stay, so a new one takes the next free number.
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      const bool print = n == print_file_;
      if (!print && !is_numbered_plot(n)) continue;
      const Kind k = kind_of(dir_, n);
      if (k == Kind::Absent) continue;
      const fs::path from = k == Kind::PlainFile ? dir_ / n : dir_ / current_ / n;
      if (k == Kind::OurLink && (current_.empty() || !fs::is_regular_file(fs::symlink_status(from)))) continue;
      if (print) copy_plain(from, scratch_ / n);
      else carry_over(from, scratch_ / n);
    }
  } catch (...) {
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
    ::close(lock_fd_);
    lock_fd_ = -1;
    throw;
  }
}

OutputSet::~OutputSet() {
  std::error_code ec;
  if (!published_ && !scratch_.empty()) fs::remove_all(scratch_, ec);
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

std::vector<std::string> OutputSet::publish() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(scratch_)) {
    if (!fs::is_regular_file(fs::symlink_status(e.path()))) continue;
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Every name of the new set must be able to take its link: checked
  // before anything changes.
  for (const std::string& n : names) check_name(dir_, n);

  // Plain files at the names become part of the current set first, each
  // shown the same at every moment (a second name for the file, then the
  // link put over the plain one).
  std::vector<std::string> plain;
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string n = e.path().filename().string();
    if (is_case_file(n, print_file_) && kind_of(dir_, n) == Kind::PlainFile) plain.push_back(n);
  }
  if (!plain.empty() && current_.empty()) {
    const std::string first = own_name(kGenerationPrefix);
    if (::mkdir((dir_ / first).c_str(), 0755) != 0) refuse(dir_ / first, "cannot be made " + error_words(errno));
    put_link(dir_, kSetLink, first, *steps_);
    current_ = first;
  }
  for (const std::string& n : plain) {
    const fs::path kept = dir_ / current_ / n;
    const fs::path tmp = dir_ / current_ / own_name(kLinkPrefix);
    if (::link((dir_ / n).c_str(), tmp.c_str()) != 0) refuse(dir_ / n, "cannot be kept " + error_words(errno));
    if (const int err = rename_into_place(tmp, kept, false, *steps_)) {
      ::unlink(tmp.c_str());
      refuse(dir_ / n, "cannot be kept " + error_words(err));
    }
    put_link(dir_, n, std::string(kSetLink) + "/" + n, *steps_);
  }
  // Links for the names the earlier sets did not have: until the switch
  // they show the current set, which has no such file.
  for (const std::string& n : names) {
    if (kind_of(dir_, n) != Kind::Absent) continue;
    const std::string target = std::string(kSetLink) + "/" + n;
    if (::symlink(target.c_str(), (dir_ / n).c_str()) != 0 && errno != EEXIST)
      refuse(dir_ / n, "cannot be linked " + error_words(errno));
    check_name(dir_, n);
  }
  // The switch: one rename.
  const std::string generation = scratch_.filename().string();
  put_link(dir_, kSetLink, generation, *steps_);
  published_ = true;
  std::error_code ec;
  if (!current_.empty()) fs::remove_all(dir_ / current_, ec);
  current_ = generation;
  // Links to names the new set does not have show nothing now; they go.
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    const std::string n = e.path().filename().string();
    if (kind_of(dir_, n) == Kind::OurLink && !std::binary_search(names.begin(), names.end(), n))
      ::unlink(e.path().c_str());
  }
  const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return names;
}

}  // namespace korva
