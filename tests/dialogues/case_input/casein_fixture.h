// A case input stage run on scripted answers, in a scratch folder with small
// station and chemical files written for the test, and the record as KORVA
// hands it over.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dialogues/case_input/casein.h"
#include "model/files/chemical_file.h"
#include "support/test_console.h"
#include "model/files/station_file.h"
#include "support/records.h"
#include "support/test_support.h"

namespace korva::testing {

// Metric, no standard deviation, 40 N 90 W, 6 hours behind Greenwich.
inline StationRecord metric_plant(int number = 1) {
  return StationRecord{static_cast<float>(number), "METRIC PLANT", 1, 1, 0, 40, 90, 10, 10, 6, 100};
}
// English: wind height 33 ft, elevation 1000 ft.
inline StationRecord english_yard(int number = 2) {
  return StationRecord{static_cast<float>(number), "ENGLISH YARD", 2, 1, 0, 40, 90, 3, 33, 6, 1000};
}
// Metric with a standard deviation over 60 minutes at 10 m.
inline StationRecord sigma_site(int number = 3) {
  return StationRecord{static_cast<float>(number), "SIGMA SITE", 1, 2, 60, 40, 90, 10, 10, 6, 0};
}

// A liquid with Antoine constants 7, 1000, 230 and a fixed density 0.88;
// ppm limits only.
inline ChemicalRecord antoine_liquid(int number = 1) {
  ChemicalRecord c;
  c.chemical_number = static_cast<float>(number);
  c.chemical_name = "ANTOINE LIQUID";
  c.twa_ppm = 10;
  c.stel_ppm = 20;
  c.molecular_weight = 78;
  c.boiling_point_k = 353;
  c.critical_temp_k = 562;
  c.critical_pressure_atm = 48.6f;
  c.critical_volume = 260;
  c.vp_constant_a = 7;
  c.vp_constant_b = 1000;
  c.vp_constant_c = 230;
  c.density_constant_a = 0.88f;
  c.molecular_diameter = 5.3f;
  c.molecular_interaction_energy = 440;
  return c;
}

// A gas at any ordinary temperature (boils at 239 K).
inline ChemicalRecord chlorine_gas(int number = 2) {
  ChemicalRecord c;
  c.chemical_number = static_cast<float>(number);
  c.chemical_name = "CHLORINE GAS";
  c.twa_ppm = 0.5f;
  c.twa_mg_m3 = 1.5f;
  c.stel_ppm = 1;
  c.stel_mg_m3 = 2.9f;
  c.molecular_weight = 70.9f;
  c.boiling_point_k = 239;
  c.critical_temp_k = 417;
  c.critical_pressure_atm = 76;
  c.critical_volume = 124;
  c.vp_constant_a = 6.9f;
  c.vp_constant_b = 861;
  c.vp_constant_c = 246;
  c.density_constant_a = 1.4f;
  c.molecular_diameter = 4.2f;
  c.molecular_interaction_energy = 316;
  return c;
}

inline ChemicalRecord numbered_chemical(int number) {
  ChemicalRecord c = antoine_liquid(number);
  c.chemical_name = "CHEM" + std::to_string(number);
  return c;
}

inline std::string station_file(const std::vector<StationRecord>& stations) {
  std::string s;
  for (const StationRecord& st : stations) s += station_joined_layout(st);
  return s;
}

inline std::string chemical_file(const std::vector<ChemicalRecord>& chemicals) {
  std::string s;
  for (const ChemicalRecord& c : chemicals) s += chemical_joined_layout(c);
  return s;
}

struct CaseinRun {
  // route 2: report file KRV.DAT; route 1: the printer.
  explicit CaseinRun(std::vector<std::string> answers, float route = 2)
      : con(std::move(answers)), session(con, dir.settings()) {
    // 14:30 at the stations below, 6 hours behind Greenwich.
    session.settings.fixed_clock = "06-15-1992 20:30:00";
    dir.write("SD.DAT", station_file({metric_plant(), english_yard(), sigma_site()}));
    dir.write("CH.DAT", chemical_file({antoine_liquid(), chlorine_gas()}));
    CaseRecord& r = session.record;
    r.output_route = route;
    r.report_file_open = 1;
    set_stage_start(r);
    if (route == 2) session.report.create_file();
  }

  StageId run() { return run_casein(session); }
  CaseRecord& record() { return session.record; }

  std::vector<std::string> report() {
    session.report.close_file();
    const bool printer = session.record.output_route == 1;
    return crlf_lines(dir.read(printer ? session.settings.print_file : "KRV.DAT"));
  }
  bool shows(const std::string& text) const { return con.transcript().find(text) != std::string::npos; }
  // The same across the line a long print wraps onto.
  bool shows_wrapped(const std::string& text) const {
    std::string t = con.transcript();
    std::erase(t, '\n');
    return t.find(text) != std::string::npos;
  }
  int count_shown(const std::string& text) const {
    const std::string t = con.transcript();
    int n = 0;
    for (std::size_t at = t.find(text); at != std::string::npos; at = t.find(text, at + 1)) ++n;
    return n;
  }
  bool asked(const std::string& prompt_start) const {
    const auto& p = con.prompts();
    return std::any_of(p.begin(), p.end(),
                       [&](const std::string& s) { return s.find(prompt_start) != std::string::npos; });
  }

  ScratchDir dir;
  TestConsole con;
  Session session;
};

inline bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline int count_lines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Answers of the weather input of a metric station at 20 C by day without
// cloud: no snow question, dry, no inversion.
inline std::vector<std::string> metric_clear_weather() { return {"20", "270", "3", "", "0", "", "", ""}; }

inline std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace korva::testing
