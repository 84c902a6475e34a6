#include "runs/case_files/scripted_console.h"

#include "console/visible_text.h"

#include <algorithm>
#include <vector>

namespace korva {

namespace {

constexpr std::size_t kKeptScreenText = 4000;

std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// "; the question takes ..." for a refusal message, or nothing.
std::string takes_words(const Accepts& a) { return a.what.empty() ? std::string() : "; the question takes " + a.what; }

std::string quoted_prompt(const std::string& prompt) {
  return prompt.empty() ? std::string() : " (\"" + prompt + "\")";
}

}  // namespace

ScriptedConsole::ScriptedConsole(CaseAnswers& answers, std::ostream* transcript)
    : PlainConsole(no_input_, transcript ? *transcript : nowhere_),
      transcript_(transcript != nullptr),
      answers_(answers) {}

void ScriptedConsole::note_break() {
  if (since_answer_.size() < kKeptScreenText) since_answer_ += '\n';
}

// The transcript is written only when someone reads it.
void ScriptedConsole::on_clear() {
  note_break();
  if (transcript_) PlainConsole::on_clear();
}

void ScriptedConsole::on_move() {
  note_break();
  if (transcript_) PlainConsole::on_move();
}

void ScriptedConsole::on_text(std::string_view s) {
  if (since_answer_.size() < kKeptScreenText) since_answer_ += s;
  if (transcript_) PlainConsole::on_text(s);
}

void ScriptedConsole::on_newline() {
  note_break();
  if (transcript_) PlainConsole::on_newline();
}

void ScriptedConsole::on_bell() {
  beeped_ = true;
  if (transcript_) PlainConsole::on_bell();
}

void ScriptedConsole::on_echo(std::string_view answer) {
  if (transcript_) PlainConsole::on_echo(answer);
}

void ScriptedConsole::on_refused() {
  if (!last_key_.empty()) refused_ = true;
}

void ScriptedConsole::throw_refusal() const {
  // Each line as the screen shows it: valid UTF-8 for a message that goes
  // into JSON.
  const std::string& screen = since_answer_;
  // The prompt stands after the last line end of the screen text.
  const std::size_t cut_at = screen.rfind('\n');
  const std::string prompt = visible_text(trimmed(cut_at == std::string::npos ? screen : screen.substr(cut_at + 1)));
  // The screen lines between the answer and the question asked again; the
  // last one is the question's own prompt.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = screen.find('\n', start);
    std::string l = trimmed(std::string_view(screen).substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    if (!l.empty()) lines.push_back(visible_text(l));
    start = end + 1;
  }
  std::string shown;
  for (const std::string& l : lines) shown += (shown.empty() ? "" : " / ") + l;
  // A menu shown again after the refusal is kept short.
  constexpr std::size_t kLongest = 300;
  if (shown.size() > kLongest) {
    std::size_t cut = kLongest;  // not inside a UTF-8 sequence
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + " ...";
  }
  const std::string refusal = shown.empty() ? std::string(beeped_ ? "refused with a beep, no message"
                                                                  : "no message; the question was asked again")
                                            : "\"" + shown + "\"";
  // The prompt of the answer refused, as the screen showed it.
  const std::string last_prompt = prompt_of(last_screen_line_, last_prompt_key_);
  const std::string question = quoted_prompt(last_prompt.empty() ? prompt : last_prompt);
  const std::string& key = last_key_;
  const std::string takes = takes_words(last_accepts_);
  if (!last_answer_.from_case_file) {
    if (last_answer_.list_ran_out)
      throw CaseFileError(key, key + question +
                                   ": the list of answers ran out and the dialogue refused the empty "
                                   "answer: " +
                                   refusal + takes);
    throw CaseFileError(key, key + question +
                                 ": the question has no default; the case file needs this key (the "
                                 "empty answer was refused: " +
                                 refusal + ")" + takes);
  }
  const std::string value =
      last_answer_.text.empty() ? "the empty answer" : "the answer " + shown_in_message(last_answer_.text);
  throw CaseFileError(key, key + question + ": " + value + " was refused: " + refusal + takes);
}

std::string ScriptedConsole::current_prompt(const std::string& key) const { return prompt_of(since_answer_, key); }

std::string ScriptedConsole::prompt_of(std::string_view screen, const std::string& key) {
  const std::size_t cut_at = screen.rfind('\n');
  std::string prompt = visible_text(trimmed(cut_at == std::string_view::npos ? screen : screen.substr(cut_at + 1)));
  if (prompt.empty() || prompt == "?") {
    // A question asked on a blank line beside its menu: the name the table
    // of questions gives it.
    if (const Question* q = question_of_key(key)) return std::string(q->named);
  }
  return prompt;
}

void ScriptedConsole::refuse_missing(const std::string& key, const CaseAnswers::Answer& answer) const {
  const std::string question = quoted_prompt(current_prompt(key));
  const std::string takes = takes_words(question_accepts());
  if (answer.list_ran_out)
    throw CaseFileError(key, key + question + ": the list of answers ran out and the question has no default" + takes);
  throw CaseFileError(key, key + question + ": the question has no default; the case file needs this key" + takes);
}

void ScriptedConsole::refuse_at_once(const std::string& key, const CaseAnswers::Answer& answer) const {
  const std::string value = answer.text.empty() ? "the empty answer" : "the answer " + shown_in_message(answer.text);
  throw CaseFileError(key, key + quoted_prompt(current_prompt(key)) + ": " + value + " was refused" +
                               takes_words(question_accepts()));
}

std::optional<std::string> ScriptedConsole::read_line() {
  const std::string& key = question_key();
  if (question_kind() == QuestionKind::Continue) {
    note_break();  // the answer ends the prompt's line
    return answers_.next(key).text;
  }
  if (refused_) throw_refusal();
  if (hook_) {
    if (std::optional<std::string> text = hook_(key)) {
      last_key_ = key;
      last_answer_ = CaseAnswers::Answer{std::move(*text), true, false};
      since_answer_.clear();
      refused_ = false;
      beeped_ = false;
      return last_answer_.text;
    }
  }
  if (++asks_[key] > kMaxAsks) {
    // The questions asked since this one was asked last form the loop.
    std::string loop;
    std::vector<std::string> named = {key};
    const auto last = std::find(recent_.rbegin(), recent_.rend(), key);
    for (auto it = last.base(); it != recent_.end(); ++it) {
      if (std::find(named.begin(), named.end(), *it) != named.end()) continue;
      named.push_back(*it);
      loop += ", " + *it;
    }
    throw CaseFileError(key, key + ": asked " + std::to_string(kMaxAsks) +
                                 " times; the answers of the case file go round in a loop (" + key + loop + ")");
  }
  constexpr std::size_t kRecent = 64;
  if (recent_.size() == kRecent) recent_.erase(recent_.begin());
  recent_.push_back(key);
  const CaseAnswers::Answer answer = answers_.next(key);
  const Accepts& accepts = question_accepts();
  if (!answer.from_case_file && !accepts.default_shown) refuse_missing(key, answer);
  // Judged as the dialogue will see it (cut at a comma, blanks removed).
  if (answer.from_case_file && !accepts.takes(answer_of_line(answer.text))) refuse_at_once(key, answer);
  last_key_ = key;
  last_answer_ = answer;
  last_accepts_ = accepts;
  // Its prompt is made into words only for a refusal.
  const std::size_t cut_at = since_answer_.rfind('\n');
  last_prompt_key_ = key;
  last_screen_line_.assign(cut_at == std::string::npos ? std::string_view(since_answer_)
                                                       : std::string_view(since_answer_).substr(cut_at + 1));
  since_answer_.clear();
  refused_ = false;
  beeped_ = false;
  return last_answer_.text;
}

}  // namespace korva
