// A SOURCEQ run for dialogue tests: scripted answers, a scratch folder for
// KRV.DAT, EVAP.DAT and the printer file, and a record as CASEIN hands it
// over for a volatile liquid spilled from a metric station.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "session/session.h"
#include "dialogues/source/sourceq.h"
#include "support/records.h"
#include "support/test_support.h"
#include "support/watched_console.h"

namespace korva::testing {

struct SourceRun {
  explicit SourceRun(std::vector<std::string> answers = {})
      : console(std::move(answers)), session(console, dir.settings()) {
    CaseRecord& r = session.record;
    r.output_route = 2;
    r.report_file_open = 1;
    r.station_units = 1;
    r.release_type = 1;
    r.change_mode = 0;
    r.chemical_number = 4;
    r.chemical_name = "TOLUENE";
    r.air_temp_c = 20;
    r.air_temp_k = 293.16f;
    r.boiling_point_k = 383.8f;
    r.vapor_pressure_atm = 0.03f;
    r.molecular_weight = 92.14f;
    r.liquid_density = 0.8f;
    r.vapor_density = 0.00038f;  // g/cm3
    r.molecular_interaction_energy = 0;
    r.molecular_diameter = 0;
    r.pressure_mb = 1013;
    r.air_kinematic_viscosity = 0.15f;
    r.wind_speed = 2.5f;
    r.wind_speed_10m = 3;
    r.wind_direction = 270;
    r.sd_available = 1;
    r.sigma_theta = 0;
    r.horizontal_stability = 3.5f;
    r.vertical_stability = 3.5f;
    r.spill_roughness = 3;
    r.solar_radiation = 600;
    r.ground_condition = 1;
    r.inversion_height = kNoInversion;
    set_stage_start(r);
  }

  CaseRecord& record() { return session.record; }
  StageId run() { return run_sourceq(session); }
  std::vector<std::string> report() const { return crlf_lines(dir.read("KRV.DAT")); }
  std::vector<std::string> printed() const { return crlf_lines(dir.read("PRINTER.TXT")); }
  bool screen_has(const std::string& text) const { return console.transcript().find(text) != std::string::npos; }
  // How many prompts began with the text.
  int asked(const std::string& prompt) const {
    return static_cast<int>(std::count_if(console.prompts().begin(), console.prompts().end(),
                                          [&](const std::string& p) { return p.rfind(prompt, 0) == 0; }));
  }

  ScratchDir dir;
  WatchedConsole console;
  Session session;
};

}  // namespace korva::testing
