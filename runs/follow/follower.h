// korva --case CASE.json --follow FEED: the case runs as --case runs it,
// then each observation of the feed is applied as the operator would type
// it through the change menu (runs/follow/observation_answers.h) and the hazard
// is computed again.  The dialogue is the one of --case, answered by the
// same scripted console; the follower only answers the change questions.
//
// Files: the case works in a scratch folder inside the output folder; after
// each observation's computation every file it wrote is put into the output
// folder by an atomic replacement, so a reader (or a kill) never meets half
// a file.  RESULTS.JSON and HAZARD.GEOJSON gain the weather's age: the time
// of each computation's observation, the fields it kept from the one
// before, the minutes since the last observation arrived and whether that
// is longer than the stale limit.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/settings.h"

namespace korva::follow {

struct FollowOptions {
  nlohmann::json case_doc;             // the parsed case file
  std::string case_name;               // for messages
  std::string feed;                    // a path, or "-" for standard input
  bool once = false;                   // read the feed to its end and stop
  Settings settings;                   // work_dir: the data files
  std::filesystem::path out_dir;       // empty: the working folder
  double stale_min = 30;               // KORVA_WEATHER_STALE_MIN
  bool sync = true;                    // flush each replaced file to disk
  std::ostream* summaries = nullptr;   // one JSON line per computation; nullptr none
  std::ostream* errors = nullptr;      // one line per skipped observation; nullptr none
  std::ostream* transcript = nullptr;  // the screen; nullptr none
  int stop_fd = -1;                    // readable: end after the computation in hand
  // Called after each observation's files are in the output folder (the
  // benchmark times it).
  std::function<void()> on_published;
};

struct FollowOutcome {
  // 0 the feed ended or a stop was asked; 2 a case-file fault, a bad data
  // file or a case without a hazard computation to follow; 4 a file that
  // cannot be written; 1 anything else.
  int status = 0;
  std::string message;
  int observations_applied = 0;
  int lines_skipped = 0;
};

FollowOutcome run_follow(const FollowOptions& options);

// The stale limit of the environment (KORVA_WEATHER_STALE_MIN, default 30;
// minutes, fractions allowed).
double stale_minutes_from_environment();

// korva --case CASE --follow FEED [--once] [--out DIR]: ends on SIGINT and
// SIGTERM after the computation in hand; returns the exit status.
int follow_command(const std::filesystem::path& case_file, const std::string& feed,
                   const std::filesystem::path& out_dir, bool once, bool show_screen);

}  // namespace korva::follow
