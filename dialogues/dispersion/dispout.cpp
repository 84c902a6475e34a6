#include "dialogues/dispersion/dispout.h"

#if __has_include("dialogues/dispersion/point_options.h")
#include "dialogues/dispersion/point_options.h"
#define KORVA_HAVE_POINT_OPTIONS 1
#endif

#include "dialogues/dispersion/dispout_stage.h"
#include "output/publish/publish.h"

namespace korva {

StageId run_dispout(Session& session) {
  DispoutContext ctx(session);
  return run_dispout(ctx);
}

StageId run_dispout(DispoutContext& ctx) {
  DispoutStage stage(ctx);
  return stage.run();
}

StageId DispoutStage::run() {
  for (Step step = Step::DirectRecompute;;) {
    switch (step) {
      case Step::DirectRecompute:
        // Time and weather changed: recompute at once with the kept settings.
        if (r_.change_mode == 1) {
          ctx_.dispersion_option = 1;
          step = Step::InversionCheck;
        } else {
          step = Step::AveragingTime;
        }
        break;
      case Step::AveragingTime: step = averaging_time(); break;
      case Step::OptionMenu: step = option_menu(); break;
      case Step::ElapsedTime: step = elapsed_time(); break;
      case Step::Dispatch: step = dispatch(); break;
      case Step::ExposureLimits: step = exposure_limits(); break;
      case Step::ConcentrationUnits: step = concentration_units(); break;
      case Step::Contours: step = contours(); break;
      case Step::HeightOfInterest: step = height_of_interest(); break;
      case Step::HeightQuestion: step = height_question(); break;
      case Step::InversionCheck: step = inversion_check(); break;
      case Step::HazardSearch:
        step = hazard_computation();
        publish_results(ctx_.session);
        break;
      case Step::ChangeAnything: step = change_anything(); break;
      case Step::ChangeMenu: step = change_menu(); break;
      case Step::Replay: step = replay(); break;
      case Step::EndOfCase: step = end_of_case(); break;
      case Step::PrintScreen: step = print_screen(); break;
      case Step::ChangeAnythingBottom: step = change_anything_bottom(); break;
      case Step::RunAnotherCase: step = run_another_case(); break;
      case Step::NewCase: step = new_case(); break;
      case Step::Quit: step = quit(); break;
      case Step::ToCasein: return StageId::Casein;
      case Step::ToSourceq: return StageId::Sourceq;
      case Step::ToStackq: return StageId::Stackq;
      case Step::ToKorva: return StageId::Korva;
      case Step::End: return StageId::End;
    }
  }
}

DispoutStage::Step DispoutStage::dispatch() {
  if (ctx_.dispersion_option == 2 || ctx_.dispersion_option == 3) {
#ifdef KORVA_HAVE_POINT_OPTIONS
    const OptionExit exit = ctx_.dispersion_option == 2 ? run_location_option(ctx_) : run_maximum_option(ctx_);
    switch (exit) {
      case OptionExit::ElapsedTime: return Step::ElapsedTime;
      case OptionExit::OptionMenu: return Step::OptionMenu;
      case OptionExit::AnotherCase: return Step::NewCase;
      case OptionExit::Quit: return Step::Quit;
    }
    return Step::Quit;
#else
    ctx_.session.text_color();
    con_.line("THIS OPTION IS NOT AVAILABLE IN THIS VERSION");
    return Step::Quit;
#endif
  }
  if (ctx_.change_code != 8 && ctx_.setup_done == 1) return Step::InversionCheck;
  return Step::ExposureLimits;
}

}  // namespace korva
