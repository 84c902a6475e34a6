// The change-anything question, the change menu with its nine codes, and the
// replay that redraws the saved contours without searching again.
#include <array>
#include <cmath>

#include "session/report.h"
#include "dialogues/dispersion/dispout_stage.h"

namespace korva {

DispoutStage::Step DispoutStage::change_anything() {
  Session& s = ctx_.session;
  if (r_.graphics_code == 1) s.prompt_color();
  con_.locate(22, 5);
  con_.text("DO YOU WISH TO");
  con_.beep();
  con_.locate(23, 5);
  // Answered beside the corridor lines: what the answer was typed over is
  // put back.
  const Console::Snapshot under = con_.snapshot();
  const std::string answer = con_.ask_text(Q::dispersion_change);
  con_.put_back_under_answer(under);
  if (answer.empty() || is_no(answer)) return Step::EndOfCase;
  ctx_.replay_mode = 0;
  return Step::ChangeMenu;
}

namespace {

constexpr std::array<const char*, 9> kChangeTexts = {
    "TIME AND METEOR. CONDITIONS ",
    "SOURCE CONDITIONS",
    "CONCENTRATION AVERAGING TIME",
    "ELAPSED TIME SINCE START OF SPILL",
    "CONCENTRATION CONTOURS",
    "HEIGHT OF INTEREST",
    "SCALE",
    "OPTION",
    "NO CHANGE",
};

const Menu& change_codes() {
  static const Menu m = [] {
    Menu codes;
    for (std::size_t k = 0; k < kChangeTexts.size(); ++k) {
      std::string meaning = kChangeTexts[k];
      while (!meaning.empty() && meaning.back() == ' ') meaning.pop_back();
      codes.codes.emplace_back(static_cast<int>(k + 1), meaning);
    }
    return codes;
  }();
  return m;
}

}  // namespace

DispoutStage::Step DispoutStage::change_menu() {
  Session& s = ctx_.session;
  if (r_.graphics_code == 0) con_.set_graphics_mode(false);
  if (r_.monitor_code == 1) {
    con_.color(15);
    con_.background(1);
  }
  con_.clear();
  ctx_.setup_done = 1;
  plot_.start_contour();
  ctx_.printout_mode = 0;
  ctx_.replay_mode = 0;
  // The inversion put aside for a plume above it counts again.
  ctx_.inversion_suppressed = 0;

  bool show_menu = true;
  for (;;) {
    if (show_menu) {
      for (std::size_t k = 0; k < kChangeTexts.size(); ++k) {
        s.prompt_color();
        con_.text("  " + std::to_string(k + 1) + "  ");
        s.text_color();
        con_.line(kChangeTexts[k]);
      }
    }
    show_menu = true;
    blank_line();
    if (r_.output_route == 1) {
      report("");
      report("");
    }
    s.prompt_color();
    const float code = con_.ask_number(Q::dispersion_change_code, change_codes().words());
    if (!change_codes().holds(code)) {
      con_.refuse();
      con_.clear();
      continue;
    }
    const int c = static_cast<int>(code);
    ctx_.change_code = c;
    // An averaging-time change undoes the neutral sigma-y class the set-up
    // gave a most stable case (the record shows the class again until the
    // next computation settles it), and every computation after it repeats
    // that rule until another code is picked.
    SigmaSetup& setup = ctx_.sigma_setup;
    if (c == 3 && setup.stability_lowered) r_.horizontal_stability = 6;
    setup.repeat_after_averaging_change = c == 3;
    switch (c) {
      case 1:
        r_.change_mode = 1;
        report_blank();
        return Step::ToCasein;
      case 2:
        r_.change_mode = 2;
        con_.clear();
        report_blank();
        return r_.release_type < 3 ? Step::ToSourceq : Step::ToStackq;
      case 3: return Step::AveragingTime;
      case 4: return Step::ElapsedTime;
      case 5: return Step::ExposureLimits;
      case 6: return Step::HeightQuestion;
      case 7: {
        if (r_.graphics_code == 2) {
          blank_line();
          s.text_color();
          con_.refused();
          con_.line("DOES NOT APPLY, ENTER ANOTHER NUMBER.");
          show_menu = false;
          continue;
        }
        blank_line();
        float scale = 0;
        for (;;) {
          s.prompt_color();
          const Range scales = Range::above(0);
          scale = con_.ask_number(Q::dispersion_scale, scales.words());
          if (scales.holds(scale)) break;
          // A scale of 0 or below leaves no plot to draw.
          con_.refuse();
        }
        ctx_.plot_scale = scale;
        return Step::Replay;
      }
      case 8: return Step::OptionMenu;
      default: return Step::Replay;
    }
  }
}

DispoutStage::Step DispoutStage::replay() {
  plot_.draw_frame(ctx_.plot_scale, ctx_.printout_mode == 1);
  ctx_.frame_drawn = true;
  ctx_.replay_mode = 1;
  const int n = std::min(static_cast<int>(r_.contour_count), 3);
  for (int i = 1; i <= n; ++i) {
    const ContourSlot& slot = ctx_.contours[i];
    // Only the contours that gave a table row in the last computation.
    if (!slot.has_row) break;
    plot_.start_contour();
    for (std::size_t j = 0; j < slot.points.size(); ++j) {
      const int index = static_cast<int>(j) + 1;
      if (index < slot.first_drawn_index) continue;
      const float previous_x = j > 0 ? slot.points[j - 1].x_km : slot.points[j].x_km;
      plot_.draw_point(index, slot.points[j].x_km, slot.points[j].y_m, previous_x);
    }
    show_table_row(i, slot.max_distance);
    if (i == 1) show_corridor(slot.max_distance);
  }
  plot_.finish();
  if (ctx_.printout_mode == 1) return Step::PrintScreen;
  return Step::ChangeAnything;
}

}  // namespace korva
