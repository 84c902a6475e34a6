// A DISPOUT run state for testing options 2 and 3 directly: scripted
// answers, a scratch folder for KRV.DAT and the printer file, and a record
// as the source stage leaves it for a ground-level continuous release.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "session/session.h"
#include "dialogues/dispersion/dispout_context.h"
#include "support/test_console.h"
#include "support/records.h"
#include "support/test_support.h"
#include "support/watched_console.h"

namespace korva::testing {

struct PointOptionRun {
  explicit PointOptionRun(std::vector<std::string> answers = {})
      : console(std::move(answers)), session(console, dir.settings()), ctx(session) {
    CaseRecord& r = session.record;
    r.output_route = 2;
    r.report_file_open = 1;
    r.station_units = 1;
    r.release_type = 1;
    r.chemical_number = 3;
    r.ppm_per_mg_m3 = 0.5f;
    r.mw_unknown = 0;
    set_steady_release(r);
    r.release_duration = 60;
    r.elapsed_time = 10;
    r.height_of_interest = 2;
    r.wind_speed_10m = 2;
    set_class_d(r);
    set_stage_start(r);
    r.graphics_code = 2;
  }

  CaseRecord& record() { return session.record; }
  std::vector<std::string> report() const { return crlf_lines(dir.read("KRV.DAT")); }
  std::vector<std::string> printed() const { return crlf_lines(dir.read("PRINTER.TXT")); }
  bool screen_has(const std::string& text) const { return console.transcript().find(text) != std::string::npos; }

  ScratchDir dir;
  WatchedConsole console;
  Session session;
  DispoutContext ctx;
};

// The class-D steady plume worked out from its definition, independently of
// the engine: sigma-y = c x^0.9 with c = 0.479 - 0.1232 P + 0.00904 P^2 at
// P = 3.5 (79.46 m at 1 km), taken at x plus the virtual distance where it
// equals W / 4.3; sigma-z = 0.0975 x^0.8414 up to 1100 m (32.60 m at 1 km).
// Concentration in mg/m3 with ground reflection.
struct ClassDPlume {
  double c = 0.479 - 0.1232 * 3.5 + 0.00904 * 3.5 * 3.5;
  double source_m = 1;

  double virtual_m() const { return std::pow(source_m / 4.3 / c, 1 / 0.9); }
  double sigma_y(double x_m) const { return c * std::pow(x_m + virtual_m(), 0.9); }
  double sigma_z(double x_m) const { return 0.0975 * std::pow(x_m, 0.8414); }
  double mg_m3(double q_g_min, double u, double x_m, double y_m, double z_m, double h_m) const {
    return gaussian_mg_m3(q_g_min, u, sigma_y(x_m), sigma_z(x_m), y_m, z_m, h_m);
  }

  // The steady plume with ground reflection for given sigmas (m), in mg/m3.
  static double gaussian_mg_m3(double q_g_min, double u, double sy, double sz, double y_m, double z_m, double h_m) {
    const double k = q_g_min / (120 * 3.141593 * u * sy * sz);
    const double gy = std::exp(-0.5 * (y_m / sy) * (y_m / sy));
    const double g1 = std::exp(-0.5 * ((z_m - h_m) / sz) * ((z_m - h_m) / sz));
    const double g2 = std::exp(-0.5 * ((z_m + h_m) / sz) * ((z_m + h_m) / sz));
    return 1000 * k * gy * (g1 + g2);
  }
};

// A list of expected lines written in place.
inline std::vector<std::string> lines(std::initializer_list<std::string> l) { return l; }

inline const std::string kReportRule(49, '-');
inline const std::string kScreenRule(79, '-');

}  // namespace korva::testing
