// The set-up dialogue of DISPOUT: averaging time, option, elapsed time,
// exposure limits, units, contours, height of interest, inversion check.
#include <algorithm>
#include <array>
#include <cmath>

#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"
#include "dialogues/dispersion/dispout_stage.h"

namespace korva {

DispoutStage::Step DispoutStage::averaging_time() {
  Session& s = ctx_.session;
  float fallback = whole_part(r_.release_duration);
  if (fallback < 1) fallback = 1;
  if (fallback > 15) fallback = 15;

  blank_line();
  s.text_color();
  con_.line(Line("DEFAULT CONCENTRATION AVERAGING TIME IS").number(fallback).text("MIN").str());
  s.prompt_color();
  const std::string answer =
      con_.ask_text(Q::dispersion_averaging_time,
                    "A TIME IN MIN (BELOW 1 IS TAKEN AS 1, ABOVE THE RELEASE TIME AS THE RELEASE TIME), OR "
                    "ENTER FOR " +
                        number_words(fallback) + " MIN");
  if (is_backup(answer)) {
    s.warning_color();
    con_.line("AT THIS POINT IN THE PROGRAM YOU CAN NOT BACK UP");
    con_.refuse();
    return Step::AveragingTime;
  }
  const std::optional<float> typed = number_answer(answer);
  if (!typed) {
    con_.redo_from_start();
    return Step::AveragingTime;
  }
  float time = answer.empty() ? fallback : *typed;
  if (time < 1) {
    time = 1;
    s.text_color();
    con_.line("AVERAGING TIME CAN NOT BE LESS THAN 1 MIN");
    con_.line("AVERAGING TIME SET AT 1 MIN");
    con_.beep();
  } else if (time > r_.release_duration && time != 1) {
    time = std::max(r_.release_duration, 1.0f);
    for (;;) {
      s.text_color();
      con_.beep();
      blank_line();
      con_.line("CONC AVERAGING TIME SHOULD NOT BE GREATER THAN THE RELEASE TIME");
      con_.text("AVERAGING TIME HAS BEEN CHANGED TO RELEASE TIME (or 1 min,");
      con_.line(" whichever is greater)");
      blank_line();
      s.prompt_color();
      const std::string confirm = con_.ask_text(Q::dispersion_averaging_confirm);
      if (is_backup(confirm)) return Step::AveragingTime;
      if (confirm.empty()) break;
      con_.refused();  // the warning again, with its beep
    }
    s.text_color();
    blank_line();
    con_.line(Line("CONCENTRATION AVERAGING TIME IS").number(time).text("MIN").str());
  }
  r_.averaging_time = time;
  report(Line("CONCENTRATION AVERAGING TIME IS").number(cut_to_decimals(time, 2)).text("MIN").str());
  return ctx_.setup_done == 1 ? Step::InversionCheck : Step::OptionMenu;
}

DispoutStage::Step DispoutStage::option_menu() {
  Session& s = ctx_.session;
  for (;;) {
    con_.clear();
    const Menu options{{
        {1, r_.graphics_code == 2 ? "HAZARD DISTANCE FOR GIVEN CONCENTRATION" : "TOXIC CORRIDOR PLOT"},
        {2, "CONCENTRATION AT SPECIFIED LOCATION AND TIME"},
        {3, "MAXIMUM CONCENTRATION AT GIVEN HEIGHT AND TIME"},
    }};
    for (const auto& [code, text] : options.codes) {
      s.prompt_color();
      con_.number(static_cast<float>(code));
      s.text_color();
      con_.line("  " + text);
    }
    blank_line();
    s.prompt_color();
    const float choice = con_.ask_number(Q::dispersion_option, options.words());
    if (choice == kBackUp) return Step::AveragingTime;
    if (!options.holds(choice)) {
      con_.refuse();
      continue;
    }
    ctx_.dispersion_option = static_cast<int>(choice);
    // An option chosen here always asks its questions, even after a
    // remembered "T" of an after-result menu.
    ctx_.after_result_choice.clear();
    return Step::ElapsedTime;
  }
}

DispoutStage::Step DispoutStage::elapsed_time() {
  Session& s = ctx_.session;
  const bool prompt_only = ctx_.elapsed_prompt_only;
  ctx_.elapsed_prompt_only = false;
  con_.clear();
  if (r_.release_duration == kStillLeaking) {
    r_.elapsed_time = kSteadyState;
    return Step::Dispatch;
  }
  for (;;) {
    float fallback = 10;
    s.text_color();
    if (r_.release_duration <= kInstantaneous) {
      if (!prompt_only) {
        if (r_.boiling_point_k != 999) con_.line("THIS IS AN INSTANTANEOUS GAS RELEASE.");
        con_.line("DEFAULT ELAPSED TIME SINCE START OF SPILL IS 10 MIN");
      }
    } else {
      fallback = whole_part(r_.release_duration);
      if (!prompt_only)
        con_.line(Line("DEFAULT ELAPSED TIME SINCE START OF SPILL IS").number(fallback).text("MIN").str());
    }
    s.prompt_color();
    const Range times = Range::at_least(0);
    float t = con_.ask_number(Q::dispersion_elapsed_time,
                              times.words("MIN") + ", OR ENTER FOR " + number_words(fallback) + " MIN");
    if (t == kBackUp) return Step::OptionMenu;
    if (!times.holds(t)) {
      // The question again, on a cleared screen.
      con_.refuse();
      con_.clear();
      continue;
    }
    if (t == 0) t = fallback;
    r_.elapsed_time = t;
    report(Line("ELAPSED TIME SINCE START OF SPILL IS").number(t).text("MIN").str());
    return Step::Dispatch;
  }
}

DispoutStage::Step DispoutStage::back_from_limits() const {
  return r_.release_duration == kStillLeaking ? Step::OptionMenu : Step::ElapsedTime;
}

namespace {

// "... IS 5 PPM ( 10 MG/M3)" and its shorter forms.
std::string limit_text(const char* heading, float ppm, float mg) {
  Line line(heading);
  if (ppm != 0 && mg != 0) {
    line.number(ppm).text("PPM (").number(mg).text("MG/M3)");
  } else if (ppm != 0) {
    line.number(ppm).text("PPM");
  } else {
    line.number(mg).text("MG/M3");
  }
  return line.str();
}

}  // namespace

DispoutStage::Step DispoutStage::exposure_limits() {
  Session& s = ctx_.session;
  con_.clear();
  if (r_.release_type == 3 || r_.chemical_number == 0) return Step::ConcentrationUnits;
  if (r_.stel_ppm == 0 && r_.stel_mg_m3 == 0 && r_.twa_ppm == 0 && r_.twa_mg_m3 == 0) {
    s.text_color();
    con_.line("NO EXPOSURE LIMITS AVAILABLE");
    return Step::ConcentrationUnits;
  }
  const bool stel_known = r_.stel_ppm != 0 || r_.stel_mg_m3 != 0;
  s.text_color();
  if (stel_known) con_.line(limit_text("THE SHORT TERM EXPOSURE LIMIT (STEL) IS", r_.stel_ppm, r_.stel_mg_m3));
  if (r_.twa_ppm != 0 || r_.twa_mg_m3 != 0)
    con_.line(limit_text("THE TIME WEIGHTED AVERAGE (TWA) IS", r_.twa_ppm, r_.twa_mg_m3));
  blank_line();
  s.prompt_color();
  const std::string answer = con_.ask_text(Q::dispersion_plot_limit, {}, stel_known ? 0 : 1);
  if (is_no(answer)) return Step::ConcentrationUnits;
  if (is_backup(answer)) return back_from_limits();

  const float ppm = stel_known ? r_.stel_ppm : r_.twa_ppm;
  const float mg = stel_known ? r_.stel_mg_m3 : r_.twa_mg_m3;
  // A ppm limit needs the ppm factor; without it the mg/m3 limit is used, and
  // with neither the operator enters the level.  A limit too large for its
  // mg/m3 value to be a number (-3.4E+38 ppm in CH.DAT) is not usable either.
  const bool ppm_usable = ppm != 0 && r_.ppm_per_mg_m3 > 0 && std::isfinite(ppm / r_.ppm_per_mg_m3);
  if (ppm_usable) {
    r_.limit_units = 2;
    r_.contour_ppm[1] = ppm;
    r_.contour_mg_m3[1] = ppm / r_.ppm_per_mg_m3;
  } else if (mg != 0) {
    r_.limit_units = 1;
    r_.contour_mg_m3[1] = mg;
  } else {
    return Step::ConcentrationUnits;
  }
  r_.contour_count = 1;
  r_.lowest_contour_mg_m3 = r_.contour_mg_m3[1];
  return Step::HeightOfInterest;
}

DispoutStage::Step DispoutStage::concentration_units() {
  Session& s = ctx_.session;
  if (r_.mw_unknown == 1) {
    r_.limit_units = 1;
    return Step::Contours;
  }
  blank_line();
  const Menu units{{{1, "MILLIGRAMS/CU M"}, {2, "PARTS PER MILLION"}}};
  for (const auto& [code, text] : units.codes) {
    s.prompt_color();
    con_.text(std::to_string(code));
    s.text_color();
    con_.line("=" + text);
  }
  blank_line();
  for (;;) {
    s.prompt_color();
    const float code = con_.ask_number(Q::dispersion_units, units.words());
    if (code == kBackUp) return back_from_limits();
    if (units.holds(code)) {
      r_.limit_units = code;
      return Step::Contours;
    }
    con_.refuse();
  }
}

DispoutStage::Step DispoutStage::contours() {
  Session& s = ctx_.session;
  blank_line();
  float count = 0;
  for (;;) {
    s.prompt_color();
    const Menu counts{{{1, "ONE LEVEL"}, {2, "TWO LEVELS"}, {3, "THREE LEVELS"}}};
    count = con_.ask_number(Q::dispersion_contours, counts.words());
    if (count == kBackUp) return r_.mw_unknown == 1 ? Step::ExposureLimits : Step::ConcentrationUnits;
    if (counts.holds(count)) break;
    if (r_.graphics_code == 1) {
      s.warning_color();
    } else {
      s.text_color();
    }
    con_.line("PLEASE ENTER 1,2, OR 3");
    con_.refuse();
  }
  const int n = static_cast<int>(count);
  r_.contour_count = count;
  for (int i = 1; i <= n;) {
    s.prompt_color();
    const bool ppm = r_.limit_units == 2;
    const float level = con_.ask_number(i == 1   ? Q::dispersion_level_1
                                        : i == 2 ? Q::dispersion_level_2
                                                 : Q::dispersion_level_3,
                                        Range::above(0).words(ppm ? "PPM" : "MG/M3") + "; " +
                                            (ppm ? "ITS VALUE IN MG/M3 A NUMBER" : "ITS VALUE IN PPM A NUMBER"),
                                        ppm ? 0 : 1);
    if (level == kBackUp) return Step::Contours;
    if (level == 0) {
      con_.refuse();
      s.text_color();
      con_.line("CONC. CAN NOT BE ZERO--TRY AGAIN");
      continue;
    }
    if (level < 0) {
      // A negative level would mark the whole plane as inside the contour.
      con_.refuse();
      s.text_color();
      con_.line("CONC. CAN NOT BE NEGATIVE--TRY AGAIN");
      continue;
    }
    if (ppm) {
      // A ppm level too large for its mg/m3 value to be a number (3.4E+38
      // ppm of a gas heavier than air) is no level: beep and ask again.
      const float mg = level / r_.ppm_per_mg_m3;
      if (!std::isfinite(mg)) {
        con_.refuse();
        continue;
      }
      r_.contour_ppm[i] = level;
      r_.contour_mg_m3[i] = mg;
    } else {
      // The same for an mg/m3 level whose ppm value is no number (3.4E+38
      // mg/m3 of a gas lighter than air), where the weight is known.
      if (r_.mw_unknown != 1 && !std::isfinite(level * r_.ppm_per_mg_m3)) {
        con_.refuse();
        continue;
      }
      r_.contour_mg_m3[i] = level;
    }
    ++i;
  }
  // Ascending by mg/m3, each ppm value moving with its level; ties kept.
  std::array<std::pair<float, float>, 3> levels{};
  for (int i = 1; i <= n; ++i) levels[static_cast<std::size_t>(i - 1)] = {r_.contour_mg_m3[i], r_.contour_ppm[i]};
  std::stable_sort(levels.begin(), levels.begin() + n, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 1; i <= n; ++i) {
    r_.contour_mg_m3[i] = levels[static_cast<std::size_t>(i - 1)].first;
    r_.contour_ppm[i] = levels[static_cast<std::size_t>(i - 1)].second;
  }
  r_.lowest_contour_mg_m3 = r_.contour_mg_m3[1];
  return Step::HeightOfInterest;
}

DispoutStage::Step DispoutStage::height_of_interest() {
  if (ctx_.change_code != 8 && ctx_.setup_done == 1) return Step::InversionCheck;
  return Step::HeightQuestion;
}

// The change menu's height code enters here, after the check above.
DispoutStage::Step DispoutStage::height_question() {
  Session& s = ctx_.session;
  blank_line();
  s.text_color();
  const bool english = r_.station_units != 1;
  if (r_.release_type == 3) {
    if (english) {
      con_.line(Line("PLUME CENTERLINE HEIGHT IS")
                    .number(whole_part(r_.release_height * units::kFeetPerMetre3))
                    .text("FT")
                    .str());
    } else {
      con_.line(Line("PLUME CENTERLINE HEIGHT IS").number(whole_part(r_.release_height)).text("M").str());
    }
  }
  con_.line(english ? "DEFAULT HEIGHT OF INTEREST IS 6 FT" : "DEFAULT HEIGHT OF INTEREST IS 2 M");
  s.prompt_color();
  const std::string default_height = english ? "6" : "2";
  std::string answer =
      con_.ask_text(Q::dispersion_height,
                    std::string(english ? "A HEIGHT IN FT" : "A HEIGHT IN M") + ", OR ENTER FOR " + default_height,
                    english ? 0 : 1);
  if (is_backup(answer)) return Step::ExposureLimits;
  if (answer.empty()) answer = default_height;
  const std::optional<float> typed = number_answer(answer);
  if (!typed) {
    con_.redo_from_start();
    return Step::HeightQuestion;
  }
  const float height = *typed;
  if (english) {
    report(Line("HEIGHT OF INTEREST IS").number(height).text("FT").str());
    r_.height_of_interest = units::feet_to_metres(height);
  } else {
    report(Line("HEIGHT OF INTEREST IS").number(height).text("M").str());
    if (r_.output_route == 2) report(" ");
    r_.height_of_interest = height;
  }
  return Step::InversionCheck;
}

DispoutStage::Step DispoutStage::inversion_check() {
  Session& s = ctx_.session;
  const float h = r_.release_height;
  const float z = r_.height_of_interest;
  const float zi = r_.inversion_height;
  s.text_color();
  if (h > zi && z >= zi) {
    blank_line();
    con_.text("BEWARE--PLUME IS ABOVE INVERSION AND THEREFORE STABILITY AND WINDS");
    con_.line(" MAY BE               DIFFERENT THAN INPUT VALUES");
    con_.beep();
    con_.pause(15000);
    // The computations that follow, until the change menu, have no lid.
    ctx_.inversion_suppressed = 1;
    return Step::HazardSearch;
  }
  if (z <= zi && ctx_.setup_done == 1) return Step::HazardSearch;
  if (h > zi) {
    blank_line();
    con_.text("PLUME IS ABOVE INVERSION--HEIGHT OF INTEREST IS BELOW INVERSION--");
    con_.line("          MODEL ASSUMES NO POLLUTANT BELOW INVERSION");
    return Step::ChangeAnything;
  }
  if (z > zi) {
    blank_line();
    con_.line("LEVEL OF INTEREST IS ABOVE INVERSION-NO POLLUTANT AT THAT LEVEL");
    return Step::ChangeAnything;
  }
  return Step::HazardSearch;
}

}  // namespace korva
