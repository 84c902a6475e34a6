// A DISPOUT run for the hazard-distance option: scripted answers, a scratch
// folder for KRV.DAT, CONCXY.DAT and the printer file, and a record as the
// source stage leaves it for a ground-level continuous liquid spill.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/session.h"
#include "dispersion/dispout.h"
#include "dispersion/dispout_context.h"
#include "platform/test_console.h"
#include "support/test_support.h"
#include "test_location_fixture.h"

namespace korva::testing {

struct Option1Run {
  explicit Option1Run(std::vector<std::string> answers = {})
      : console(std::move(answers)), session(console, dir.settings()), ctx(session) {
    CaseRecord& r = session.record;
    r.output_route = 2;
    r.report_file_open = 1;
    r.station_units = 1;
    r.release_type = 1;
    r.chemical_number = 3;
    r.chemical_name = "AMMONIA";
    r.station_name = "RIVER WORKS";
    r.release_date = "06-15-1992";
    r.release_time = "1430";
    r.ppm_per_mg_m3 = 0.5f;
    r.mw_unknown = 0;
    r.boiling_point_k = 240;
    r.emission_rate = 60000;  // g/min
    r.release_duration = kStillLeaking;
    r.elapsed_time = kSteadyState;
    r.source_diameter = 1;
    r.release_height = 0;
    r.height_of_interest = 2;
    r.wind_speed = 2;
    r.wind_speed_10m = 2;
    r.wind_direction = 270;
    r.inversion_height = kNoInversion;
    // Class D both ways; roughness 3 cm and 10-minute averaging leave the
    // sigmas at their table values.
    r.horizontal_stability = 3.5f;
    r.vertical_stability = 3.5f;
    r.sd_available = 1;
    r.averaging_time = 10;
    r.spill_roughness = 3;
    r.wind_roughness = 3;
    r.pi = 3.141593f;
    r.text_color = 14;
    r.prompt_color = 15;
    r.warning_color = 12;
    r.graphics_code = 2;
    r.monitor_code = 1;
    session.report.create_file();
  }

  CaseRecord& record() { return session.record; }
  StageId run() { return run_dispout(ctx); }
  std::vector<std::string> report() const { return crlf_lines(dir.read("KRV.DAT")); }
  std::string contour_file() const { return dir.read("CONCXY.DAT"); }
  std::vector<std::string> printed() const { return crlf_lines(dir.read("PRINTER.TXT")); }
  bool screen_has(const std::string& text) const {
    return console.transcript().find(text) != std::string::npos;
  }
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

  ScratchDir dir;
  WatchedConsole console;
  Session session;
  DispoutContext ctx;
};

}  // namespace korva::testing
