// The one way STNEDIT, CHEMEDIT and SETUP change their data file: a lock
// held from reading the file to replacing it, the new contents put in place
// by replace_file (model/files/atomic_file.h), and one main that turns every
// failure into a message and an exit status.
//
// The lock is an exclusive flock(2) on the lock file "<name>.lock" beside
// the data file (SD.DAT.lock, CH.DAT.lock, DEVICE.DAT.lock), created empty
// when missing and never removed.  The data file itself cannot carry it:
// the rename puts a new file in its place, and a lock on the old one would
// protect nothing.  The lock is advisory: readers such as KORVA take none
// and need none, since a replacement is one rename.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "model/files/atomic_file.h"
#include "console/console.h"

namespace korva {

// Another program holds the data file's lock; nothing was changed.
class DataFileBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataFileEdit {
 public:
  // The new contents are put in place by `steps`.
  explicit DataFileEdit(std::filesystem::path data_file, const FileSteps& steps = real_file_steps())
      : data_file_(std::move(data_file)), steps_(&steps) {}
  ~DataFileEdit() { end(); }
  DataFileEdit(const DataFileEdit&) = delete;
  DataFileEdit& operator=(const DataFileEdit&) = delete;

  // Takes the lock, before the data file is read; nothing when it is held
  // already.  It never waits: DataFileBusy when another program holds it,
  // ReplaceError when the lock file cannot be made.  Holding it, removes
  // the work files an editor that was killed left behind.
  void begin();
  // The new contents replace the data file; the lock stays held, so the
  // editor may go on from the file it wrote.  Takes the lock first when it
  // is not held.  Throws ReplaceError (the old file then stays whole).
  void replace(std::string_view contents);
  // Lets go of the lock.
  void end();
  bool held() const { return fd_ >= 0; }

 private:
  std::filesystem::path data_file_;
  const FileSteps* steps_;
  int fd_ = -1;
};

// Exit statuses of the programs that change a data file; 0 normal end.
inline constexpr int kStatusEndOfInput = 3;
inline constexpr int kStatusWriteFailure = 4;
inline constexpr int kStatusDataFileBusy = 5;

// The main of such a program: ignores SIGXFSZ, runs `body` and returns its
// status; the end of input (`input_ended` is its line), a file that cannot
// be written (OutputError) and a busy data file end it with a message, the
// program's name and the status above.
int run_data_file_program(Console& con, std::string_view program, std::string_view input_ended,
                          const std::function<int()>& body);

}  // namespace korva
