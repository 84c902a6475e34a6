// A DISPOUT run for the hazard-distance option: scripted answers, a scratch
// folder for KRV.DAT, CONCXY.DAT and the printer file, and a record as the
// source stage leaves it for a ground-level continuous liquid spill.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "session/session.h"
#include "dialogues/dispersion/dispout.h"
#include "dialogues/dispersion/dispout_context.h"
#include "support/test_console.h"
#include "support/test_support.h"
#include "test_location_fixture.h"

namespace korva::testing {

// The record of the point options with the names, the wind and the open
// release of the hazard-distance cases on top.
struct Option1Run : PointOptionRun {
  explicit Option1Run(std::vector<std::string> answers = {}) : PointOptionRun(std::move(answers)) {
    CaseRecord& r = session.record;
    r.chemical_name = "AMMONIA";
    r.station_name = "RIVER WORKS";
    r.release_date = "06-15-1992";
    r.release_time = "1430";
    r.boiling_point_k = 240;
    r.release_duration = kStillLeaking;
    r.elapsed_time = kSteadyState;
    r.wind_speed = 2;
    r.wind_direction = 270;
    r.monitor_code = 1;
    session.report.create_file();
  }

  StageId run() { return run_dispout(ctx); }
  std::string contour_file() const { return dir.read("CONCXY.DAT"); }
  bool asked(const std::string& prompt) const {
    for (const std::string& p : console.prompts())
      if (p.find(prompt) != std::string::npos) return true;
    return false;
  }
  // The prompts whose text holds `prompt`, in the order they were asked.
  int times_asked(const std::string& prompt) const {
    int n = 0;
    for (const std::string& p : console.prompts())
      if (p.find(prompt) != std::string::npos) ++n;
    return n;
  }
  // Debugging aid: everything the run showed and wrote.
  void dump() const {
    std::printf("--- screen\n%s\n--- report\n", console.transcript().c_str());
    for (const std::string& l : report()) std::printf("[%s]\n", l.c_str());
    if (dir.exists("CONCXY.DAT")) std::printf("--- CONCXY.DAT\n%s\n", contour_file().c_str());
  }
};

}  // namespace korva::testing
