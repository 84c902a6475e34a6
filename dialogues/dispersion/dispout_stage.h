// The step machine of DISPOUT, shared by the files that hold its steps:
// dispout.cpp (the loop and the dispatch), dispout_setup.cpp (the set-up
// dialogue), hazard_computation.cpp (option 1: search, results, corridor),
// change_menu.cpp (change menu and replay), end_of_case.cpp.
#pragma once

#include <string>

#include "session/stage_chain.h"
#include "output/plot/corridor_plot.h"
#include "dialogues/dispersion/dispout_context.h"
#include "model/dispersion/hazard_search.h"

namespace korva {

class DispoutStage {
 public:
  explicit DispoutStage(DispoutContext& ctx)
      : ctx_(ctx), r_(ctx.record), con_(ctx.session.console), plot_(ctx.session) {}
  StageId run();

  // The numbered steps of the dialogue, and the hand-overs that end it.
  enum class Step {
    DirectRecompute,  // changed time and weather: straight to the search
    AveragingTime,
    OptionMenu,
    ElapsedTime,
    Dispatch,
    ExposureLimits,
    ConcentrationUnits,
    Contours,
    HeightOfInterest,
    HeightQuestion,
    InversionCheck,
    HazardSearch,
    ChangeAnything,  // "DO YOU WISH TO / CHANGE ANYTHING"
    ChangeMenu,
    Replay,
    EndOfCase,  // printout question
    PrintScreen,
    ChangeAnythingBottom,  // the same question on row 23 of the end of case
    RunAnotherCase,
    NewCase,
    Quit,
    ToCasein,
    ToSourceq,
    ToStackq,
    ToKorva,
    End,
  };

 private:
  // Set-up dialogue.
  Step averaging_time();
  Step option_menu();
  Step elapsed_time();
  Step dispatch();
  Step exposure_limits();
  Step concentration_units();
  Step contours();
  Step height_of_interest();
  Step height_question();
  Step inversion_check();
  Step back_from_limits() const;

  // Option 1.
  Step hazard_computation();
  void contour_not_reached(int i, const ContourSearchResult& result);
  void plume_beyond(const ContourSearchResult& result);
  void write_contour_section(int i, const std::vector<ContourPoint>& points, bool with_peaks);
  void show_table_row(int i, float max_distance);
  void show_corridor(float max_distance);
  Step after_not_reached();

  // Change menu and replay.
  Step change_anything();
  Step change_menu();
  Step replay();

  // End of case.
  Step end_of_case();
  Step print_screen();
  Step change_anything_bottom();
  Step run_another_case();
  Step new_case();
  Step quit();
  void close_case_files();

  void blank_line() { con_.line(""); }
  void report(std::string_view line) { ctx_.session.report_line(line); }
  // An empty report line: one blank on the report file, nothing on the printer.
  void report_blank() { report(r_.output_route == 1 ? "" : " "); }
  void blanks_at(int row, int count);

  DispoutContext& ctx_;
  CaseRecord& r_;
  Console& con_;
  CorridorPlot plot_;
};

}  // namespace korva
