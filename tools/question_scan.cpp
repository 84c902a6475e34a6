#include "tools/question_scan.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace korva::question_scan {

namespace {

struct Folder {
  const char* folder;
  const char* stage;
};

constexpr Folder kFolders[] = {
    {"start", "KORVA"}, {"case_input", "CASEIN"}, {"source", "SOURCEQ"}, {"stack", "STACKQ"}, {"dispersion", "DISPOUT"},
};

int stage_rank(const std::string& stage) {
  for (std::size_t i = 0; i < std::size(kFolders); ++i)
    if (stage.rfind(kFolders[i].stage, 0) == 0) return static_cast<int>(i);
  return static_cast<int>(std::size(kFolders));
}

// Dotted lower case: "stage.topic", each part a letter, digit or '_' run
// that starts with a letter (the first) or anything of those (the others).
bool is_key(const std::string& k) {
  if (k.empty() || !(k[0] >= 'a' && k[0] <= 'z')) return false;
  char prev = ' ';
  for (char c : k) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!word && c != '.') return false;
    if (c == '.' && prev == '.') return false;
    prev = c;
  }
  return k.back() != '.';
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

// The text with comments replaced by blanks (line ends kept, so positions
// keep their line numbers); string and character literals stay.
std::string without_comments(const std::string& s) {
  std::string out = s;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      i = j + 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') out[i++] = ' ';
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const std::size_t end = s.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? s.size() : end + 2;
      for (; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

// The value of the string literal starting at s[i] (a '"'); i moves past it.
std::string read_literal(const std::string& s, std::size_t& i) {
  std::string v;
  for (++i; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      v += s[i] == 'n' ? '\n' : s[i] == 't' ? '\t' : s[i];
    } else {
      v += s[i];
    }
  }
  ++i;
  return v;
}

// Splits at the commas (or, with `sep` '?', at the first top-level '?') that
// are outside brackets and literals.
// Steps over a string or character literal starting at i (i is left on its
// closing quote) and counts brackets in depth; true when s[i] was one of them.
bool skip_bracketed(const std::string& s, std::size_t& i, int& depth) {
  const char c = s[i];
  if (c == '"' || c == '\'') {
    std::size_t j = i + 1;
    while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
    i = j;
  } else if (c == '(' || c == '[' || c == '{') {
    ++depth;
  } else if (c == ')' || c == ']' || c == '}') {
    --depth;
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> split_top(const std::string& s, char sep) {
  std::vector<std::string> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (skip_bracketed(s, i, depth)) continue;
    if (c == sep && depth == 0) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
      if (sep == '?') break;
    }
  }
  parts.push_back(s.substr(start));
  return parts;
}

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The colon that ends the true branch of a conditional (nested ones skipped).
std::size_t branch_colon(const std::string& s) {
  int depth = 0;
  int pending = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (skip_bracketed(s, i, depth)) continue;
    if (depth == 0 && c == '?') {
      ++pending;
    } else if (depth == 0 && c == ':') {
      if (i + 1 < s.size() && s[i + 1] == ':') {
        ++i;
      } else if (i > 0 && s[i - 1] == ':') {
      } else if (pending == 0) {
        return i;
      } else {
        --pending;
      }
    }
  }
  return std::string::npos;
}

// The texts an expression can take: the branches of a conditional, each one
// its literals in order with "…" for the parts computed at run time.
void alternatives(const std::string& expr, std::vector<std::string>& out) {
  const std::vector<std::string> cond = split_top(expr, '?');
  if (cond.size() == 2) {
    const std::string& rest = cond[1];
    const std::size_t colon = branch_colon(rest);
    if (colon != std::string::npos) {
      alternatives(rest.substr(0, colon), out);
      alternatives(rest.substr(colon + 1), out);
      return;
    }
  }
  std::string text;
  bool computed = false;
  for (std::size_t i = 0; i < expr.size();) {
    if (expr[i] == '"') {
      text += read_literal(expr, i);
      computed = false;
    } else if (expr[i] == '\'') {
      std::size_t j = i + 1;
      while (j < expr.size() && expr[j] != '\'') j += expr[j] == '\\' ? 2 : 1;
      i = j + 1;
    } else if (std::isalnum(static_cast<unsigned char>(expr[i])) || expr[i] == '_') {
      // An identifier or number is a part computed at run time, unless it
      // only names the type that wraps the literals (std::string("...")).
      std::size_t j = i;
      while (j < expr.size() && (std::isalnum(static_cast<unsigned char>(expr[j])) || expr[j] == '_' || expr[j] == ':'))
        ++j;
      const std::string word = expr.substr(i, j - i);
      if (word != "std::string" && word != "std::string_view" && !computed) {
        text += "…";
        computed = true;
      }
      i = j;
    } else {
      ++i;
    }
  }
  out.push_back(text);
}

struct Site {
  std::string key;
  std::string kind;
  std::vector<std::string> prompts;
};

int line_of(const std::string& s, std::size_t pos) {
  return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

// "// Asks: TEXT" on one of the three lines above a call whose prompt shows
// nothing (the question stands on the screen already).
std::string asks_comment(const std::string& raw, int line) {
  std::vector<std::string> lines;
  std::istringstream in(raw);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  for (int k = line - 1; k >= 1 && k >= line - 3; --k) {
    const std::string& l = lines[static_cast<std::size_t>(k - 1)];
    const std::size_t at = l.find("// Asks: ");
    if (at != std::string::npos) return trim(l.substr(at + 9));
  }
  return {};
}

void add_question(ScanResult& out, const Site& site, const std::string& stage) {
  for (Question& q : out.questions) {
    if (q.key != site.key) continue;
    if (q.stage.find(stage) == std::string::npos) q.stage += ", " + stage;
    if (q.kind.find(site.kind) == std::string::npos) q.kind += "/" + site.kind;
    for (const std::string& p : site.prompts)
      if (std::find(q.prompts.begin(), q.prompts.end(), p) == q.prompts.end()) q.prompts.push_back(p);
    return;
  }
  out.questions.push_back({site.key, stage, site.kind, site.prompts});
}

void sort_questions(std::vector<Question>& qs) {
  std::stable_sort(qs.begin(), qs.end(), [](const Question& a, const Question& b) {
    const int ra = stage_rank(a.stage), rb = stage_rank(b.stage);
    return ra != rb ? ra < rb : a.key < b.key;
  });
}

std::string escape_cell(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

std::string cpp_literal(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

const std::vector<std::string>& stage_folders() {
  static const std::vector<std::string> folders = [] {
    std::vector<std::string> f;
    for (const Folder& x : kFolders) f.emplace_back(x.folder);
    return f;
  }();
  return folders;
}

void scan_text(const std::string& raw, const std::string& file, const std::string& stage, ScanResult& out) {
  const std::string s = without_comments(raw);
  for (std::size_t at = s.find("ask_"); at != std::string::npos; at = s.find("ask_", at + 1)) {
    if (at > 0 && is_word_char(s[at - 1])) continue;
    std::string kind;
    for (const char* k : {"number", "text", "continue"})
      if (s.compare(at + 4, std::strlen(k), k) == 0) kind = k;
    if (kind.empty()) continue;
    std::size_t open = at + 4 + kind.size();
    while (open < s.size() && s[open] == ' ') ++open;
    if (open >= s.size() || s[open] != '(') continue;
    // The arguments up to the matching parenthesis.
    int depth = 0;
    std::size_t close = open;
    for (std::size_t i = open; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '"' || c == '\'') {
        std::size_t j = i + 1;
        while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
        i = j;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    const int line = line_of(s, open);
    const std::string where = file + ":" + std::to_string(line) + ": ";
    std::vector<std::string> args = split_top(s.substr(open + 1, close - open - 1), ',');
    for (std::string& a : args) a = trim(a);
    if (!args.empty() && args.front() == "w") args.erase(args.begin());
    if (args.size() < 2) {
      out.errors.push_back(where + "a question needs a key and a prompt");
      continue;
    }
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < args[0].size();) {
      if (args[0][i] == '"') {
        keys.push_back(read_literal(args[0], i));
      } else {
        ++i;
      }
    }
    if (keys.empty()) {
      out.errors.push_back(where + "the key of a question is written as a literal (\"stage.topic\"), not " + args[0]);
      continue;
    }
    std::vector<std::string> prompts;
    alternatives(args[1], prompts);
    bool blank = true;
    for (std::string& p : prompts) {
      p = trim(p);
      if (!p.empty() && p != "…") blank = false;
    }
    if (blank) {
      prompts = {asks_comment(raw, line)};
    } else if (args.size() > 2 && args[2] == "true") {
      // The question mark argument shows "? " after the prompt.
      for (std::string& p : prompts) p += "?";
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string& key = keys[k];
      if (!is_key(key)) {
        out.errors.push_back(where + "key \"" + key + "\" is not dotted lower case (stage.topic)");
        continue;
      }
      // Keys chosen by the same condition as the prompts go with them in
      // order (amount ? "a.key" : "b.key", amount ? "A PROMPT" : "B PROMPT").
      const bool paired = keys.size() > 1 && keys.size() == prompts.size();
      add_question(out, {key, kind, paired ? std::vector<std::string>{prompts[k]} : prompts}, stage);
    }
  }
}

ScanResult scan_sources(const std::filesystem::path& root) {
  ScanResult out;
  for (const Folder& f : kFolders) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = root / f.folder;
    if (!std::filesystem::is_directory(dir)) {
      out.errors.push_back(dir.string() + ": no such folder");
      continue;
    }
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      scan_text(text.str(), std::string(f.folder) + "/" + p.filename().string(), f.stage, out);
    }
  }
  sort_questions(out.questions);
  return out;
}

std::string markdown_table(const std::vector<Question>& questions) {
  std::string s = "| key | stage | answer | question |\n|---|---|---|---|\n";
  for (const Question& q : questions) {
    std::string prompts;
    for (const std::string& p : q.prompts) {
      if (!prompts.empty()) prompts += " or ";
      prompts += p.empty() ? "(no text)" : "`" + escape_cell(p) + "`";
    }
    s += "| `" + q.key + "` | " + q.stage + " | " + q.kind + " | " + prompts + " |\n";
  }
  return s;
}

std::string cpp_table(const std::vector<Question>& questions) {
  std::string s =
      "// Generated by tools/question_keys from the ask calls of the dialogue; do not edit.\n"
      "#include \"case_files/question_keys.h\"\n\n"
      "namespace korva {\n\nnamespace {\n\nconstexpr QuestionKey kQuestionKeys[] = {\n";
  for (const Question& q : questions) {
    std::string prompt = q.prompts.empty() ? std::string() : q.prompts.front();
    s += "    {" + cpp_literal(q.key) + ", " + cpp_literal(q.stage) + ", " + cpp_literal(q.kind) + ", " +
         cpp_literal(prompt) + "},\n";
  }
  s += "};\n\n}  // namespace\n\nstd::span<const QuestionKey> question_keys() { return kQuestionKeys; }\n\n"
       "}  // namespace korva\n";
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

}  // namespace korva::question_scan
