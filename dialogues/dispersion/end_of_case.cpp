// The end of a case: the printout of the plume plot, the change-anything
// question at the bottom of the plot screen, another case through KORVA, and
// quitting with every file closed.  The questions sit on rows 22 and 23 so
// the plot stays visible; 999 at any of them goes back to the
// change-anything question of the change menu.
#include <string>

#include "dialogues/dispersion/dispout_stage.h"

namespace korva {

void DispoutStage::blanks_at(int row, int count) {
  con_.locate(row, 1);
  con_.text(std::string(static_cast<std::size_t>(count), ' '));
}

// The questions at the foot of the plot screen are answered over what
// stands beside their prompts (the corridor lines, the drawing): once read,
// the cells the answer was typed over are put back, so no answer stays there.
DispoutStage::Step DispoutStage::end_of_case() {
  blanks_at(22, 23);
  blanks_at(23, 41);
  if (r_.graphics_code == 1) ctx_.session.prompt_color();
  // The report goes to KRV.DAT: there is no printer to dump the plot on.
  if (r_.output_route != 1) return Step::RunAnotherCase;
  if (r_.graphics_code == 2) return Step::ChangeAnythingBottom;
  if (ctx_.contours[1].points.empty()) return Step::RunAnotherCase;

  con_.locate(22, 1);
  con_.line("DO YOU WANT A PRINTOUT");
  const Console::Snapshot under = con_.snapshot();
  const std::string answer = con_.ask_text(Q::case_printout);
  con_.put_back_under_answer(under);
  blanks_at(22, 23);
  blanks_at(23, 35);
  if (is_backup(answer)) return Step::ChangeAnything;
  if (!is_yes(answer)) return Step::RunAnotherCase;

  plot_.start_contour();
  ctx_.printout_mode = 1;
  if (r_.graphics_code == 1 && r_.monitor_code == 1) {
    con_.color(15);
    con_.background(0);
  }
  return Step::Replay;
}

DispoutStage::Step DispoutStage::print_screen() {
  con_.locate(23, 1);
  const Console::Snapshot under = con_.snapshot();
  const std::string answer = con_.ask_text(Q::case_print_screen);
  con_.put_back_under_answer(under);
  if (is_backup(answer)) return Step::ChangeAnything;
  blanks_at(23, 36);
  con_.locate(23, 1);
  // The operator presses Print Screen and then ENTER; the dump is the
  // platform's copy of the redrawn plot.
  const Console::Snapshot under_dump = con_.snapshot();
  const std::string done = con_.ask_text(Q::case_print_screen_done);
  con_.put_back_under_answer(under_dump);
  if (is_backup(done)) return Step::ChangeAnything;
  plot_.save_printout();
  return Step::ChangeAnythingBottom;
}

DispoutStage::Step DispoutStage::change_anything_bottom() {
  blanks_at(23, 44);
  if (r_.graphics_code == 1) ctx_.session.prompt_color();
  con_.locate(23, 1);
  const Console::Snapshot under = con_.snapshot();
  const std::string answer = con_.ask_text(Q::case_change);
  con_.put_back_under_answer(under);
  if (is_backup(answer)) return Step::ChangeAnything;
  if (is_yes(answer)) {
    ctx_.replay_mode = 0;
    return Step::ChangeMenu;
  }
  return Step::RunAnotherCase;
}

DispoutStage::Step DispoutStage::run_another_case() {
  blanks_at(22, 25);
  con_.locate(23, 1);
  const Console::Snapshot under = con_.snapshot();
  const std::string answer = con_.ask_text(Q::case_another, {}, 1);
  con_.put_back_under_answer(under);
  blanks_at(23, 44);
  if (is_backup(answer)) return Step::ChangeAnything;
  if (answer.empty() || is_no(answer)) return Step::Quit;
  if (is_yes(answer)) return Step::NewCase;
  con_.refuse();
  return Step::ChangeAnythingBottom;
}

DispoutStage::Step DispoutStage::new_case() {
  Session& s = ctx_.session;
  if (r_.output_route == 2) {
    for (;;) {
      blanks_at(23, 79);
      con_.locate(23, 1);
      const Console::Snapshot under = con_.snapshot();
      const std::string answer = con_.ask_text(Q::case_save);
      con_.put_back_under_answer(under);
      if (is_backup(answer)) {
        // Options 2 and 3 have no change-anything question to go back to.
        if (ctx_.dispersion_option == 1) return Step::ChangeAnything;
        con_.refused();
        continue;
      }
      if (!answer.empty() && !is_yes(answer)) {
        // Only this case's lines go: KRV.DAT keeps the cases saved before
        // and stays open for the next case's heading.
        s.report.discard_case();
      }
      break;
    }
  } else if (r_.output_route == 1) {
    r_.report_file_open = 0;
  }
  s.contour_file_created = false;
  if (r_.graphics_code == 0) con_.set_graphics_mode(false);
  return Step::ToKorva;
}

DispoutStage::Step DispoutStage::quit() {
  close_case_files();
  return Step::End;
}

void DispoutStage::close_case_files() {
  Session& s = ctx_.session;
  // Both files keep what was written; CONCXY.DAT is written section by
  // section, so closing it only ends the case's use of it.
  s.report.close_file();
  s.contour_file_created = false;
}

}  // namespace korva
