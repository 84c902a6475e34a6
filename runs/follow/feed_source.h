// The lines of a feed as a logger writes them: standard input, or a file
// followed with inotify (appended lines come within a second, a partial
// last line waits for its newline, a file replaced by a new one is followed
// into the new file, a file cut back is read again from its start).  With
// `once` the file is read to its end and no further.
#pragma once

#include <string>
#include <vector>

namespace korva::follow {

class FeedSource {
 public:
  enum class Event { Line, Timeout, End, Stopped };

  // `path` "-": standard input.  `stop_fd`: readable when the following is
  // to stop (a signal's pipe); -1 none.  Throws std::runtime_error for a
  // file that cannot be opened or watched.
  FeedSource(std::string path, bool once, int stop_fd);
  ~FeedSource();
  FeedSource(const FeedSource&) = delete;
  FeedSource& operator=(const FeedSource&) = delete;

  // The next whole line (without its line end) into `line`; waits at most
  // timeout_ms (-1: without end) for one.
  Event next(std::string& line, int timeout_ms);
  // The number of the line returned last, counted in the file it came from.
  long line_number() const { return line_number_; }
  // What happened on the way (a file replaced, a partial line dropped), one
  // message each, taken by the caller.
  std::vector<std::string> take_notes();

 private:
  bool take_line(std::string& line);
  bool read_available();  // false at the end of what the file holds now
  bool reopen_if_replaced();
  void open_file();

  std::string path_;
  bool once_;
  bool stdin_;
  int stop_fd_;
  int fd_ = -1;
  int inotify_fd_ = -1;
  bool input_ended_ = false;
  long long offset_ = 0;
  unsigned long long dev_ = 0, ino_ = 0;
  std::string buffer_;
  long line_number_ = 0;
  std::vector<std::string> notes_;
};

}  // namespace korva::follow
