// The case as the map page sees it: the latest whole HAZARD.GEOJSON and
// RESULTS.JSON of the served folder, numbered, and the event that carries
// them to every open page.  Only the latest state is kept (memory stays
// flat however many updates come); a page that missed some catches up with
// the next event, which holds the whole case.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace korva::serve {

struct CaseState {
  std::uint64_t version = 0;
  std::string event_id;    // "<run>-<version>": unique across restarts of the server
  std::string hazard;      // HAZARD.GEOJSON as read, "" when missing
  std::string results;     // RESULTS.JSON as read, "" when missing
  std::string event_text;  // the Server-Sent Event of this state, ready to send
};

// The text of a Server-Sent Event: "id: ...", "event: case" and one data
// line holding {"version", "hazard", "results"} (the files' JSON, or null).
std::string case_event_text(const std::string& event_id, std::uint64_t version, const std::string& hazard,
                            const std::string& results);

// A file's text when it is whole JSON; nullopt when it is missing or not
// (yet) whole, for example written in place by another program.
std::optional<std::string> read_json_file(const std::filesystem::path& file);

class CaseFeed {
 public:
  explicit CaseFeed(std::string run_id);

  // Takes new contents of the two files (nullopt: that file is unchanged);
  // gives the new version, or the old one when nothing changed.
  std::uint64_t update(std::optional<std::string> hazard, std::optional<std::string> results);
  std::shared_ptr<const CaseState> current() const;
  // Waits until a state other than `seen` is there, the feed is shut down
  // or the time is up; gives the current state.
  std::shared_ptr<const CaseState> wait_for_change(std::uint64_t seen, std::chrono::milliseconds timeout) const;
  void shut_down();
  bool is_shut_down() const;

 private:
  std::string run_id_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::shared_ptr<const CaseState> state_;
  bool shut_down_ = false;
};

}  // namespace korva::serve
