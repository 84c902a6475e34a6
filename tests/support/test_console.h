// Console back-end for tests: scripted answers in, an 80 x 25 screen of
// characters and colours and a plain transcript out.  When the script runs
// out, input has ended.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "console/plain_console.h"

namespace korva {

class TestConsole : public PlainConsole {
 public:
  explicit TestConsole(std::vector<std::string> answers = {});

  void add_answer(std::string answer) { answers_.push_back(std::move(answer)); }
  std::string transcript() const { return transcript_.str(); }
  int beeps() const { return beeps_; }
  const std::vector<int>& pauses() const { return pauses_; }
  std::size_t answers_left() const { return answers_.size() - next_; }
  // Each prompt as it stood when its answer was read.
  const std::vector<std::string>& prompts() const { return prompts_; }

 protected:
  void on_bell() override;
  void on_text(std::string_view s) override;
  void on_newline() override;
  std::optional<std::string> read_line() override;
  void wait(int counts) override { pauses_.push_back(counts); }

 private:
  std::istringstream no_input_;
  std::ostringstream transcript_;
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  int beeps_ = 0;
  std::vector<int> pauses_;
  std::string pending_line_;
  std::vector<std::string> prompts_;
};

}  // namespace korva
