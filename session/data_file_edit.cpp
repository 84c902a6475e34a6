#include "session/data_file_edit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "model/files/atomic_file.h"
#include "platform/printer.h"

namespace korva {

namespace {

std::filesystem::path lock_file_of(const std::filesystem::path& data_file) {
  std::filesystem::path p = data_file;
  p += ".lock";
  return p;
}

// Work files are "<name>.copy-", the writer's process id, "-" and six
// characters (or, from older versions, six characters alone); only an
// editor holding the lock may remove them, as no other one can be writing
// one then.
void remove_left_work_files(const std::filesystem::path& data_file) {
  const std::string prefix = work_file_prefix(data_file);
  std::filesystem::path folder = data_file.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const bool old_form = name.size() == prefix.size() + 6 && name.find('-', prefix.size()) == std::string::npos;
    if (!old_form && owner_of(name, prefix) == 0) continue;
    std::error_code kind_ec;
    if (it->is_directory(kind_ec)) continue;
    ::unlink(it->path().c_str());  // a link is removed, never what it points to
  }
}

}  // namespace

void DataFileEdit::begin() {
  if (fd_ >= 0) return;
  const std::filesystem::path lock_file = lock_file_of(data_file_);
  int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  int err = fd < 0 ? errno : 0;
  if (fd < 0 && (err == EACCES || err == EROFS)) {
    fd = ::open(lock_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);  // a lock needs no write access
    // No lock file to open read-only: the cause is why it could not be
    // made (a read-only folder), not that it is missing.
    if (fd < 0 && errno != ENOENT) err = errno;
  }
  if (fd < 0) {
    throw ReplaceError(data_file_.filename().string() + " CANNOT BE CHANGED: the lock file " +
                       lock_file.filename().string() + " cannot be made (" + std::strerror(err) + ")");
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int lock_err = errno;
    if (lock_err == EINTR) continue;
    ::close(fd);
    if (lock_err == EWOULDBLOCK)
      throw DataFileBusy(data_file_.filename().string() +
                         " IS BEING EDITED BY ANOTHER PROGRAM; TRY AGAIN WHEN IT HAS ENDED");
    throw ReplaceError(data_file_.filename().string() + " CANNOT BE CHANGED: the lock file " +
                       lock_file.filename().string() + " cannot be locked (" + std::strerror(lock_err) + ")");
  }
  fd_ = fd;
  remove_left_work_files(data_file_);
}

void DataFileEdit::replace(std::string_view contents) {
  begin();
  replace_file(data_file_, contents, *steps_);
}

void DataFileEdit::end() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

int run_data_file_program(Console& con, std::string_view program, std::string_view input_ended,
                          const std::function<int()>& body) {
  ignore_file_size_signal();
  const std::string stopped = std::string(program) + " STOPPED";
  try {
    return body();
  } catch (const EndOfInput&) {
    con.end_line();
    con.line(input_ended);
    return kStatusEndOfInput;
  } catch (const DataFileBusy& e) {
    con.beep();  // a bell and a new line
    con.line(e.what());
    con.line(stopped + "; NOTHING WAS CHANGED");
    return kStatusDataFileBusy;
  } catch (const OutputError& e) {
    con.beep();  // a bell and a new line
    con.line(e.what());
    con.line(stopped);
    return kStatusWriteFailure;
  }
}

}  // namespace korva
