// The answers of a case file: a JSON object whose names are question keys
// ("weather.wind_speed") and whose values answer those questions.  A value
// is a string (typed as it stands), a number, true or false ("Y" or "N"),
// null (ENTER, the question's default), or a list of these, one answer for
// each time the question is asked; a single value answers every time.  An
// absent key, or a list that has run out, answers ENTER.
#pragma once

#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "case_files/question_keys.h"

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
  // is no question key (with the nearest key as a hint), or a value of
  // another type.
  explicit CaseAnswers(const nlohmann::json& doc, std::span<const QuestionKey> known = question_keys());

  // The answer for the next time the question is asked.
  Answer next(std::string_view key);
  // Keys of the case file that no question asked, sorted by name.
  std::vector<std::string> never_asked() const;

 private:
  struct Entry {
    std::vector<std::string> values;
    bool list = false;
    std::size_t next = 0;
    bool asked = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace korva
