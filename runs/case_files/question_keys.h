// Every question key of the dialogue of a case, made at build time by
// tools/question_keys from the ask calls of the stage folders.
#pragma once

#include <span>
#include <string_view>

namespace korva {

struct QuestionKey {
  std::string_view key;
  std::string_view stage;   // KORVA, CASEIN, SOURCEQ, STACKQ, DISPOUT (several joined by ", ")
  std::string_view kind;    // number, text, continue
  std::string_view prompt;  // the first prompt written at the call
};

std::span<const QuestionKey> question_keys();

}  // namespace korva
