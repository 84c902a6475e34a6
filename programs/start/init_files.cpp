#include "programs/start/init_files.h"

#include <fstream>
#include <system_error>

#include "platform/executable_path.h"

namespace korva {

namespace {

bool holds_data(const std::filesystem::path& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_regular_file(folder / kShippedDataFiles[0], ec);
}

}  // namespace

std::filesystem::path shipped_data_folder() {
  const std::filesystem::path exe = executable_path();
  if (!exe.empty()) {
    std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "korva";
    if (holds_data(installed)) return installed;
  }
#ifdef KORVA_SOURCE_DATA_DIR
  if (holds_data(KORVA_SOURCE_DATA_DIR)) return KORVA_SOURCE_DATA_DIR;
#endif
  return {};
}

int init_work_folder(const std::filesystem::path& from, const std::filesystem::path& to, std::ostream& out) {
  namespace fs = std::filesystem;
  if (from.empty() || !holds_data(from)) {
    out << "THE SHIPPED DATA FILES CANNOT BE FOUND; NOTHING COPIED\n";
    return 2;
  }
  std::error_code ec;
  fs::create_directories(to, ec);
  int status = 0;
  for (const char* name : kShippedDataFiles) {
    const fs::path target = to / name;
    if (fs::exists(fs::symlink_status(target, ec))) {
      out << name << " KEPT: THE FILE IS ALREADY THERE\n";
      continue;
    }
    const fs::path source = from / name;
    if (!fs::is_regular_file(source, ec)) {
      out << name << " IS NOT SHIPPED IN " << from.string() << "\n";
      status = 2;
      continue;
    }
    // Copied whole under a scratch name, then linked to its own name, which
    // fails rather than replace a file that appeared meanwhile.
    const fs::path part = to / (std::string(name) + ".init");
    fs::remove(part, ec);
    bool done = fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec);
    if (done) {
      fs::create_hard_link(part, target, ec);
      done = !ec;
    }
    const bool raced = ec == std::errc::file_exists;
    std::error_code ignored;
    fs::remove(part, ignored);
    if (done) {
      out << name << " COPIED FROM " << source.string() << "\n";
    } else if (raced) {
      out << name << " KEPT: THE FILE IS ALREADY THERE\n";
    } else {
      out << name << " CANNOT BE WRITTEN IN " << to.string() << " (" << ec.message() << ")\n";
      status = 4;
    }
  }
  return status;
}

}  // namespace korva
