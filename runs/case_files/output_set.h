// The files of a case in an output folder (korva --case --out DIR), changed
// all at once or not at all.
//
// Each set of files lives in a generation folder of its own,
// DIR/.korva-case-<pid>-<random>; the link DIR/.korva-set names the current
// one, and every file of a set is reached at its usual name through a link
// DIR/<NAME> -> .korva-set/<NAME>.  A case writes its files into a new
// generation folder (the print file and the numbered plot printouts of the
// current set carried over), and is published by one rename: a new
// .korva-set put over the old one.  Before that rename every name in DIR
// shows the earlier case's file, after it the new case's (a name the new
// case does not write then shows nothing), whatever happens in between.
//
// One case at a time writes into DIR (a lock on the folder itself); the
// generation folders and temporary links of killed runs are removed by the
// next run.  A plain file at one of the names (from an earlier version, or
// put there by hand) is taken into the current set as it is before the
// first switch; a link KORVA did not make, a folder or anything else at a
// name the case writes is refused before anything changes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/files/atomic_file.h"

namespace korva {

// The name of the generation folder DIR/.korva-set names; empty when none.
std::string current_generation(const std::filesystem::path& dir);

class OutputSet {
 public:
  // Takes the lock, clears leftovers and makes the new generation folder
  // with the carried-over files.  Throws OutputError naming the file or
  // folder when DIR cannot be used.  Its files are put in place by `steps`.
  OutputSet(std::filesystem::path dir, std::string print_file, const FileSteps& steps = real_file_steps());
  // Without publish(): the new generation folder goes; DIR is as it was.
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Where the case writes its files.
  const std::filesystem::path& folder() const { return scratch_; }
  // Puts the new set in place; returns its file names, sorted.  Throws
  // OutputError (DIR as it was) when a name cannot take its file.
  std::vector<std::string> publish();

 private:
  std::filesystem::path dir_;
  std::string print_file_;
  const FileSteps* steps_;
  std::filesystem::path scratch_;
  std::string current_;  // name of the current generation folder; empty: none
  int lock_fd_ = -1;
  bool published_ = false;
};

}  // namespace korva
