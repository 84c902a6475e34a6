#include "tools/question_table.h"

namespace korva::question_table {

namespace {

std::string trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// A '|' in a cell would end it.
std::string escape_cell(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

}  // namespace

std::string markdown_table(std::span<const Question> questions) {
  std::string s = "| key | stage | answer | the screen shows | asked |\n|---|---|---|---|---|\n";
  for (const Question& q : questions) {
    std::string shown;
    for (std::string_view l : q.screen) shown += (shown.empty() ? "`" : "<br>`") + escape_cell(l) + "`";
    std::string prompts;
    if (q.blank_prompt()) {
      // The lines are the question; the answer is typed below them, or after a "?".
      if (trim(q.forms.front().text) == "?") prompts = "<br>`?`";
    } else {
      if (!shown.empty()) shown += "<br>";
      for (const PromptForm& f : q.forms) {
        if (!prompts.empty()) prompts += " or ";
        prompts += "`" + escape_cell(trim(f.text)) + "`";
      }
    }
    s += "| `" + std::string(q.key) + "` | " + std::string(q.stage) + " | " + std::string(kind_name(q.kind)) + " | " +
         shown + prompts + " | " + std::string(q.asked) + " |\n";
  }
  return s;
}

std::string table_in_readme(const std::string& readme) {
  const std::size_t b = readme.find(kTableBegin);
  if (b == std::string::npos) return {};
  const std::size_t start = readme.find('\n', b);
  const std::size_t e = readme.find(kTableEnd, start);
  if (start == std::string::npos || e == std::string::npos) return {};
  return readme.substr(start + 1, e - start - 1);
}

std::string readme_with_table(const std::string& readme, const std::string& table) {
  const std::size_t b = readme.find(kTableBegin);
  if (b == std::string::npos) return readme;
  const std::size_t start = readme.find('\n', b);
  const std::size_t e = readme.find(kTableEnd, start);
  if (start == std::string::npos || e == std::string::npos) return readme;
  return readme.substr(0, start + 1) + table + readme.substr(e);
}

}  // namespace korva::question_table
