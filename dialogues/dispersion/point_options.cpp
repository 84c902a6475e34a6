#include "dialogues/dispersion/point_options.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "dialogues/dispersion/location_result.h"
#include "model/dispersion/maximum_search.h"
#include "output/publish/publish.h"

namespace korva {

namespace {

constexpr std::string_view kReportRule = "-------------------------------------------------";  // 49
constexpr std::string_view kScreenRule =
    "-------------------------------------------------------------------------------";  // 79
constexpr int kMenuRow = 16;
constexpr int kLocationOption = 2;
constexpr int kMaximumOption = 3;

bool is_metric(const CaseRecord& r) { return r.station_units == 1.0f; }

bool is_time_change(std::string_view answer) { return answer == "T" || answer == "t"; }

// The plume is taken not to cross an inversion lid: a receptor on the other
// side of the lid from the release sees nothing.
bool receptor_reached(const CaseRecord& r) {
  const float z = r.height_of_interest;
  const float H = r.release_height;
  const float L = r.inversion_height;
  return (z <= L && H <= L) || (z >= L && H > L);
}

// A line holding one blank on the report file, an empty line on the printer.
void report_blank_line(Session& s) { s.report_line(s.record.output_route == 1.0f ? "" : " "); }

// After an after-result answer: a fresh screen, and on the printer an empty
// line between this result and the next.
void after_choice(Session& s) {
  s.console.clear();
  s.console.end_line();
  if (s.record.output_route == 1.0f) s.report_line("");
}

// The after-result menu of both options at row 16: its lines, then the
// answer, kept for the option's next pass.
const std::string& ask_after_result(DispoutContext& ctx, std::initializer_list<std::string_view> lines) {
  Session& s = ctx.session;
  s.console.locate(kMenuRow, 1);
  s.prompt_color();
  // The menu's own lines name its choices.
  std::string choices;
  for (const std::string_view line : lines) {
    s.console.line(line);
    if (line.data() == lines.begin()->data()) continue;  // the heading
    const std::size_t from = line.find_first_not_of(' ');
    choices += (choices.empty() ? "" : ", ") + std::string(line.substr(from == std::string_view::npos ? 0 : from));
  }
  ctx.after_result_choice =
      s.console.ask_text(Q::point_choice, choices + " (OR IN LOWER CASE)");
  after_choice(s);
  return ctx.after_result_choice;
}

// The answers both menus share: another option, another case, quit.
std::optional<OptionExit> shared_exit(const std::string& a) {
  if (a == "O" || a == "o") return OptionExit::OptionMenu;
  if (a == "C" || a == "c") return OptionExit::AnotherCase;
  if (a == "Q" || a == "q") return OptionExit::Quit;
  return std::nullopt;
}

// "HEIGHT ABOVE GROUND" question of both options.  Returns false on 999.
bool ask_height(Session& s) {
  CaseRecord& r = s.record;
  const bool metric = is_metric(r);
  s.prompt_color();
  const float v =
      s.console.ask_number(Q::point_height, metric ? "A HEIGHT IN M" : "A HEIGHT IN FT", metric ? 0 : 1);
  if (v == kBackUp) return false;
  s.report_line(Line("HEIGHT ABOVE GROUND IS").number(v).text(metric ? "M" : "FT"));
  r.height_of_interest = metric ? v : units::feet_to_metres(v);
  return true;
}

// Back to the elapsed-time question with its default line.
OptionExit back_to_elapsed_question(DispoutContext& ctx) {
  ctx.elapsed_prompt_only = false;
  return OptionExit::ElapsedTime;
}

// Back to the elapsed-time prompt without its default line.
OptionExit back_to_elapsed_prompt(DispoutContext& ctx) {
  ctx.elapsed_prompt_only = true;
  return OptionExit::ElapsedTime;
}

// 999 at the first question of an option: the elapsed-time prompt, or the
// option menu for a release still going on, which has no elapsed-time
// question to go back to.
OptionExit back_from_first_question(DispoutContext& ctx) {
  if (ctx.session.record.release_duration == kStillLeaking) return OptionExit::OptionMenu;
  return back_to_elapsed_prompt(ctx);
}

// Screen heading of a maximum result: the time and the height searched.
void write_maximum_heading(Session& s) {
  const CaseRecord& r = s.record;
  Console& con = s.console;
  if (r.elapsed_time == kSteadyState) {
    con.line("STEADY STATE");
  } else {
    con.line(Line("AT TIME =").number(r.elapsed_time).text("MIN"));
  }
  if (is_metric(r)) {
    con.line(Line("HEIGHT =").number(r.height_of_interest).text("M"));
  } else {
    con.line(Line("HEIGHT =").number(units::metres_to_feet(r.height_of_interest)).text("FT"));
  }
  con.end_line();
}

// The result of a receptor, as shown, into the case's results and files.
void note_location(DispoutContext& ctx, bool beyond_inversion, float c_mg_m3, float ppm) {
  const CaseRecord& r = ctx.session.record;
  results::Computation& c = ctx.session.results.add_computation(r, kLocationOption);
  results::LocationFigures& l = c.location.emplace();
  l.x_m = ctx.receptor_x_km * 1000.0f;
  l.y_m = ctx.receptor_y_m;
  l.z_m = r.height_of_interest;
  l.beyond_inversion = beyond_inversion;
  l.concentration_mg_m3 = c_mg_m3;
  if (r.mw_unknown != 1.0f) l.concentration_ppm = ppm;
  publish_results(ctx.session);
}

// The maximum found at a height, as shown, into the case's results and files.
void note_maximum(DispoutContext& ctx, const MaximumSearchResult& found, MaximumOutcome shown) {
  const CaseRecord& r = ctx.session.record;
  results::Computation& c = ctx.session.results.add_computation(r, kMaximumOption);
  results::MaximumFigures& m = c.maximum.emplace();
  m.height_m = r.height_of_interest;
  if (shown == MaximumOutcome::Negligible) {
    m.kind = results::MaximumKind::Negligible;
  } else if (shown == MaximumOutcome::Within30m) {
    m.kind = results::MaximumKind::Within30m;
    m.distance_m = 30;
    m.concentration_mg_m3 = cut_to_decimals(found.c_max_mg_m3, 2);
    if (r.mw_unknown != 1.0f) m.concentration_ppm = cut_to_decimals(found.c_max_mg_m3 * r.ppm_per_mg_m3, 2);
  } else {
    m.kind = results::MaximumKind::Normal;
    m.distance_m = whole_march_distance(found.x_max_km * 1000.0f);
    m.concentration_mg_m3 = cut_maximum_shown(found.c_max_mg_m3);
    if (r.mw_unknown != 1.0f) m.concentration_ppm = cut_maximum_shown(found.c_max_mg_m3 * r.ppm_per_mg_m3);
  }
  publish_results(ctx.session);
}

}  // namespace

OptionExit run_location_option(DispoutContext& ctx) {
  Session& s = ctx.session;
  Console& con = s.console;
  CaseRecord& r = s.record;
  const bool metric = is_metric(r);

  enum class Step { TimeOnly, Height, Downwind, Crosswind, InversionTest, Compute, Result, Discard, Menu };
  float c_mg_m3 = 0;
  float ppm = 0;
  bool beyond_inversion = false;
  for (Step step = Step::TimeOnly;;) {
    switch (step) {
      case Step::TimeOnly:
        step = is_time_change(ctx.after_result_choice) ? Step::InversionTest : Step::Height;
        break;

      case Step::Height:
        if (!ask_height(s)) return back_from_first_question(ctx);
        step = Step::Downwind;
        break;

      case Step::Downwind: {
        s.prompt_color();
        const Range distances = Range::above(0);
        const float v =
            con.ask_number(Q::point_downwind, distances.words(metric ? "M" : "FT"), metric ? 0 : 1);
        if (v == kBackUp) {
          step = Step::Height;
          break;
        }
        const float x_km = metric ? v * 0.001f : v * units::kKilometresPerFoot;
        // The spreads vanish at the source: a receptor there or upwind has
        // no defined concentration.
        if (!distances.holds(x_km)) {
          s.warning_color();
          con.line("DOWNWIND DISTANCE MUST BE GREATER THAN 0--TRY AGAIN");
          con.refuse();
          break;
        }
        s.report_line(Line("DOWNWIND DISTANCE IS").number(v).text(metric ? "M" : "FT"));
        ctx.receptor_x_km = x_km;
        step = Step::Crosswind;
        break;
      }

      case Step::Crosswind: {
        s.prompt_color();
        const float v =
            con.ask_number(Q::point_crosswind, metric ? "A DISTANCE IN M" : "A DISTANCE IN FT", metric ? 0 : 1);
        if (v == kBackUp) {
          step = Step::Downwind;
          break;
        }
        s.report_line(Line("CROSSWIND DISTANCE IS").number(v).text(metric ? "M" : "FT"));
        ctx.receptor_y_m = metric ? v : units::feet_to_metres(v);
        step = Step::InversionTest;
        break;
      }

      case Step::InversionTest:
        if (receptor_reached(r)) {
          step = Step::Compute;
          break;
        }
        con.clear();
        s.text_color();
        con.end_line();
        con.line("MODEL ASSUMES PLUME DOES NOT PENETRATE INVERSION.");
        c_mg_m3 = 0;
        ppm = 0;
        beyond_inversion = true;
        step = Step::Result;
        break;

      case Step::Compute: {
        const float c = 1000.0f * concentration_at(ctx.computation_input(), kLocationOption, ctx.receptor_x_km,
                                                   ctx.receptor_y_m);
        c_mg_m3 = cut_location_shown(c);
        ppm = cut_location_shown(c * r.ppm_per_mg_m3);
        beyond_inversion = false;
        con.clear();
        s.text_color();
        con.end_line();
        s.report_line(kReportRule);
        con.line(location_line(metric, ctx.receptor_x_km, ctx.receptor_y_m, r.height_of_interest,
                               r.release_duration < kStillLeaking, r.elapsed_time));
        step = Step::Result;
        break;
      }

      case Step::Result: {
        const bool mw_known = r.mw_unknown != 1.0f;
        const std::string line = concentration_line(mw_known, ppm, c_mg_m3);
        s.report_line(line);
        if (!mw_known) report_blank_line(s);
        con.line(line);
        s.report_line(kReportRule);
        note_location(ctx, beyond_inversion, c_mg_m3, ppm);
        step = Step::Discard;
        break;
      }

      case Step::Discard:
        // Each point result is a computation of its own: nothing of it is
        // kept for the next.
        con.line(kScreenRule);
        step = Step::Menu;
        break;

      case Step::Menu: {
        const std::string& a =
            ask_after_result(ctx, {"WOULD YOU LIKE TO", "         CHANGE TIME? (T) (instant. or finite cont. release only)",
                                   "         CHANGE LOCATION? (L)",
                                   "         CHANGE LOCATION AND TIME? (LT) (instant. or finite cont. release only)",
                                   "         CHOOSE ANOTHER OPTION? (O)", "         RUN ANOTHER CASE? (C)",
                                   "         QUIT? (Q)"});
        if (a == "T" || a == "t") return back_to_elapsed_question(ctx);
        if (a == "LT" || a == "lt") return back_to_elapsed_prompt(ctx);
        if (a == "L" || a == "l") {
          step = Step::Height;
          break;
        }
        if (const auto exit = shared_exit(a)) return *exit;
        con.refuse();
        break;
      }
    }
  }
}

OptionExit run_maximum_option(DispoutContext& ctx) {
  Session& s = ctx.session;
  Console& con = s.console;
  CaseRecord& r = s.record;

  enum class Step { TimeOnly, Height, InversionTest, Search, Within30m, Negligible, Normal, Closing, Menu };
  MaximumSearchResult found;
  bool negligible_after_march = false;
  for (Step step = Step::TimeOnly;;) {
    switch (step) {
      // A change of time keeps the height, and with it the receptor's side
      // of the inversion lid: the test holds for the new time too.
      case Step::TimeOnly:
        step = is_time_change(ctx.after_result_choice) ? Step::InversionTest : Step::Height;
        break;

      case Step::Height:
        if (!ask_height(s)) return back_from_first_question(ctx);
        step = Step::InversionTest;
        break;

      case Step::InversionTest:
        if (receptor_reached(r)) {
          step = Step::Search;
          break;
        }
        s.text_color();
        con.end_line();
        con.line("MODEL ASSUMES PLUME DOES NOT PENETRATE INVERSION.");
        negligible_after_march = false;
        step = Step::Negligible;
        break;

      case Step::Search: {
        const MaximumSearchInput in = maximum_search_input(r);
        s.text_color();
        // Searches through a finished release sum many puffs per point.
        if (in.elapsed_time > in.release_duration) {
          con.clear();
          con.locate(12, 34);
          con.line("PLEASE STANDBY ");
        }
        con.end_line();
        s.report_line(kReportRule);
        ctx.receptor_y_m = 0;
        CaseEvaluator evaluator(ctx.computation_input());
        found = search_maximum(in, [&](float x_km) {
          return 1000.0f * evaluator.at(kMaximumOption, x_km, 0.0f, false);
        });
        ctx.receptor_x_km = found.x_max_km;
        switch (found.outcome) {
          case MaximumOutcome::Within30m: step = Step::Within30m; break;
          case MaximumOutcome::Normal: step = Step::Normal; break;
          case MaximumOutcome::Negligible:
            negligible_after_march = true;
            step = Step::Negligible;
            break;
        }
        break;
      }

      case Step::Within30m: {
        const float c = cut_to_decimals(found.c_max_mg_m3, 2);
        const float ppm = cut_to_decimals(found.c_max_mg_m3 * r.ppm_per_mg_m3, 2);
        con.clear();
        write_maximum_heading(s);
        con.line("THE MAXIMUM CONCENTRATION IS WITHIN 30 M (100 FT) OF THE SOURCE");
        s.report_line(r.output_route == 1.0f ? "THE MAXIMUM CONCENTRATION IS WITHIN 30 M (100 FT) OF THE SOURCE"
                                             : "THE MAXIMUM CONCENTRATION IS WITHIN 30 M(100 FT) OF THE SOURCE");
        Line l;
        if (r.mw_unknown != 1.0f) {
          l.text("AT 30M THE CONCENTRATION IS").number(ppm).text("PPM (").number(c).text("MG M-3)");
        } else {
          s.text_color();
          l.text("AT 30 M THE CONCENTRATION IS").number(c).text("MG M-3");
        }
        con.line(l);
        s.report_line(l);
        note_maximum(ctx, found, MaximumOutcome::Within30m);
        step = Step::Closing;
        break;
      }

      case Step::Negligible:
        if (negligible_after_march) {
          con.clear();
          con.beep();
        }
        con.line("CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE");
        s.report_line("CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE");
        report_blank_line(s);
        note_maximum(ctx, found, MaximumOutcome::Negligible);
        step = Step::Closing;
        break;

      case Step::Normal: {
        const float metres = found.x_max_km * 1000.0f;
        const float feet = units::metres_to_feet(metres);
        const float ppm = cut_maximum_shown(found.c_max_mg_m3 * r.ppm_per_mg_m3);
        const float c = cut_maximum_shown(found.c_max_mg_m3);
        con.clear();
        write_maximum_heading(s);
        Line value("THE MAXIMUM CONCENTRATION IS");
        if (r.mw_unknown != 1.0f) {
          value.number(ppm).text("PPM(").number(c).text("MG M-3)");
        } else {
          value.number(c).text("MG M-3");
        }
        Line where("IT OCCURS AT X =");
        where.number(whole_march_distance(metres)).text("M(").number(whole_march_distance(feet)).text("FT)");
        con.line(value);
        con.line(where);
        s.report_line(value);
        s.report_line(where);
        note_maximum(ctx, found, MaximumOutcome::Normal);
        step = Step::Closing;
        break;
      }

      case Step::Closing:
        con.line(kScreenRule);
        step = Step::Menu;
        break;

      case Step::Menu: {
        const std::string& a = ask_after_result(
            ctx, {"WOULD YOU LIKE TO", "            CHANGE TIME? (T) (instant. or finite cont. release only)",
                  "            CHANGE HEIGHT? (H)", "            CHOOSE ANOTHER OPTION? (O)",
                  "            RUN ANOTHER CASE? (C)", "            QUIT? (Q)"});
        if (a == "T" || a == "t") return back_to_elapsed_question(ctx);
        if (a == "H" || a == "h") {
          step = Step::Height;
          break;
        }
        if (const auto exit = shared_exit(a)) return *exit;
        con.refuse();
        break;
      }
    }
  }
}

}  // namespace korva
