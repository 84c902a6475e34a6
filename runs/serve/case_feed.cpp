#include "runs/serve/case_feed.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace korva::serve {

namespace {

nlohmann::json parsed_or_null(const std::string& text) {
  if (text.empty()) return nullptr;
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace

std::string case_event_text(const std::string& event_id, std::uint64_t version, const std::string& hazard,
                            const std::string& results) {
  nlohmann::json data = {{"version", version},
                         {"hazard", parsed_or_null(hazard)},
                         {"results", parsed_or_null(results)}};
  // dump() escapes control characters, so the data is one line; bytes that
  // are not UTF-8 are replaced rather than refused.
  return "id: " + event_id +
         "\nevent: case\ndata: " + data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
}

std::optional<std::string> read_json_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !nlohmann::json::accept(text)) return std::nullopt;
  return text;
}

CaseFeed::CaseFeed(std::string run_id) : run_id_(std::move(run_id)) {
  auto first = std::make_shared<CaseState>();
  first->event_id = run_id_ + "-0";
  first->event_text = case_event_text(first->event_id, 0, "", "");
  state_ = std::move(first);
}

std::uint64_t CaseFeed::update(std::optional<std::string> hazard, std::optional<std::string> results) {
  std::lock_guard lock(mutex_);
  const CaseState& old = *state_;
  const bool hazard_changed = hazard && *hazard != old.hazard;
  const bool results_changed = results && *results != old.results;
  if (!hazard_changed && !results_changed) return old.version;
  auto next = std::make_shared<CaseState>();
  next->version = old.version + 1;
  next->event_id = run_id_ + "-" + std::to_string(next->version);
  // A changed file moves in; the other is copied from the state before.
  if (hazard_changed) next->hazard = std::move(*hazard);
  else next->hazard = old.hazard;
  if (results_changed) next->results = std::move(*results);
  else next->results = old.results;
  next->event_text = case_event_text(next->event_id, next->version, next->hazard, next->results);
  state_ = std::move(next);
  changed_.notify_all();
  return state_->version;
}

std::shared_ptr<const CaseState> CaseFeed::current() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::shared_ptr<const CaseState> CaseFeed::wait_for_change(std::uint64_t seen,
                                                           std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return shut_down_ || state_->version != seen; });
  return state_;
}

void CaseFeed::shut_down() {
  std::lock_guard lock(mutex_);
  shut_down_ = true;
  changed_.notify_all();
}

bool CaseFeed::is_shut_down() const {
  std::lock_guard lock(mutex_);
  return shut_down_;
}

}  // namespace korva::serve
