#include "runs/case_files/case_recorder.h"

#include <iostream>
#include <system_error>

#include "runs/case_files/case_answers.h"
#include "model/files/atomic_file.h"
#include "session/session.h"
#include "console/plain_console.h"
#include "console/terminal_console.h"
#include "dialogues/chain/program.h"

#include <unistd.h>

namespace korva {

namespace fs = std::filesystem;

namespace {

// The line as the console keeps it: without a CR at the end and at most the
// longest answer.
std::string kept_line(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (raw.size() > static_cast<std::size_t>(Console::kMaxAnswer)) raw = raw.substr(0, Console::kMaxAnswer);
  return std::string(raw);
}

// The answer the console makes of the line: cut at its first comma, control
// characters as blanks, blanks around it removed.
std::string answer_of(std::string_view line) {
  std::string s(line.substr(0, line.find(',')));
  for (char& ch : s)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool is_paging_key(std::string_view key) {
  constexpr std::string_view more = ".more";
  return key.size() > more.size() && key.substr(key.size() - more.size()) == more;
}

// A case file value that is typed as exactly this text: a number where the
// number's text is the typed one, the text itself otherwise.
nlohmann::ordered_json value_of(const std::string& typed) {
  if (!typed.empty() && typed.find_first_not_of("+-.0123456789eE") == std::string::npos) {
    const nlohmann::json n = nlohmann::json::parse(typed, nullptr, false);
    if (n.is_number() && answer_text(n) == typed) return n;
  }
  return typed;
}

// A back-end that passes every answer to the recorder before the dialogue
// sees it.
template <class Base>
class Recording final : public Base {
 public:
  template <class... Args>
  explicit Recording(CaseRecorder& recorder, Args&&... args) : Base(std::forward<Args>(args)...), recorder_(recorder) {}

 protected:
  std::optional<std::string> read_line() override {
    std::optional<std::string> line = Base::read_line();
    if (line && this->question_kind() != Console::QuestionKind::Continue)
      recorder_.answered(this->question_key(), *line);
    return line;
  }

 private:
  CaseRecorder& recorder_;
};

}  // namespace

void CaseRecorder::answered(std::string_view key, std::string_view typed) {
  std::string output_now = output_state_ ? output_state_() : std::string();
  if (!answers_.empty()) {
    const Answer& last = answers_.back();
    if (last.key == key && !(is_paging_key(key) && last.typed.empty())) {
      // Asked again at once: the last answer was refused.
      answers_.pop_back();
    } else if (answer_of(last.typed) == "999") {
      // A back-up: the dialogue went back to this question.  The answers
      // from its last ask on belong to the road left; a question of an
      // earlier case is not looked for.
      for (std::size_t i = answers_.size() - 1; i-- > 0;) {
        if (answers_[i].key == "case.another") break;
        if (answers_[i].key == key) {
          // Only a road that left the files as they were can be dropped.
          if (answers_[i].output_before == output_now) answers_.resize(i);
          break;
        }
      }
    }
  }
  std::string line = kept_line(typed);
  if (answer_of(line).empty()) line.clear();  // ENTER, however it was typed
  answers_.push_back({std::string(key), std::move(line), std::move(output_now)});
}

nlohmann::ordered_json CaseRecorder::case_file() const {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const Answer& a : answers_) {
    nlohmann::ordered_json value = value_of(a.typed);
    if (!doc.contains(a.key)) {
      doc[a.key] = std::move(value);
      continue;
    }
    nlohmann::ordered_json& kept = doc[a.key];
    if (!kept.is_array()) kept = nlohmann::ordered_json::array({kept});
    kept.push_back(std::move(value));
  }
  return doc;
}

std::unique_ptr<Console> make_recording_console(const Settings& settings, CaseRecorder& recorder) {
  bool terminal = settings.console == ConsoleKind::Terminal;
  if (settings.console == ConsoleKind::Automatic) terminal = isatty(0) && isatty(1);
  if (terminal) return std::make_unique<Recording<TerminalConsole>>(recorder, settings.pause_ms_per_1000);
  return std::make_unique<Recording<PlainConsole>>(recorder, std::cin, std::cout);
}

int record_command(const fs::path& case_file) {
  // Refused before the dialogue, so nobody types a case that cannot be kept.
  const fs::path folder = case_file.parent_path().empty() ? fs::path(".") : case_file.parent_path();
  std::error_code ec;
  if (!fs::is_directory(folder, ec) || fs::is_directory(case_file, ec)) {
    std::cerr << "korva: " << case_file.string() << ": no case file can be written there\n";
    return 2;
  }
  ignore_file_size_signal();
  const Settings settings = settings_from_environment();
  // The sizes of the files a case appends to.
  CaseRecorder recorder([&settings] {
    std::string state;
    for (const fs::path& f :
         {settings.file("KRV.DAT"), settings.file(settings.print_file), settings.file("CONCXY.DAT")}) {
      std::error_code size_ec;
      const auto size = fs::file_size(f, size_ec);
      state += (size_ec ? std::string("-") : std::to_string(size)) + ",";
    }
    return state;
  });
  int status = 1;
  {
    std::unique_ptr<Console> console = make_recording_console(settings, recorder);
    Session session(*console, settings);
    try {
      status = run_stages(session, StageId::Korva);
    } catch (const std::exception& e) {
      console->color(12);
      if (console->column() > 1) console->end_line();
      console->line(std::string("KORVA STOPPED: ") + e.what());
    }
    std::cout.flush();
  }
  if (status != 0) {
    std::cerr << "korva: " << case_file.string() << " was not written: the case did not end normally\n";
    return status;
  }
  try {
    // Bytes that are no UTF-8 (a typed Latin-1 letter) cannot stand in JSON.
    replace_file(case_file, recorder.case_file().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                 settings.files());
  } catch (const ReplaceError& e) {
    std::cerr << "korva: " << e.what() << "\n";
    return 4;
  }
  std::cerr << "korva: the case was recorded in " << case_file.string() << "\n";
  return 0;
}

}  // namespace korva
