#include "tools/question_scan.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace korva::question_scan {

namespace {

struct Folder {
  const char* folder;
  const char* stage;
};

constexpr Folder kFolders[] = {
    {"dialogues/korva", "KORVA"},   {"dialogues/case_input", "CASEIN"},  {"dialogues/source", "SOURCEQ"},
    {"dialogues/stack", "STACKQ"},  {"dialogues/dispersion", "DISPOUT"},
};

// The order the dialogue asks its questions in.  A new question gets its
// place here, or the scan stops naming it.
const char* const kDialogueOrder[] = {
    "start.title", "start.instructions", "start.printer", "start.screen_dump", "start.driver",
    "station.more", "station", "release.differs", "release.date", "release.time", "release.confirm",
    "release.type", "chemical.more", "chemical", "chemical.name", "chemical.mw_known",
    "chemical.molecular_weight", "chemical.phase", "chemical.vp_known", "chemical.vapor_pressure",
    "chemical.confirm", "weather.temperature", "weather.wind_direction", "weather.wind_speed",
    "weather.confirm", "weather.sd", "weather.sd_confirm", "weather.cloud_cover", "weather.cloud_type",
    "weather.snow", "weather.wet", "weather.inversion", "weather.inversion_height", "weather.ground_confirm",
    "weather.spill_roughness", "weather.spill_roughness_help", "source.known", "source.worst_case_menu",
    "source.leak_height", "source.rate_units", "source.rate", "source.still_leaking", "source.duration",
    "source.amount_units", "source.amount", "source.spill_area", "source.pool_temperature_known",
    "source.pool_temperature", "stack.mw_known", "stack.molecular_weight", "stack.emission_rate",
    "stack.still_emitted", "stack.elapsed_time", "stack.height", "stack.gas_temperature", "stack.flow_rate",
    "dispersion.averaging_time", "dispersion.averaging_confirm", "dispersion.option", "dispersion.elapsed_time",
    "dispersion.plot_limit", "dispersion.units", "dispersion.contours", "dispersion.level_1",
    "dispersion.level_2", "dispersion.level_3", "dispersion.height", "point.height", "point.downwind",
    "point.crosswind", "point.choice", "dispersion.change_unreached", "dispersion.change",
    "dispersion.change_code", "dispersion.scale", "case.printout", "case.print_screen",
    "case.print_screen_done", "case.change", "case.another", "case.save",
};

// Where a question is asked whose text another question shares.
struct Where {
  const char* key;
  const char* where;
};
constexpr Where kWhereAsked[] = {
    {"start.title", "under the title screen"},
    {"start.instructions", "under the instructions"},
    {"chemical.mw_known", "a chemical not on the list"},
    {"chemical.molecular_weight", "a chemical not on the list"},
    {"chemical.confirm", "the summary of a chemical not on the list"},
    {"weather.confirm", "the summary of temperature and wind (DATA at an English station, VALUES at a metric one)"},
    {"weather.sd_confirm", "the summary of the wind direction's standard deviation"},
    {"weather.ground_confirm", "the summary of cloud, ground and inversion"},
    {"stack.mw_known", "a stack's effluent"},
    {"stack.molecular_weight", "a stack's effluent"},
    {"dispersion.level_1", "the first contour level"},
    {"dispersion.level_2", "the second contour level"},
    {"dispersion.level_3", "the third contour level"},
};

int order_of(const std::string& key) {
  for (std::size_t i = 0; i < std::size(kDialogueOrder); ++i)
    if (key == kDialogueOrder[i]) return static_cast<int>(i);
  return -1;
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
  std::vector<std::string> screen;
  std::optional<std::string> blank_prompt;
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
    // Lines that only one of the places shows are not the question's.
    if (q.screen != site.screen) {
      q.screen.clear();
      q.blank_prompt.reset();
    }
    return;
  }
  Question q{site.key, stage, site.kind, site.prompts, site.screen, site.blank_prompt, {}};
  out.questions.push_back(std::move(q));
}

// In the dialogue's order; a key without a place in it, or a text shared
// without saying where each is asked, is an error.
void order_questions(ScanResult& out) {
  for (const Question& q : out.questions)
    if (order_of(q.key) < 0)
      out.errors.push_back(q.key + ": no place in the dialogue order (kDialogueOrder, tools/question_scan.cpp)");
  std::stable_sort(out.questions.begin(), out.questions.end(),
                   [](const Question& a, const Question& b) { return order_of(a.key) < order_of(b.key); });
  for (Question& q : out.questions) {
    for (const Where& w : kWhereAsked)
      if (q.key == w.key) q.where = w.where;
  }
  for (const Question& q : out.questions) {
    for (const Question& other : out.questions) {
      if (&other == &q || !q.where.empty()) continue;
      for (const std::string& p : q.prompts)
        if (!p.empty() && std::find(other.prompts.begin(), other.prompts.end(), p) != other.prompts.end()) {
          out.errors.push_back(q.key + ": its text \"" + p + "\" is also " + other.key +
                               "'s; say where it is asked (kWhereAsked, tools/question_scan.cpp)");
          break;
        }
    }
  }
}

// The statements of a text (comments gone): the stretches between ';', '{'
// and '}' outside brackets and literals, as begin and end positions.
std::vector<std::pair<std::size_t, std::size_t>> statements_of(const std::string& s) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      i = j;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (depth <= 0 && (c == ';' || c == '{' || c == '}')) {
      out.emplace_back(start, i);
      start = i + 1;
    }
  }
  out.emplace_back(start, s.size());
  return out;
}

// The literals of a call "name(...)" that is the whole statement, or nothing.
std::optional<std::vector<std::string>> call_literals(const std::string& stmt, const std::string& name) {
  const std::string t = trim(stmt);
  const std::size_t at = t.find(name + "(");
  if (at == std::string::npos || t.back() != ')') return std::nullopt;
  // What stands before the name is an object path (w.con., con_.).
  for (std::size_t i = 0; i < at; ++i)
    if (!(std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_' || t[i] == '.')) return std::nullopt;
  const std::string args = t.substr(at + name.size() + 1, t.size() - at - name.size() - 2);
  std::vector<std::string> literals;
  for (const std::string& a : split_top(args, ',')) {
    const std::string v = trim(a);
    if (v == "w") continue;
    if (v.empty() || v.front() != '"') return std::nullopt;
    std::size_t i = 0;
    literals.push_back(read_literal(v, i));
    if (i != v.size()) return std::nullopt;  // more than the one literal
  }
  return literals;
}

// The lines printed right before the ask at `at`: the literal line and menu
// line statements just above it, passing over colour, cursor and loop
// heads, stopping at anything else.
std::vector<std::string> screen_lines_before(const std::string& s,
                                             const std::vector<std::pair<std::size_t, std::size_t>>& stmts,
                                             std::size_t at) {
  std::size_t k = 0;
  while (k + 1 < stmts.size() && stmts[k].second < at) ++k;
  std::vector<std::string> lines;
  // A text printed before a line's literal begins that line.
  bool line_open = false;
  while (k-- > 0) {
    const std::string stmt = trim(s.substr(stmts[k].first, stmts[k].second - stmts[k].first));
    if (stmt.empty() || stmt == "for (;;)") continue;
    if (const auto l = call_literals(stmt, "line"); l && l->size() == 1) {
      line_open = !trim(l->front()).empty();
      if (line_open) lines.insert(lines.begin(), l->front());
      continue;
    }
    if (const auto l = call_literals(stmt, "text"); l && l->size() == 1) {
      if (line_open) lines.front() = l->front() + lines.front();
      continue;
    }
    if (const auto l = call_literals(stmt, "menu_line"); l && l->size() == 2) {
      lines.insert(lines.begin(), (*l)[0] + (*l)[1]);
      line_open = false;
      continue;
    }
    // A colour goes on with the line; a cursor move starts another.
    const auto is_call = [&stmt](const char* name) {
      return stmt.find(std::string(name) + "(") != std::string::npos && stmt.back() == ')' &&
             stmt.find('=') == std::string::npos;
    };
    if (is_call("prompt_color") || is_call("text_color")) continue;
    if (!is_call("locate") && !is_call("tab")) break;
    line_open = false;
  }
  return lines;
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
  const auto stmts = statements_of(s);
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
    const bool question_mark = args.size() > 2 && args[2] == "true";
    std::vector<std::string> screen = screen_lines_before(s, stmts, at);
    std::optional<std::string> blank_prompt;
    if (blank && !screen.empty()) blank_prompt = question_mark ? "?" : "";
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
      add_question(out, {key, kind, paired ? std::vector<std::string>{prompts[k]} : prompts, screen, blank_prompt},
                   stage);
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
  order_questions(out);
  return out;
}

const std::vector<std::string>& dialogue_order() {
  static const std::vector<std::string> order(std::begin(kDialogueOrder), std::end(kDialogueOrder));
  return order;
}

std::string markdown_table(const std::vector<Question>& questions) {
  std::string s = "| key | stage | answer | the screen shows | asked |\n|---|---|---|---|---|\n";
  for (const Question& q : questions) {
    // The lines above the prompt, each on a line of its own as on the screen.
    std::string shown;
    for (const std::string& l : q.screen) shown += "`" + escape_cell(trim(l)) + "`<br>";
    std::string prompts;
    for (const std::string& p : q.prompts) {
      if (!prompts.empty()) prompts += " or ";
      prompts += p.empty() ? "(no text)" : "`" + escape_cell(p) + "`";
    }
    if (q.blank_prompt) {
      // The lines are the question; the answer is typed below them.
      if (!shown.empty()) shown.resize(shown.size() - 4);
      prompts = q.blank_prompt->empty() ? "" : "<br>`" + *q.blank_prompt + "`";
    }
    s += "| `" + q.key + "` | " + q.stage + " | " + q.kind + " | " + shown + prompts + " | " + q.where + " |\n";
  }
  return s;
}

std::string cpp_table(const std::vector<Question>& questions) {
  std::string s =
      "// Generated by tools/question_keys from the ask calls of the dialogue; do not edit.\n"
      "#include \"runs/case_files/question_keys.h\"\n\n"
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
