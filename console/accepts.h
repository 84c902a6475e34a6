// What a question takes, said by the dialogue where it asks: the words of a
// refusal ("A NUMBER FROM 0 TO 360"), whether the empty answer takes a
// default the screen shows, and for a yes/no question the answers taken.
// The words are made from the values the dialogue's own check uses (a
// Range, a Menu, is_yes and is_no), so they cannot drift from the check.
// The interactive consoles ignore it; a case file's console names it when
// an answer is refused or missing.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva {

struct Accepts {
  std::string what;            // empty: not said
  bool default_shown = false;  // ENTER takes a default (or a choice) the screen shows
  // A yes/no question: takes() holds exactly its answers.
  bool yes_no = false;
  bool backup = false;  // 999 backs up (yes/no questions)

  // False for an answer the question refuses whatever the dialogue asks
  // next (a yes/no question's other answers); true for any answer of other
  // questions, whose refusal the dialogue shows by asking again.
  bool takes(std::string_view answer) const;
  // The same with a note added to the words.
  Accepts and_also(std::string_view note) const;
  Accepts with_default() const;
};

// A number range checked by the dialogue: closed or open at either end.
struct Range {
  float low = -std::numeric_limits<float>::infinity();
  float high = std::numeric_limits<float>::infinity();
  bool low_open = false;
  bool high_open = false;

  static Range from_to(float low, float high) { return {low, high, false, false}; }
  static Range above(float low) { return {low, std::numeric_limits<float>::infinity(), true, false}; }
  static Range at_least(float low) { return {low, std::numeric_limits<float>::infinity(), false, false}; }
  static Range at_most(float high) { return {-std::numeric_limits<float>::infinity(), high, false, false}; }
  static Range between(float low, float high) { return {low, high, true, true}; }  // both ends open

  bool holds(float v) const;
  // "A NUMBER FROM 0 TO 360", "A NUMBER ABOVE 0 AND BELOW 5 (M)": the
  // bounds in the number format of the screen, then the unit.
  std::string words(std::string_view unit = {}) const;
};

// A menu of codes and their meanings.
struct Menu {
  std::vector<std::pair<int, std::string>> codes;
  bool holds(float code) const;
  // "1 (LBS/MIN) OR 2 (GAL/MIN)"
  std::string words() const;
};

// A number as the screen writes it, without the blanks around it.
std::string number_words(float v);

// Ready-made words.
Accepts accepts(std::string what, bool default_shown = false);
Accepts accepts(const Range& r, std::string_view unit = {}, bool default_shown = false);
Accepts accepts(const Menu& m, bool default_shown = false);
// A yes/no question: "Y OR N"; `empty_means` "Y" or "N" for a question that
// shows its default ("" for none); `backup` when 999 backs up.
Accepts yes_no(std::string_view empty_means, bool backup);

}  // namespace korva
