// Console back-end that answers every question from a case file by the
// question's key, with the dialogue itself unchanged: its range checks and
// refusals apply to these answers as to typed ones.  A refused answer ends
// the run instead of being asked for again; pauses are skipped; the screen
// transcript goes to the given stream or nowhere.
//
// What a question takes comes with its ask call (Accepts): a key missing
// from the case file, or a list that has run out, is refused at once where
// the question shows no default, and a yes/no question's other answers are
// refused at once, even where the dialogue asks another question before
// asking again.  Every refusal names what the question takes.
//
// Other refusals the dialogue says (Console::refuse, refused, redo_from_start):
// the run ends at the next question (continue prompts aside), the message
// naming the answer and what the screen showed in between.  A question asked
// again after an answer the dialogue took (the next page of a list, a menu
// that comes back) takes its next answer.  A key asked more than kMaxAsks
// times is taken for answers that go round in a loop (a "N" to a
// confirmation sends the dialogue back for ever).
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "runs/case_files/case_answers.h"
#include "console/plain_console.h"

namespace korva {

class ScriptedConsole : public PlainConsole {
 public:
  static constexpr int kMaxAsks = 1000;

  // `transcript` receives the plain screen transcript; nullptr: nowhere.
  ScriptedConsole(CaseAnswers& answers, std::ostream* transcript);

  // Answers asked before the case file: a hook that returns a text answers
  // the question (as a case-file answer, checked for refusal the same way);
  // nullopt leaves it to the case file.  Hook answers do not count towards
  // the loop limit, so a case can go on answering changes for as long as
  // the hook has them.
  using AnswerHook = std::function<std::optional<std::string>(const std::string& key)>;
  void set_answer_hook(AnswerHook hook) { hook_ = std::move(hook); }
  // Starts the loop counts afresh (a new round of changes begins).
  void forget_counts() { asks_.clear(); }
  // Draws no screen (Console::set_headless): for a case whose screen nobody
  // sees, no transcript and no image made from the cells.  The answers,
  // refusals and their messages are the same.
  using Console::set_headless;

 protected:
  void on_clear() override;
  void on_move() override;
  void on_text(std::string_view s) override;
  void on_newline() override;
  void on_bell() override;
  void on_echo(std::string_view answer) override;
  void on_refused() override;
  std::optional<std::string> read_line() override;

 private:
  [[noreturn]] void throw_refusal() const;
  [[noreturn]] void refuse_missing(const std::string& key, const CaseAnswers::Answer& answer) const;
  [[noreturn]] void refuse_at_once(const std::string& key, const CaseAnswers::Answer& answer) const;
  // The prompt of the question being asked, as the screen shows it.
  std::string current_prompt(const std::string& key) const;
  // The prompt on the last line of `screen` (the screen text since an
  // answer), in words; the key table's text for a prompt of no words.
  static std::string prompt_of(std::string_view screen, const std::string& key);
  void note_break();

  std::istringstream no_input_;
  std::ostream nowhere_{nullptr};
  bool transcript_;
  CaseAnswers& answers_;
  AnswerHook hook_;

  // The question answered last (continue prompts aside) and its answer.
  std::string last_key_;
  CaseAnswers::Answer last_answer_;
  Accepts last_accepts_;
  // The last screen line when it was asked, and the key it was asked by.
  std::string last_screen_line_;
  std::string last_prompt_key_;
  // What the screen showed since that answer, moves and clears as line ends.
  std::string since_answer_;
  bool beeped_ = false;
  // The dialogue refused that answer: the run ends at the next question.
  bool refused_ = false;
  std::map<std::string, int, std::less<>> asks_;
  // The keys asked last, oldest first, to name a loop's questions.
  std::vector<std::string> recent_;
};

}  // namespace korva
