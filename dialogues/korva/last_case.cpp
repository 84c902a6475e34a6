#include "dialogues/korva/last_case.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>
#include <vector>

#include "model/files/atomic_file.h"
#include "model/files/output_error.h"

namespace korva {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaseFiles[] = {"KRV.DAT",        "CONCXY.DAT", "RESULTS.JSON",
                                      "HAZARD.GEOJSON", "HAZARD.KML", "PLOT.SVG"};
constexpr const char* kMovePrefix = ".korva-move-";

[[noreturn]] void cannot_keep(const fs::path& what, const std::string& why) {
  throw OutputError("THE LAST CASE CANNOT BE KEPT: " + what.string() + " " + why);
}

bool is_plain_file(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_numbered_plot(const std::string& name) {
  if (name.size() < 9 || name.rfind("PLOT", 0) != 0 || name.substr(name.size() - 4) != ".SVG") return false;
  for (std::size_t i = 4; i + 4 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// "<output file>.copy-<pid>-XXXXXX" of a process that is gone.
void remove_dead_work_files(const fs::path& work_dir) {
  std::error_code ec;
  std::vector<fs::path> gone;
  for (fs::directory_iterator it(work_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::size_t at = name.find(".copy-");
    if (at == std::string::npos) continue;
    const std::string file = name.substr(0, at);
    bool output = is_numbered_plot(file);
    for (const char* f : kCaseFiles) output = output || file == f;
    if (output && owner_gone(owner_of(name, file + ".copy-"))) gone.push_back(it->path());
  }
  for (const fs::path& p : gone) ::unlink(p.c_str());  // a link itself, never what it points to
}

// The local time a file was last written, as YYYY-MM-DD-HHMMSS.
std::string stamp(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &tm);
  return text;
}

// Puts a gathered folder under its dated name, never over another one.
fs::path publish(const fs::path& cases, const fs::path& gathered, const FileSteps& steps) {
  std::time_t newest = 0;
  std::error_code ec;
  for (fs::directory_iterator it(gathered, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && st.st_mtime > newest) newest = st.st_mtime;
  }
  if (newest == 0) newest = std::time(nullptr);
  const std::string name = stamp(newest);
  for (int n = 1; n < 1000; ++n) {
    fs::path target = cases / (n == 1 ? name : name + "-" + std::to_string(n));
    const int err = rename_into_place(gathered, target, true, steps);
    if (err == 0) return target;
    if (err != EEXIST && err != ENOTEMPTY)
      cannot_keep(target, std::string("cannot be made (") + std::strerror(err) + ")");
  }
  cannot_keep(cases / name, "and a thousand more of that name are there");
}

}  // namespace

std::optional<fs::path> keep_last_case(const fs::path& work_dir, const FileSteps& steps) {
  remove_dead_work_files(work_dir);
  std::vector<std::string> files;
  for (const char* f : kCaseFiles)
    if (is_plain_file(work_dir / f)) files.push_back(f);

  const fs::path cases = work_dir / "cases";
  struct stat st {};
  const bool have_cases = ::lstat(cases.c_str(), &st) == 0;
  if (have_cases && !S_ISDIR(st.st_mode))
    cannot_keep(cases,
                S_ISLNK(st.st_mode) ? "is a symbolic link, and no file is moved through a link" : "is not a folder");
  // Moves a kill cut short: their files are the last case's too.
  std::vector<fs::path> unfinished;
  std::error_code ec;
  if (have_cases) {
    for (fs::directory_iterator it(cases, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (owner_gone(owner_of(name, kMovePrefix)) && is_directory(it->symlink_status()))
        unfinished.push_back(it->path());
    }
  }
  if (files.empty() && unfinished.empty()) return std::nullopt;
  if (!have_cases && ::mkdir(cases.c_str(), 0755) != 0 && errno != EEXIST)
    cannot_keep(cases, std::string("cannot be made (") + std::strerror(errno) + ")");

  fs::path gathered;
  if (!unfinished.empty()) {
    gathered = unfinished.front();
    unfinished.erase(unfinished.begin());
  } else {
    std::random_device rd;
    std::ostringstream name;
    name << kMovePrefix << ::getpid() << '-' << std::hex << rd() << rd();
    gathered = cases / name.str();
    if (::mkdir(gathered.c_str(), 0755) != 0)
      cannot_keep(gathered, std::string("cannot be made (") + std::strerror(errno) + ")");
  }
  for (const std::string& f : files) {
    const int err = rename_into_place(work_dir / f, gathered / f, true, steps);
    if (err != 0) cannot_keep(work_dir / f, std::string("cannot be moved (") + std::strerror(err) + ")");
  }
  for (const fs::path& older : unfinished) publish(cases, older, steps);
  return publish(cases, gathered, steps);
}

}  // namespace korva
