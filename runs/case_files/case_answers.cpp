#include "runs/case_files/case_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "console/visible_text.h"

namespace korva {

namespace {

std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::string unknown_key_message(const std::string& name, std::span<const Question> known) {
  std::string_view best;
  std::size_t best_distance = name.size() / 3 + 2;
  for (const Question& q : known) {
    const std::size_t d = edit_distance(name, q.key);
    if (d < best_distance) {
      best_distance = d;
      best = q.key;
    }
  }
  std::string m = shown_in_message(name) + ": no question has this key";
  if (!best.empty()) m += " (did you mean " + std::string(best) + "?)";
  return m;
}

bool is_answer_value(const nlohmann::json& v) {
  return v.is_string() || v.is_number() || v.is_boolean() || v.is_null();
}

// A NUL would cut the answer where the dialogue reads it: "5\u0000x" would be
// taken as station 5.
void refuse_nul(const std::string& name, const nlohmann::json& v) {
  if (v.is_string() && v.get_ref<const std::string&>().find('\0') != std::string::npos)
    throw CaseFileError(name, name + ": an answer cannot hold a NUL character (\\u0000)");
}

std::string line_and_column(std::string_view text, std::size_t byte, std::string_view line_name,
                            std::size_t first_line) {
  // The byte the parser stopped at, as a line and a column (1-based).
  const std::size_t at = byte == 0 ? 0 : std::min<std::size_t>(byte - 1, text.size());
  std::size_t line = first_line, column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::string(line_name) + " " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's message without its "[json.exception...] " tag and, for a
// parse error, the place it gives (the message names the place itself):
// "syntax error while parsing value - invalid literal; last read: 'x'".
std::string parser_words(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (what.rfind("[json.exception.", 0) == 0) {
    const std::size_t end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  constexpr std::string_view kPlace = "parse error at ";
  if (what.rfind(kPlace, 0) == 0) {
    const std::size_t colon = what.find(": ");
    if (colon != std::string::npos) what.erase(0, colon + 2);
  }
  return what;
}

}  // namespace

std::string shown_in_message(std::string_view text, std::size_t longest) {
  if (text.size() <= longest) return visible_text(text);
  std::size_t cut = longest;  // not inside a UTF-8 sequence
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return visible_text(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

nlohmann::json parse_case_text(std::string_view text, std::string_view line_name, std::size_t first_line) {
  // A key given twice would silently lose one of its answers.
  std::set<std::string, std::less<>> seen;
  std::string twice;
  // The case file's key whose value is being read, to name a number that
  // overflows.
  std::string current_key;
  const nlohmann::json::parser_callback_t note_keys = [&](int depth, nlohmann::json::parse_event_t event,
                                                          nlohmann::json& parsed) {
    if (depth == 1 && event == nlohmann::json::parse_event_t::key && parsed.is_string()) {
      current_key = parsed.get<std::string>();
      if (twice.empty() && !seen.insert(current_key).second) twice = current_key;
    }
    return true;
  };
  try {
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), note_keys);
    if (!twice.empty()) throw CaseFileError(twice, shown_in_message(twice) + ": given twice in the case file");
    return doc;
  } catch (const nlohmann::json::parse_error& e) {
    throw CaseFileError("", "invalid JSON at " + line_and_column(text, e.byte, line_name, first_line) + ": " +
                                shown_in_message(parser_words(e)));
  } catch (const nlohmann::json::out_of_range& e) {
    // A number beyond the range of a double (1e400, 400 digits).
    const std::string name = shown_in_message(current_key);
    throw CaseFileError(current_key, (current_key.empty() ? std::string() : name + ": ") +
                                         "a number beyond the range a case file holds (" +
                                         shown_in_message(parser_words(e)) + ")");
  } catch (const nlohmann::json::exception& e) {
    throw CaseFileError("", "the case file cannot be read: " + shown_in_message(parser_words(e)));
  }
}

std::string answer_text(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "Y" : "N";
  if (value.is_null()) return {};
  if (value.is_number_integer()) return value.dump();
  const double d = value.get<double>();
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  return value.dump();
}

CaseAnswers::CaseAnswers(const nlohmann::json& doc, std::span<const Question> known) {
  if (!doc.is_object()) throw CaseFileError("", "a case file is a JSON object of question keys and their answers");
  for (const auto& item : doc.items()) {
    // Named copies, not structured bindings: Clang 14 cannot capture those in a lambda.
    const std::string& name = item.key();
    const nlohmann::json& value = item.value();
    if (name == kCaseIdName || name == kCaseCommentName) continue;
    const bool is_key = std::any_of(known.begin(), known.end(), [&](const Question& q) { return q.key == name; });
    if (!is_key) throw CaseFileError(name, unknown_key_message(name, known));
    Entry e;
    if (value.is_array()) {
      e.list = true;
      for (const nlohmann::json& v : value) {
        if (!is_answer_value(v))
          throw CaseFileError(name, name + ": a list holds strings, numbers, true, false or null, one answer each");
        refuse_nul(name, v);
        e.values.push_back(answer_text(v));
      }
    } else if (is_answer_value(value)) {
      refuse_nul(name, value);
      e.values.push_back(answer_text(value));
    } else {
      throw CaseFileError(name, name + ": an answer is a string, a number, true, false, null or a list of them");
    }
    entries_.emplace(name, std::move(e));
  }
}

CaseAnswers::Answer CaseAnswers::next(std::string_view key) {
  if (asked_.find(key) == asked_.end()) asked_.emplace(key);
  const auto it = entries_.find(key);
  if (it == entries_.end()) return {};
  Entry& e = it->second;
  e.asked = true;
  if (!e.list) return {e.values.front(), true, false};
  if (e.next >= e.values.size()) return {"", false, true};
  return {e.values[e.next++], true, false};
}

std::vector<std::string> CaseAnswers::notes() const {
  std::vector<std::string> out;
  for (const auto& [name, e] : entries_) {
    if (!e.asked) {
      out.push_back(name + ": given but never asked");
    } else if (e.list && e.next < e.values.size()) {
      const std::size_t left = e.values.size() - e.next;
      out.push_back(name + ": " + std::to_string(left) + (left == 1 ? " answer" : " answers") +
                    " of the list (from answer " + std::to_string(e.next + 1) + " of " +
                    std::to_string(e.values.size()) + ") given but never asked");
    }
  }
  return out;
}

std::vector<std::string> CaseAnswers::never_asked() const {
  std::vector<std::string> out;
  for (const auto& [name, e] : entries_)
    if (!e.asked) out.push_back(name);
  return out;
}

}  // namespace korva
