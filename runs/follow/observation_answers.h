// An observation as the operator would type it through the change menu:
// change code 1 with the observation's date and time in the station's local
// standard time and its weather in the station's units, and, for a release
// whose hazard depends on the time since it began, change code 4 with that
// elapsed time.  Pure functions; the answers are texts by question key.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "runs/follow/feed.h"

namespace korva::follow {

// The question keys an observation answers, with the feed field of each.
struct WeatherKey {
  const char* key;
  const char* field;
};
const std::vector<WeatherKey>& weather_keys();

// The typed answers of the weather questions as they stand: started from
// the case file, then each observation's values.  A key without an entry
// has no answer (ENTER).
using WeatherTexts = std::map<std::string, std::string, std::less<>>;

// The weather answers of a case file: the single value of each weather key,
// the last of a list.
WeatherTexts weather_texts_of_case(const nlohmann::json& case_doc);

struct StationView {
  int units = 1;            // 1 metric, 2 English
  float gmt_minus_lst = 0;  // hours
  // For the day-or-night decision (the cloud category is asked by day).
  float latitude = 0;    // north positive
  float longitude = 0;   // west positive
  float pi = 3.141593f;  // as the case record carries it
};

struct AppliedObservation {
  // Code 1's answers by key (date, time, confirmations and the weather).
  std::map<std::string, std::string, std::less<>> answers;
  // Code 4's answer: the elapsed time in whole minutes; none when the
  // release's hazard does not depend on it.
  std::optional<int> elapsed_min;
  // The fields the observation did not give, whose earlier values stay.
  std::vector<std::string> kept_fields;
  std::string date_lst;  // MM-DD-YYYY
  std::string time_lst;  // HHMM
};

// Local standard time of a UTC time, in minutes since 1970-01-01 00:00 LST.
std::int64_t lst_minutes(std::int64_t time_utc_s, float gmt_minus_lst);
// "MM-DD-YYYY" and "HHMM" of LST minutes.
std::string lst_date(std::int64_t lst_min);
std::string lst_time(std::int64_t lst_min);
// LST minutes of a release date "MM-DD-YYYY" and time "HHMM"; nullopt when
// they are not readable.
std::optional<std::int64_t> release_lst_minutes(const std::string& date, const std::string& time);

// The number as it is typed: the shortest text that reads back as the same
// single-precision value.
std::string typed_number(float v);

// Applies an observation to the weather answers.  `weather` is changed only
// when the observation is accepted.  A fault names the field and why the
// dialogue would refuse it.  `release_start_lst_min`: the release's start
// when its hazard depends on the elapsed time; `previous_utc_s`: the time of
// the observation applied before.
std::variant<AppliedObservation, FeedFault> apply_observation(const Observation& o, const StationView& station,
                                                              WeatherTexts& weather,
                                                              std::optional<std::int64_t> release_start_lst_min,
                                                              std::optional<std::int64_t> previous_utc_s);

}  // namespace korva::follow
