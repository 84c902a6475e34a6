/*
 * Turns a parsed JSON case document into answer texts looked up by question key. The constructor
 * checks the whole document first and throws CaseFileError at the first bad entry, so lookups work
 * on plain text alone. next() then hands out answers and marks their entries, and never_asked()
 * reads those marks, so it is meaningful only after the questions have been put.
 */
#include "case_files/case_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korva {

namespace {

// Levenshtein distance in a single row: after pass i, row[j] is the cost of turning the first i
// characters of a into the first j of b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Keep the previous pass's value before it is overwritten; the next column needs it as its
      // diagonal.
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::string unknown_key_message(const std::string& name, std::span<const QuestionKey> known) {
  std::string_view best;
  // The limit grows with the name: six letters give 4, so at most 3 edits earn a suggestion. On a
  // tie the earlier key stays.
  std::size_t best_distance = name.size() / 3 + 2;
  for (const QuestionKey& q : known) {
    const std::size_t d = edit_distance(name, q.key);
    if (d < best_distance) {
      best_distance = d;
      best = q.key;
    }
  }
  std::string m = name + ": no question has this key";
  if (!best.empty()) m += " (did you mean " + std::string(best) + "?)";
  return m;
}

bool is_answer_value(const nlohmann::json& v) {
  return v.is_string() || v.is_number() || v.is_boolean() || v.is_null();
}

}  // namespace

std::string answer_text(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "Y" : "N";
  if (value.is_null()) return {};
  // Integers skip the conversion to double, which would round those beyond 2^53.
  if (value.is_number_integer()) return value.dump();
  const double d = value.get<double>();
  // A whole 5.0 becomes "5", where dump() would write "5.0".
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  return value.dump();
}

CaseAnswers::CaseAnswers(const nlohmann::json& doc, std::span<const QuestionKey> known) {
  if (!doc.is_object())
    throw CaseFileError("", "a case file is a JSON object of question keys and their answers");
  for (const auto& item : doc.items()) {
    // Named copies, not structured bindings: Clang 14 cannot capture those in a lambda.
    const std::string& name = item.key();
    const nlohmann::json& value = item.value();
    if (name == kCaseIdName || name == kCaseCommentName) continue;
    const bool is_key = std::any_of(known.begin(), known.end(), [&](const QuestionKey& q) { return q.key == name; });
    if (!is_key) throw CaseFileError(name, unknown_key_message(name, known));
    Entry e;
    if (value.is_array()) {
      e.list = true;
      for (const nlohmann::json& v : value) {
        if (!is_answer_value(v))
          throw CaseFileError(name, name + ": a list holds strings, numbers, true, false or null, one answer each");
        e.values.push_back(answer_text(v));
      }
    } else if (is_answer_value(value)) {
      e.values.push_back(answer_text(value));
    } else {
      throw CaseFileError(name, name + ": an answer is a string, a number, true, false, null or a list of them");
    }
    entries_.emplace(name, std::move(e));
  }
}

CaseAnswers::Answer CaseAnswers::next(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return {};
  Entry& e = it->second;
  e.asked = true;
  // A single value answers every asking; the list [1, 2] gives "1", "2", then an empty text with
  // the last flag set.
  if (!e.list) return {e.values.front(), true, false};
  if (e.next >= e.values.size()) return {"", false, true};
  return {e.values[e.next++], true, false};
}

// A list asked for once counts as asked, even with values left over.
std::vector<std::string> CaseAnswers::never_asked() const {
  std::vector<std::string> out;
  for (const auto& [name, e] : entries_)
    if (!e.asked) out.push_back(name);
  return out;
}

}  // namespace korva
