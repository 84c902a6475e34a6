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
  ctx.after_result_choice = s.console.ask_text(Q::point_choice, choices + " (OR IN LOWER CASE)");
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
  const float v = s.console.ask_number(Q::point_height, metric ? "A HEIGHT IN M" : "A HEIGHT IN FT", metric ? 0 : 1);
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

// Option 2, its numbered steps: the receptor's height and distances, the
// concentration there (or none beyond the inversion lid), the menu after it.
namespace location {

enum class Step { TimeOnly, Height, Downwind, Crosswind, InversionTest, Compute, Result, Discard, Menu, Exit };

struct Work {
  explicit Work(DispoutContext& c) : ctx(c), s(c.session), con(c.session.console), r(c.session.record) {}
  DispoutContext& ctx;
  Session& s;
  Console& con;
  CaseRecord& r;
  const bool metric = is_metric(r);
  float c_mg_m3 = 0;
  float ppm = 0;
  bool beyond_inversion = false;
  OptionExit exit = OptionExit::OptionMenu;  // where Step::Exit leaves to
};

Step leave(Work& w, OptionExit exit) {
  w.exit = exit;
  return Step::Exit;
}

// A change of time keeps the receptor.
Step time_only(Work& w) { return is_time_change(w.ctx.after_result_choice) ? Step::InversionTest : Step::Height; }

Step height(Work& w) {
  if (!ask_height(w.s)) return leave(w, back_from_first_question(w.ctx));
  return Step::Downwind;
}

Step downwind(Work& w) {
  w.s.prompt_color();
  const Range distances = Range::above(0);
  const float v = w.con.ask_number(Q::point_downwind, distances.words(w.metric ? "M" : "FT"), w.metric ? 0 : 1);
  if (v == kBackUp) return Step::Height;
  const float x_km = w.metric ? v * 0.001f : v * units::kKilometresPerFoot;
  // The spreads vanish at the source: a receptor there or upwind has no
  // defined concentration.
  if (!distances.holds(x_km)) {
    w.s.warning_color();
    w.con.line("DOWNWIND DISTANCE MUST BE GREATER THAN 0--TRY AGAIN");
    w.con.refuse();
    return Step::Downwind;
  }
  w.s.report_line(Line("DOWNWIND DISTANCE IS").number(v).text(w.metric ? "M" : "FT"));
  w.ctx.receptor_x_km = x_km;
  return Step::Crosswind;
}

Step crosswind(Work& w) {
  w.s.prompt_color();
  const float v =
      w.con.ask_number(Q::point_crosswind, w.metric ? "A DISTANCE IN M" : "A DISTANCE IN FT", w.metric ? 0 : 1);
  if (v == kBackUp) return Step::Downwind;
  w.s.report_line(Line("CROSSWIND DISTANCE IS").number(v).text(w.metric ? "M" : "FT"));
  w.ctx.receptor_y_m = w.metric ? v : units::feet_to_metres(v);
  return Step::InversionTest;
}

Step inversion_test(Work& w) {
  if (receptor_reached(w.r)) return Step::Compute;
  w.con.clear();
  w.s.text_color();
  w.con.end_line();
  w.con.line("MODEL ASSUMES PLUME DOES NOT PENETRATE INVERSION.");
  w.c_mg_m3 = 0;
  w.ppm = 0;
  w.beyond_inversion = true;
  return Step::Result;
}

Step compute(Work& w) {
  DispoutContext& ctx = w.ctx;
  const float c =
      1000.0f * concentration_at(ctx.computation_input(), kLocationOption, ctx.receptor_x_km, ctx.receptor_y_m);
  w.c_mg_m3 = cut_location_shown(c);
  w.ppm = cut_location_shown(c * w.r.ppm_per_mg_m3);
  w.beyond_inversion = false;
  w.con.clear();
  w.s.text_color();
  w.con.end_line();
  w.s.report_line(kReportRule);
  w.con.line(location_line(w.metric, ctx.receptor_x_km, ctx.receptor_y_m, w.r.height_of_interest,
                           w.r.release_duration < kStillLeaking, w.r.elapsed_time));
  return Step::Result;
}

Step result(Work& w) {
  const bool mw_known = w.r.mw_unknown != 1.0f;
  const std::string line = concentration_line(mw_known, w.ppm, w.c_mg_m3);
  w.s.report_line(line);
  if (!mw_known) report_blank_line(w.s);
  w.con.line(line);
  w.s.report_line(kReportRule);
  note_location(w.ctx, w.beyond_inversion, w.c_mg_m3, w.ppm);
  return Step::Discard;
}

Step discard(Work& w) {
  // Each point result is a computation of its own: nothing of it is kept
  // for the next.
  w.con.line(kScreenRule);
  return Step::Menu;
}

Step menu(Work& w) {
  const std::string& a =
      ask_after_result(w.ctx,
                       {"WOULD YOU LIKE TO", "         CHANGE TIME? (T) (instant. or finite cont. release only)",
                        "         CHANGE LOCATION? (L)",
                        "         CHANGE LOCATION AND TIME? (LT) (instant. or finite cont. release only)",
                        "         CHOOSE ANOTHER OPTION? (O)", "         RUN ANOTHER CASE? (C)", "         QUIT? (Q)"});
  if (a == "T" || a == "t") return leave(w, back_to_elapsed_question(w.ctx));
  if (a == "LT" || a == "lt") return leave(w, back_to_elapsed_prompt(w.ctx));
  if (a == "L" || a == "l") return Step::Height;
  if (const auto exit = shared_exit(a)) return leave(w, *exit);
  w.con.refuse();
  return Step::Menu;
}

}  // namespace location

// Option 3, its numbered steps: the height, the search along the axis and
// its three outcomes, the menu after them.
namespace maximum {

enum class Step { TimeOnly, Height, InversionTest, Search, Within30m, Negligible, Normal, Closing, Menu, Exit };

struct Work {
  explicit Work(DispoutContext& c) : ctx(c), s(c.session), con(c.session.console), r(c.session.record) {}
  DispoutContext& ctx;
  Session& s;
  Console& con;
  CaseRecord& r;
  MaximumSearchResult found;
  bool negligible_after_march = false;
  OptionExit exit = OptionExit::OptionMenu;  // where Step::Exit leaves to
};

Step leave(Work& w, OptionExit exit) {
  w.exit = exit;
  return Step::Exit;
}

// A change of time keeps the height, and with it the receptor's side of the
// inversion lid: the test holds for the new time too.
Step time_only(Work& w) { return is_time_change(w.ctx.after_result_choice) ? Step::InversionTest : Step::Height; }

Step height(Work& w) {
  if (!ask_height(w.s)) return leave(w, back_from_first_question(w.ctx));
  return Step::InversionTest;
}

Step inversion_test(Work& w) {
  if (receptor_reached(w.r)) return Step::Search;
  w.s.text_color();
  w.con.end_line();
  w.con.line("MODEL ASSUMES PLUME DOES NOT PENETRATE INVERSION.");
  w.negligible_after_march = false;
  return Step::Negligible;
}

Step search(Work& w) {
  DispoutContext& ctx = w.ctx;
  const MaximumSearchInput in = maximum_search_input(w.r);
  w.s.text_color();
  // Searches through a finished release sum many puffs per point.
  if (in.elapsed_time > in.release_duration) {
    w.con.clear();
    w.con.locate(12, 34);
    w.con.line("PLEASE STANDBY ");
  }
  w.con.end_line();
  w.s.report_line(kReportRule);
  ctx.receptor_y_m = 0;
  CaseEvaluator evaluator(ctx.computation_input());
  w.found = search_maximum(in, [&](float x_km) { return 1000.0f * evaluator.at(kMaximumOption, x_km, 0.0f, false); });
  ctx.receptor_x_km = w.found.x_max_km;
  switch (w.found.outcome) {
    case MaximumOutcome::Within30m: return Step::Within30m;
    case MaximumOutcome::Normal: return Step::Normal;
    case MaximumOutcome::Negligible: break;
  }
  w.negligible_after_march = true;
  return Step::Negligible;
}

Step within_30m(Work& w) {
  const CaseRecord& r = w.r;
  const float c = cut_to_decimals(w.found.c_max_mg_m3, 2);
  const float ppm = cut_to_decimals(w.found.c_max_mg_m3 * r.ppm_per_mg_m3, 2);
  w.con.clear();
  write_maximum_heading(w.s);
  w.con.line("THE MAXIMUM CONCENTRATION IS WITHIN 30 M (100 FT) OF THE SOURCE");
  w.s.report_line(r.output_route == 1.0f ? "THE MAXIMUM CONCENTRATION IS WITHIN 30 M (100 FT) OF THE SOURCE"
                                         : "THE MAXIMUM CONCENTRATION IS WITHIN 30 M(100 FT) OF THE SOURCE");
  Line l;
  if (r.mw_unknown != 1.0f) {
    l.text("AT 30M THE CONCENTRATION IS").number(ppm).text("PPM (").number(c).text("MG M-3)");
  } else {
    w.s.text_color();
    l.text("AT 30 M THE CONCENTRATION IS").number(c).text("MG M-3");
  }
  w.con.line(l);
  w.s.report_line(l);
  note_maximum(w.ctx, w.found, MaximumOutcome::Within30m);
  return Step::Closing;
}

Step negligible(Work& w) {
  if (w.negligible_after_march) {
    w.con.clear();
    w.con.beep();
  }
  w.con.line("CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE");
  w.s.report_line("CONCENTRATIONS AT THIS HEIGHT ARE NEGLIGIBLE");
  report_blank_line(w.s);
  note_maximum(w.ctx, w.found, MaximumOutcome::Negligible);
  return Step::Closing;
}

Step normal(Work& w) {
  const CaseRecord& r = w.r;
  const float metres = w.found.x_max_km * 1000.0f;
  const float feet = units::metres_to_feet(metres);
  const float ppm = cut_maximum_shown(w.found.c_max_mg_m3 * r.ppm_per_mg_m3);
  const float c = cut_maximum_shown(w.found.c_max_mg_m3);
  w.con.clear();
  write_maximum_heading(w.s);
  Line value("THE MAXIMUM CONCENTRATION IS");
  if (r.mw_unknown != 1.0f) {
    value.number(ppm).text("PPM(").number(c).text("MG M-3)");
  } else {
    value.number(c).text("MG M-3");
  }
  Line where("IT OCCURS AT X =");
  where.number(whole_march_distance(metres)).text("M(").number(whole_march_distance(feet)).text("FT)");
  w.con.line(value);
  w.con.line(where);
  w.s.report_line(value);
  w.s.report_line(where);
  note_maximum(w.ctx, w.found, MaximumOutcome::Normal);
  return Step::Closing;
}

Step closing(Work& w) {
  w.con.line(kScreenRule);
  return Step::Menu;
}

Step menu(Work& w) {
  const std::string& a =
      ask_after_result(w.ctx,
                       {"WOULD YOU LIKE TO", "            CHANGE TIME? (T) (instant. or finite cont. release only)",
                        "            CHANGE HEIGHT? (H)", "            CHOOSE ANOTHER OPTION? (O)",
                        "            RUN ANOTHER CASE? (C)", "            QUIT? (Q)"});
  if (a == "T" || a == "t") return leave(w, back_to_elapsed_question(w.ctx));
  if (a == "H" || a == "h") return Step::Height;
  if (const auto exit = shared_exit(a)) return leave(w, *exit);
  w.con.refuse();
  return Step::Menu;
}

}  // namespace maximum

}  // namespace

OptionExit run_location_option(DispoutContext& ctx) {
  using location::Step;
  location::Work w(ctx);
  for (Step step = Step::TimeOnly;;) {
    switch (step) {
      case Step::TimeOnly: step = location::time_only(w); break;
      case Step::Height: step = location::height(w); break;
      case Step::Downwind: step = location::downwind(w); break;
      case Step::Crosswind: step = location::crosswind(w); break;
      case Step::InversionTest: step = location::inversion_test(w); break;
      case Step::Compute: step = location::compute(w); break;
      case Step::Result: step = location::result(w); break;
      case Step::Discard: step = location::discard(w); break;
      case Step::Menu: step = location::menu(w); break;
      case Step::Exit: return w.exit;
    }
  }
}

OptionExit run_maximum_option(DispoutContext& ctx) {
  using maximum::Step;
  maximum::Work w(ctx);
  for (Step step = Step::TimeOnly;;) {
    switch (step) {
      case Step::TimeOnly: step = maximum::time_only(w); break;
      case Step::Height: step = maximum::height(w); break;
      case Step::InversionTest: step = maximum::inversion_test(w); break;
      case Step::Search: step = maximum::search(w); break;
      case Step::Within30m: step = maximum::within_30m(w); break;
      case Step::Negligible: step = maximum::negligible(w); break;
      case Step::Normal: step = maximum::normal(w); break;
      case Step::Closing: step = maximum::closing(w); break;
      case Step::Menu: step = maximum::menu(w); break;
      case Step::Exit: return w.exit;
    }
  }
}

}  // namespace korva
