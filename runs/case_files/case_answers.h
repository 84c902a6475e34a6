// The answers of a case file: a JSON object whose names are question keys
// ("weather.wind_speed") and whose values answer those questions.  A value
// is a string (typed as it stands), a number, true or false ("Y" or "N"),
// null (ENTER, the question's default), or a list of these, one answer for
// each time the question is asked; a single value answers every time.  An
// absent key, or a list that has run out, answers ENTER where the question
// shows a default, and is refused where it does not.
//
// korva --case and a batch line read a case through parse_case_text and
// CaseAnswers alike: one set of refusals for both.
#pragma once

#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/questions.h"

namespace korva {

// A case file that cannot be run as it stands: the message names the key
// (empty when the fault is not one key's, as invalid JSON).
class CaseFileError : public std::runtime_error {
 public:
  CaseFileError(std::string key, const std::string& message) : std::runtime_error(message), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// Names a case file may hold beside the question keys: its id (a batch
// names its results by it) and a free comment.
inline constexpr std::string_view kCaseIdName = "id";
inline constexpr std::string_view kCaseCommentName = "comment";

// The text of a case file as a JSON document.  Throws CaseFileError for
// invalid JSON (naming the line and column, counted from `first_line` and
// called `line_name`), a key given twice and a number no double holds
// (naming its key).
nlohmann::json parse_case_text(std::string_view text, std::string_view line_name = "line", std::size_t first_line = 1);

// Text from a case file as a message shows it: control characters and
// bytes that are no UTF-8 as visible substitutes, cut after `longest` bytes.
std::string shown_in_message(std::string_view text, std::size_t longest = 200);

// The text typed for a JSON value: strings as they are, whole numbers
// without a point, other numbers in the shortest form that reads back,
// true "Y", false "N", null empty.
std::string answer_text(const nlohmann::json& value);

class CaseAnswers {
 public:
  struct Answer {
    std::string text;
    bool from_case_file = false;  // false: ENTER for an absent key or a list that ran out
    bool list_ran_out = false;
  };

  // Throws CaseFileError for a document that is not an object, a name that
  // is no question key (with the nearest key as a hint), a value of another
  // type, or a string holding a NUL character.
  explicit CaseAnswers(const nlohmann::json& doc, std::span<const Question> known = questions());

  // The answer for the next time the question is asked.
  Answer next(std::string_view key);
  // Every key asked so far, given or not, sorted by name.
  std::vector<std::string> asked() const { return {asked_.begin(), asked_.end()}; }
  // Keys of the case file that no question asked, sorted by name.
  std::vector<std::string> never_asked() const;
  // What the case file gave that the run did not use, one line each: keys
  // never asked and the entries of a list beyond those asked, sorted by key.
  std::vector<std::string> notes() const;

 private:
  struct Entry {
    std::vector<std::string> values;
    bool list = false;
    std::size_t next = 0;
    bool asked = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> asked_;
};

}  // namespace korva
