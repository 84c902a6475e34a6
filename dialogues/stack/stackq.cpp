#include "dialogues/stack/stackq.h"

#include <cmath>
#include <string>

#include "model/files/number_format.h"
#include "session/report.h"
#include "session/stage_work.h"
#include "model/files/units.h"
#include "model/physics/plume_rise.h"

namespace korva {

namespace {

enum class Step {
  Entry,
  MolecularWeight,
  EmissionRate,
  StillEmitted,
  ElapsedTime,
  StackHeight,
  GasTemperature,
  FlowRate,
  AboveInversion,
  PlumeRise,
  // Ends of the stage.
  ToDispout,
  ToKorva,
  End,
};

struct Work : StageWork {
  using StageWork::StageWork;
  // Units of the prompts; a back-up from the inversion warning goes on in
  // metres whatever the station uses.
  bool english = false;
  bool still_emitted = false;
};

void report_value(Work& w, std::string_view label, float value) { w.s.report_line(Line(label).number(value)); }

// The stage's start; a weather change goes straight to the plume rise with
// the stack it had.
Step entry(Work& w) {
  w.con.clear();
  if (w.r.change_mode == 1) return Step::PlumeRise;
  if (w.r.output_route == 1) w.s.report_line("");
  return Step::MolecularWeight;
}

// Whether the effluent's molecular weight is known, and the weight: the ppm
// factor divides by it.
Step molecular_weight(Work& w) {
  CaseRecord& r = w.r;
  const std::string answer = ask_text(w, Q::stack_mw_known);
  if (is_yes(answer)) {
    r.mw_unknown = 0;
    w.con.line("");
    for (;;) {
      const Range weights = Range::above(0);
      const float mw =
          ask_number(w, Q::stack_molecular_weight, weights.words() + "; SMALL ENOUGH TO GIVE A PPM FACTOR");
      r.stack_molecular_weight = mw;
      if (mw == kBackUp) return Step::MolecularWeight;
      // A weight of 0 or less has no ppm factor, nor one so large (1E+38)
      // that the factor comes out 0, and every ppm level an infinite mg/m3;
      // it is asked again.
      const float factor = stack_ppm_per_mg_m3(r.pressure_mb, mw, r.air_temp_k);
      if (!weights.holds(mw) || !(factor > 0) || !std::isfinite(factor)) {
        w.con.refuse();
        continue;
      }
      report_value(w, "MOLECULAR WEIGHT =", mw);
      r.ppm_per_mg_m3 = factor;
      if (w.s.results.case_input) w.s.results.case_input->ppm_per_mg_m3 = factor;
      return Step::EmissionRate;
    }
  }
  if (is_no(answer)) {
    r.mw_unknown = 1;
    return Step::EmissionRate;
  }
  if (is_backup(answer)) {
    w.s.warning_color();
    w.con.line("SORRY, YOU CAN NOT BACK UP AT THIS POINT.");
    w.con.line("IF YOU WISH TO CHANGE PREVIOUS DATA, YOU MUST START OVER.");
  }
  w.con.refuse();
  return Step::MolecularWeight;
}

Step emission_rate(Work& w) {
  CaseRecord& r = w.r;
  const float rate =
      ask_number(w, Q::stack_emission_rate, Range::above(0).words(w.english ? "LBS/MIN" : "KG/MIN"), w.english ? 0 : 1);
  r.emission_rate = rate;
  if (rate == kBackUp) return Step::MolecularWeight;
  const float grams = w.english ? units::gas_pounds_to_grams(rate) : units::kilograms_to_grams(rate);
  // A rate of 0 or less is no source: refused like the rates of the source
  // stage, rather than read as an all-clear.
  if (!(grams > 0) || !std::isfinite(grams)) {
    w.con.refuse();
    return Step::EmissionRate;
  }
  report_value(w, w.english ? "EMISSION RATE(LBS/MIN) =" : "EMISSION RATE(KG/MIN) =", rate);
  r.emission_rate = grams;
  return Step::StillEmitted;
}

Step still_emitted(Work& w) {
  CaseRecord& r = w.r;
  const std::string answer = ask_text(w, Q::stack_still_emitted);
  if (is_yes(answer)) {
    w.s.report_line(r.output_route == 1 ? "EFFLUENT IS STILL BEING EMITTED." : "EFFLUENT IS STILL BEING EMITTED");
    r.release_duration = kStillLeaking;
    w.still_emitted = true;
    return Step::StackHeight;
  }
  if (is_no(answer)) {
    w.still_emitted = false;
    return Step::ElapsedTime;
  }
  if (is_backup(answer)) return Step::EmissionRate;
  w.con.refuse();
  return Step::StillEmitted;
}

Step elapsed_time(Work& w) {
  const float minutes = ask_number(w, Q::stack_elapsed_time, Range::above(0).words("MIN"));
  w.r.release_duration = minutes;
  if (minutes == kBackUp) return Step::StillEmitted;
  // An emission that lasted no time emitted nothing.
  if (!(minutes > 0)) {
    w.con.refuse();
    return Step::ElapsedTime;
  }
  w.s.report_line(Line("ELAPSED TIME OF EMISSIONS IS").number(minutes).text("MIN"));
  return Step::StackHeight;
}

Step stack_height(Work& w) {
  CaseRecord& r = w.r;
  const float h = ask_number(w, Q::stack_height, Range::at_least(0).words(w.english ? "FT" : "M"), w.english ? 0 : 1);
  r.stack_height = h;
  if (h == kBackUp) return w.still_emitted ? Step::StillEmitted : Step::ElapsedTime;
  // A stack top below the ground releases nowhere.
  if (h < 0) {
    w.con.refuse();
    return Step::StackHeight;
  }
  report_value(w, w.english ? "STACK HEIGHT ABOVE GROUND(FT) =" : "STACK HEIGHT ABOVE GROUND(M) =", h);
  if (w.english) r.stack_height = units::feet_to_metres(h);
  return r.stack_height > r.inversion_height ? Step::AboveInversion : Step::GasTemperature;
}

Step gas_temperature(Work& w) {
  CaseRecord& r = w.r;
  const float t = ask_number(w, Q::stack_gas_temperature,
                             w.english ? "A TEMPERATURE IN F NOT BELOW THE AMBIENT TEMPERATURE"
                                       : "A TEMPERATURE IN C NOT BELOW THE AMBIENT TEMPERATURE",
                             w.english ? 0 : 1);
  r.stack_gas_temp = t;
  if (t == kBackUp) return Step::StackHeight;
  report_value(w, w.english ? "GAS STACK TEMP(F) =" : "GAS STACK TEMP(C) =", t);
  const float kelvin = w.english ? units::stack_fahrenheit_to_kelvin(t) : units::stack_celsius_to_kelvin(t);
  r.stack_gas_temp = kelvin;
  // A gas colder than the air, at or below absolute zero too, is refused
  // with the message; the refused value stays in the report.
  if (r.stack_gas_temp < r.air_temp_k) {
    w.con.refuse();
    w.s.warning_color();
    w.con.line("ERROR-STACK TEMP LOWER THAN AMBIENT TEMP - TRY AGAIN");
    return Step::GasTemperature;
  }
  // What that check lets through and is still no gas temperature (the
  // buoyancy flux divides by it) is refused with the beep.
  if (!(kelvin > 0) || !std::isfinite(kelvin)) {
    w.con.refuse();
    return Step::GasTemperature;
  }
  return Step::FlowRate;
}

Step flow_rate(Work& w) {
  CaseRecord& r = w.r;
  const float flow =
      ask_number(w, Q::stack_flow_rate, Range::above(0).words(w.english ? "FT3/MIN" : "M3/MIN"), w.english ? 0 : 1);
  r.stack_flow_rate = flow;
  if (flow == kBackUp) return Step::GasTemperature;
  // No flow carries nothing out of the stack.
  const float per_second = w.english ? units::cubic_feet_per_minute_to_cubic_metres_per_second(flow)
                                     : units::cubic_metres_per_minute_to_per_second(flow);
  if (!(per_second > 0) || !std::isfinite(per_second)) {
    w.con.refuse();
    return Step::FlowRate;
  }
  report_value(w, w.english ? "VOLUME FLOW RATE(FT3/MIN) =" : "VOLUME FLOW RATE(M3/MIN) =", flow);
  r.stack_flow_rate = per_second;
  return Step::PlumeRise;
}

// No calculation for a stack above the inversion: another case, the end, or
// 999 back to the stack height (in metres from here on).
Step above_inversion(Work& w) {
  w.con.beep();
  w.s.warning_color();
  w.con.line("                -----WARNING-----");
  w.con.line("STACK IS ABOVE INVERSION AND THEREFORE GIVEN MET CONDITIONS DO NOT APPLY");
  w.con.line("--NO CALCULATION--");
  w.con.line("");
  w.s.report_line("STACK IS ABOVE INVERSION--NO CALCULATION");
  w.s.prompt_color();
  const std::string answer = w.con.ask_text(Q::case_another);
  if (is_backup(answer)) {
    w.english = false;
    return Step::StackHeight;
  }
  return is_yes(answer) ? Step::ToKorva : Step::End;
}

// The effective height of the plume, handed to the dispersion stage.
Step plume_height(Work& w) {
  CaseRecord& r = w.r;
  const float f = buoyancy_flux(r.stack_gas_temp, r.air_temp_k, r.stack_flow_rate, r.pi);
  const PlumeRise rise = plume_rise(f, stack_stability_class(r.horizontal_stability), r.wind_speed_10m, r.air_temp_k);
  r.release_height = effective_plume_height(r.stack_height, rise.rise, r.inversion_height);
  results::StackFigures& figures = w.s.results.stack.emplace();
  figures.emission_rate_g_min = r.emission_rate;
  figures.release_duration_min = r.release_duration;
  figures.stack_height_m = r.stack_height;
  figures.plume_rise_m = rise.rise;
  figures.effective_height_m = r.release_height;
  figures.rise_distance_m = rise.distance;
  w.s.text_color();
  const std::string line = w.english ? Line("EFFECTIVE PLUME HEIGHT(FT) =")
                                           .number(whole_part(units::metres_to_feet(r.release_height)))
                                           .text("AT DISTANCE(FT) =")
                                           .number(whole_part(units::metres_to_feet(rise.distance)))
                                           .str()
                                     : Line("EFFECTIVE PLUME HEIGHT(M) =")
                                           .number(whole_part(r.release_height))
                                           .text("AT DISTANCE(M) =")
                                           .number(whole_part(rise.distance))
                                           .str();
  w.con.line(line);
  w.s.report_line(line);
  r.source_diameter = 1;
  return Step::ToDispout;
}

}  // namespace

StageId run_stackq(Session& session) {
  Work w(session);
  w.english = w.r.station_units != 1.0f;
  for (Step step = Step::Entry;;) {
    switch (step) {
      case Step::Entry: step = entry(w); break;
      case Step::MolecularWeight: step = molecular_weight(w); break;
      case Step::EmissionRate: step = emission_rate(w); break;
      case Step::StillEmitted: step = still_emitted(w); break;
      case Step::ElapsedTime: step = elapsed_time(w); break;
      case Step::StackHeight: step = stack_height(w); break;
      case Step::GasTemperature: step = gas_temperature(w); break;
      case Step::FlowRate: step = flow_rate(w); break;
      case Step::AboveInversion: step = above_inversion(w); break;
      case Step::PlumeRise: step = plume_height(w); break;
      case Step::ToDispout: return StageId::Dispout;
      case Step::ToKorva: return StageId::Korva;
      case Step::End: return StageId::End;
    }
  }
}

}  // namespace korva
