#include "runs/follow/follower.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "runs/case_files/case_answers.h"
#include "runs/case_files/case_runner.h"
#include "runs/case_files/scripted_console.h"
#include "model/files/atomic_file.h"
#include "model/files/data_set.h"
#include "session/session.h"
#include "session/stage_chain.h"
#include "runs/follow/feed_source.h"
#include "runs/follow/follow_texts.h"
#include "runs/follow/observation_answers.h"
#include "results/file_text.h"
#include "output/maps/map_files.h"
#include "output/results_json/results_json.h"
#include "dialogues/chain/program.h"

namespace korva::follow {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces a file whole without flushing it to disk: a work file beside it,
// created exclusively (never written through a link), renamed over it.
void replace_without_sync(const fs::path& target, std::string_view contents) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path work = target.string() + ".copy-" + std::to_string(rd());
    const int fd = open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    std::size_t done = 0;
    bool ok = true;
    while (done < contents.size()) {
      const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(work.c_str(), target.c_str()) == 0) return;
    std::error_code ec;
    fs::remove(work, ec);
    break;
  }
  throw OutputError(target.filename().string() + " CANNOT BE WRITTEN");
}

class Follower {
 public:
  Follower(const FollowOptions& o, ScriptedConsole& console, Session& session, const fs::path& scratch,
           const fs::path& target)
      : o_(o),
        console_(console),
        session_(session),
        scratch_(scratch),
        target_(target),
        weather_(weather_texts_of_case(o.case_doc)),
        last_arrival_(Clock::now()) {}

  std::optional<std::string> answer(const std::string& key) {
    if (key == "dispersion.change" || key == "dispersion.change_unreached") return after_computation();
    if (ending_ && (key == "case.change" || key == "case.another")) return std::string("N");
    if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
    return std::nullopt;
  }

  bool followed() const { return followed_; }
  int applied() const { return applied_; }
  int skipped() const { return skipped_; }
  void finish() { publish(); }

 private:
  std::optional<std::string> after_computation() {
    if (ending_) return std::string("N");
    if (!followed_) start();
    tag_new_computations();
    if (elapsed_due_) {
      // The same observation's elapsed time, as change code 4.
      elapsed_due_ = false;
      pending_ = {{"dispersion.change_code", "4"}, {"dispersion.elapsed_time", std::to_string(*elapsed_min_)}};
      return std::string("Y");
    }
    publish();
    summary();
    return next_observation();
  }

  void start() {
    followed_ = true;
    const CaseRecord& r = session_.record;
    station_.units = r.station_units == 1 ? 1 : 2;
    station_.gmt_minus_lst = r.gmt_minus_lst;
    station_.latitude = r.latitude;
    station_.longitude = r.longitude;
    station_.pi = r.pi;
    if (r.release_duration != kStillLeaking) release_start_ = release_lst_minutes(r.release_date, r.release_time);
  }

 public:
  // Opened before the case runs, so a feed that cannot be read stops it
  // before it writes anything.
  void open_feed() { source_.emplace(o_.feed, o_.once, o_.stop_fd); }

 private:
  void tag_new_computations() {
    for (const results::Computation& c : session_.results.computations)
      if (!tags_.count(c.number)) tags_[c.number] = current_;
  }

  void error_line(const std::string& s) {
    if (o_.errors) *o_.errors << "korva: " << s << "\n" << std::flush;
  }

  double age_min() const { return std::chrono::duration<double, std::ratio<60>>(Clock::now() - last_arrival_).count(); }

  std::optional<std::string> next_observation() {
    for (;;) {
      for (const std::string& n : source_->take_notes()) error_line(o_.feed + ": " + n);
      const double age = age_min();
      int timeout_ms = -1;
      if (!o_.once) {
        const double to_stale = (o_.stale_min - age) * 60000.0;
        timeout_ms = stale_ ? 60000 : static_cast<int>(std::clamp(to_stale, 0.0, 3600000.0)) + 1;
      }
      std::string line;
      const FeedSource::Event ev = source_->next(line, timeout_ms);
      if (ev == FeedSource::Event::End || ev == FeedSource::Event::Stopped) {
        ending_ = true;
        return std::string("N");
      }
      if (ev == FeedSource::Event::Timeout) {
        if (age_min() >= o_.stale_min) {
          if (!stale_)
            error_line("weather stale: no observation for " + results::shortest_text(static_cast<float>(o_.stale_min)) +
                       " minutes; the results say so");
          stale_ = true;
          publish();
        }
        continue;
      }
      FeedParser::Result parsed = parser_.parse_line(line);
      std::optional<FeedFault> fault = parsed.fault;
      if (!fault && !parsed.observation) continue;  // a blank line, the CSV header
      if (!fault) {
        auto applied = apply_observation(*parsed.observation, station_, weather_, release_start_, previous_utc_);
        if (auto* f = std::get_if<FeedFault>(&applied)) {
          fault = *f;
        } else {
          const AppliedObservation& a = std::get<AppliedObservation>(applied);
          previous_utc_ = parsed.observation->time_utc_s;
          last_arrival_ = Clock::now();
          stale_ = false;
          current_ = Tag{parsed.observation->time_text, a.kept_fields};
          pending_.clear();
          for (const auto& [k, v] : a.answers) pending_[k] = v;
          pending_["dispersion.change_code"] = "1";
          elapsed_min_ = a.elapsed_min;
          elapsed_due_ = a.elapsed_min.has_value();
          ++applied_;
          console_.forget_counts();
          return std::string("Y");
        }
      }
      ++skipped_;
      error_line(o_.feed + ": line " + std::to_string(source_->line_number()) + ": " + fault->field + ": " +
                 fault->reason + "; the line is skipped");
    }
  }

  WeatherState weather_state() const {
    const double age = age_min();
    return {std::round(age * 10) / 10, age >= o_.stale_min, current_.time};
  }

  // The map features of every computation so far.  A computation's features
  // depend on it alone, so each is placed once and kept, with the release
  // date and time it was computed for (code 1 sets them to the
  // observation's; the stages' own map files would give every computation
  // the last one).
  void place_new_features() {
    results::CaseResults& r = session_.results;
    std::vector<results::Computation> all;
    all.swap(r.computations);
    try {
      for (const results::Computation& c : all) {
        if (map_texts_.has(c.number)) continue;
        r.computations = {c};
        map_texts_.add(c.number, maps::map_features(r), tags_);
      }
    } catch (...) {
      r.computations.swap(all);
      throw;
    }
    r.computations.swap(all);
  }

  void put(const std::string& name, std::string contents) {
    std::string& last = published_[name];
    if (last == contents && fs::exists(target_ / name)) return;
    if (o_.sync) replace_file(target_ / name, contents, o_.settings.files());
    else replace_without_sync(target_ / name, contents);
    last = std::move(contents);
  }

  void publish() {
    // The results and the map are made here from the case's numbers, once
    // for each observation (the stages' own writing of them is off).
    // HAZARD.GEOJSON first (what a watcher redraws), RESULTS.JSON last (a
    // reader that sees its new computation finds the other files new too).
    // Each computation's share of a file is made once (follow_texts); the
    // file is the join, written whole.
    const bool maps = o_.settings.results_file && o_.settings.map_files;
    const WeatherState weather = weather_state();
    if (maps) {
      place_new_features();
      put("HAZARD.GEOJSON", map_texts_.geojson(weather));
    }
    for (const auto& e : fs::directory_iterator(scratch_)) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || name.find(".copy-") != std::string::npos) continue;
      put(name, read_all(scratch_ / name));
    }
    if (maps) put("HAZARD.KML", map_texts_.kml());
    if (o_.settings.results_file) put("RESULTS.JSON", results_texts_.text(session_.results, tags_, weather));
    if (o_.on_published) o_.on_published();
  }

  // A float as the short decimal that reads back as it.
  static double shown(float v) { return std::stod(results::shortest_text(v)); }

  void summary() {
    if (!o_.summaries || session_.results.computations.empty()) return;
    const results::Computation& c = session_.results.computations.back();
    nlohmann::json levels = nlohmann::json::array();
    for (const results::ContourLevel& l : c.contours)
      levels.push_back(
          {{"level_mg_m3", shown(l.level_mg_m3)},
           {"reached", l.reached},
           {"max_distance_m", l.reached ? nlohmann::json(shown(l.max_distance_m)) : nlohmann::json(nullptr)}});
    nlohmann::json s = {{"computation", c.number},
                        {"time", current_.time.empty() ? nlohmann::json(nullptr) : nlohmann::json(current_.time)},
                        {"wind_from_deg", shown(c.wind_from_deg)},
                        {"wind_speed_m_s", shown(c.wind_speed_m_s)},
                        {"levels", levels},
                        {"corridor_length_m",
                         c.corridor ? nlohmann::json(shown(c.corridor->length_m)) : nlohmann::json(nullptr)},
                        {"corridor_bearing_deg",
                         c.corridor ? nlohmann::json(shown(c.corridor->bearing_deg)) : nlohmann::json(nullptr)},
                        {"kept_fields", current_.kept_fields}};
    *o_.summaries << s.dump() << "\n" << std::flush;
  }

  const FollowOptions& o_;
  ScriptedConsole& console_;
  Session& session_;
  fs::path scratch_;
  fs::path target_;
  std::optional<FeedSource> source_;
  FeedParser parser_;
  StationView station_;
  WeatherTexts weather_;
  std::optional<std::int64_t> release_start_;
  std::optional<std::int64_t> previous_utc_;
  std::map<std::string, std::string, std::less<>> pending_;
  std::optional<int> elapsed_min_;
  bool elapsed_due_ = false;
  bool ending_ = false;
  bool followed_ = false;
  bool stale_ = false;
  int applied_ = 0;
  int skipped_ = 0;
  Tag current_;
  Tags tags_;
  std::map<std::string, std::string> published_;
  MapTexts map_texts_;
  ResultsTexts results_texts_;
  Clock::time_point last_arrival_;
};

FollowOutcome fault(int status, std::string message) {
  FollowOutcome o;
  o.status = status;
  for (char& c : message)
    if (c == '\n') c = ' ';
  o.message = std::move(message);
  return o;
}

int stop_pipe[2] = {-1, -1};

void on_stop_signal(int) {
  const char c = 's';
  [[maybe_unused]] const ssize_t n = write(stop_pipe[1], &c, 1);
}

}  // namespace

double stale_minutes_from_environment() {
  if (const char* v = std::getenv("KORVA_WEATHER_STALE_MIN")) {
    char* end = nullptr;
    const double m = std::strtod(v, &end);
    if (end != v && *end == '\0' && std::isfinite(m) && m > 0) return m;
  }
  return 30;
}

FollowOutcome run_follow(const FollowOptions& o) {
  std::optional<CaseAnswers> answers;
  try {
    answers.emplace(o.case_doc);
  } catch (const CaseFileError& e) {
    return fault(2, e.what());
  }
  const fs::path target = o.out_dir.empty() ? o.settings.work_dir : o.out_dir;
  try {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) return fault(4, "the output folder " + target.string() + " cannot be created: " + ec.message());
    std::shared_ptr<const DataSet> data = load_data_set(o.settings.work_dir);
    // The case's own work folder inside the output folder (the published
    // files stay whole whatever happens to it); a killed run's goes first.
    remove_leftovers(target, ".korva-follow-");
    ScratchFolder scratch(target, ".korva-follow-");
    Settings s = o.settings;
    const fs::path print_file(s.print_file);
    if (print_file.is_relative() && fs::exists(target / print_file))
      fs::copy_file(target / print_file, scratch.path() / print_file, fs::copy_options::overwrite_existing);
    s.work_dir = scratch.path();
    s.results_file = false;  // the follower writes them, once an observation
    ScriptedConsole console(*answers, o.transcript);
    Session session(console, s);
    session.data_set = data.get();
    Follower follower(o, console, session, scratch.path(), target);
    try {
      follower.open_feed();
    } catch (const std::runtime_error& e) {
      return fault(2, e.what());
    }
    console.set_answer_hook([&](const std::string& key) { return follower.answer(key); });
    try {
      run_chain(session, all_stages(), StageId::Korva);
      session.report.close_file();
    } catch (const CaseFileError& e) {
      return fault(2, e.what());
    } catch (const DataFileError& e) {
      return fault(2, std::string("DATA FILE ERROR: ") + e.what());
    } catch (const EndOfInput&) {
      return fault(1, "the dialogue ended without an answer");
    }
    if (!follower.followed()) return fault(2, "the case ends without a hazard computation (option 1) to follow");
    follower.finish();
    FollowOutcome out;
    out.observations_applied = follower.applied();
    out.lines_skipped = follower.skipped();
    return out;
  } catch (const OutputError& e) {
    return fault(4, e.what());
  } catch (const std::exception& e) {
    return fault(1, std::string("KORVA STOPPED: ") + e.what());
  }
}

int follow_command(const fs::path& case_file, const std::string& feed, const fs::path& out_dir, bool once,
                   bool show_screen) {
  FollowOptions o;
  o.case_name = case_file.string();
  std::ifstream in(case_file, std::ios::binary);
  if (!in) {
    std::cerr << "korva: " << case_file.string() << ": the case file cannot be read\n";
    return 2;
  }
  try {
    o.case_doc = parse_case_text(read_all(case_file));
  } catch (const CaseFileError& e) {
    std::cerr << "korva: " << case_file.string() << ": " << e.what() << "\n";
    return 2;
  }
  o.feed = feed;
  o.once = once;
  o.settings = settings_from_environment();
  o.out_dir = out_dir;
  o.stale_min = stale_minutes_from_environment();
  o.summaries = &std::cout;
  o.errors = &std::cerr;
  o.transcript = show_screen ? &std::cerr : nullptr;
  if (pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::cerr << "korva: the signal pipe cannot be made\n";
    return 1;
  }
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  o.stop_fd = stop_pipe[0];
  const FollowOutcome r = run_follow(o);
  if (r.status != 0) std::cerr << "korva: " << case_file.string() << ": " << r.message << "\n";
  return r.status;
}

}  // namespace korva::follow
