// Release type and chemical selection: the paged listing of CH.DAT, a listed
// chemical with its exposure limits and constants, or a chemical not on the
// list with what the operator knows of it.
#include <cmath>
#include <string>
#include <vector>

#include "dialogues/case_input/casein_steps.h"
#include "model/physics/exposure_limits.h"
#include "model/files/chemical_file.h"
#include "model/files/data_set.h"
#include "model/files/number_format.h"
#include "session/report.h"

namespace korva::casein {

namespace {

constexpr int kPageSize = 38;  // 19 chemicals in each of two columns

// CH.DAT: the batch's shared copy when there is one, else the file.
std::shared_ptr<const std::vector<ChemicalRecord>> load_chemicals(Work& w) {
  if (w.s.data_set) return w.s.data_set->chemicals.get();
  return std::make_shared<const std::vector<ChemicalRecord>>(read_chemical_file(w.s.settings.file("CH.DAT")));
}

bool whole(float n) { return n == std::floor(n); }

// A number typed during the listing or at its end names a chemical read so
// far; one with a fraction names none.
bool names_listed(float n, float last) { return n > 0 && n <= last && whole(n); }
std::string listed_words(float last) {
  return "A WHOLE " + Range::from_to(1, last).words().substr(2) + " (A CHEMICAL LISTED SO FAR)";
}

// The release types the menu shows, by code.
const Menu& release_types() {
  static const Menu m{
      {{1, "CONTINUOUS RELEASE"}, {2, "INSTANTANEOUS RELEASE"}, {3, "CONTINUOUS BUOYANT PLUME(STACK)"}}};
  return m;
}

// Rows asked or written again at a fixed place are blanked first, so that
// nothing of the earlier text stays beside the new one.
void blank_row(Work& w, int row) {
  w.con.locate(row, 1);
  w.con.text(std::string(79, ' '));
}

}  // namespace

// Stage step 3.
Step release_type(Work& w) {
  for (;;) {
    w.con.clear();
    w.con.line("");
    menu_line(w, " 1  ", "-----CONTINUOUS RELEASE");
    menu_line(w, " 2  ", "-----INSTANTANEOUS RELEASE");
    menu_line(w, " 3  ", "-----CONTINUOUS BUOYANT PLUME(STACK)");
    w.con.locate(7, 4);
    w.s.text_color();
    w.con.text("(If unknown, enter <2>)");
    w.con.locate(6, 1);
    const float type = ask_number(w, Q::release_type, release_types().words());
    if (type == kBackUp) {
      w.con.clear();
      return Step::ReadClock;
    }
    // A type with a fraction names no kind of release: the later stages
    // compare the type exactly.
    if (!release_types().holds(type)) {
      w.con.refuse();
      continue;
    }
    w.r.release_type = type;
    // A stack is asked no chemical: the name an earlier case chose must not
    // head this case's plot.
    if (type == 3) w.r.chemical_name.clear();
    report_two_blank_line(w);
    if (type == 1) w.s.report_line("CONTINUOUS RELEASE");
    if (type == 2) w.s.report_line("INSTANTANEOUS RELEASE");
    if (type == 3) w.s.report_line("CONTINUOUS BUOYANT PLUME");
    w.con.clear();
    return w.stack() ? Step::SunPosition : Step::ChemicalListing;
  }
}

// Chemical listing, 1 to 3: pages of 38, the number typed at a page checked
// against the chemicals read so far.
Step chemical_listing(Work& w) {
  w.s.text_color();
  w.con.clear();
  w.page_count = 0;
  w.r.chemical_number = 0;
  w.listed_chemicals = load_chemicals(w);
  const std::vector<ChemicalRecord>& chemicals = *w.listed_chemicals;
  for (const ChemicalRecord& c : chemicals) {
    w.listed_chemical_number = c.chemical_number;
    ++w.page_count;
    w.s.text_color();
    if (w.page_count >= 20) w.con.locate(w.page_count - 19, 40);
    w.con.number(c.chemical_number).line(c.chemical_name);
    if (w.page_count < kPageSize) continue;
    w.con.locate(23, 1);
    const std::string more = listed_words(w.listed_chemical_number) + ", OR ENTER FOR THE NEXT PAGE";
    float n = ask_number(w, Q::chemical_more, more);
    for (;;) {
      if (n == kBackUp) return Step::ReleaseType;
      if (n == 0) {
        w.con.clear();
        w.page_count = 0;
        break;
      }
      if (names_listed(n, w.listed_chemical_number)) {
        w.r.chemical_count = w.listed_chemical_number;
        w.r.chemical_number = n;
        return Step::ChemicalDecision;
      }
      // Under the listing's last row, from row 20: printed on from the
      // prompt of row 23 they scrolled the first chemicals off the screen.
      for (int row = 20; row <= Console::kRows; ++row) blank_row(w, row);
      w.con.locate(20, 1);
      w.con.refuse();
      warn(w, "CHEMICAL NO. IS OUT OF RANGE--PLEASE ENTER ANOTHER NUMBER, OR");
      w.con.tab(31);
      n = w.con.ask_number(Q::chemical_more, more, 1);
    }
  }
  return Step::ChemicalMenu;
}

// 4 and 5: the end-of-list menu.
Step chemical_menu(Work& w) {
  w.con.line("");
  w.s.prompt_color();
  w.con.locate(20, 1);
  w.con.line("ENTER CHEMICAL NO.-----------------------------|");
  w.con.line("TO REPEAT LIST, PRESS <R>----------------------|");
  w.con.line("");
  w.con.line("TO ENTER CHEMICAL NOT ON LIST, PRESS <ENTER>---|");
  const std::string answer = ask_text(w, Q::chemical,
                                      listed_words(w.listed_chemical_number) +
                                          ", R (THE LIST AGAIN) OR THE EMPTY ANSWER \"\" (A CHEMICAL NOT ON THE LIST)");
  if (answer == "R" || answer == "r") return Step::ChemicalListing;
  const std::optional<float> n = number_answer(answer);
  if (!n) {
    // Not a number (nor R): refused, and the menu comes again on a blanked
    // answer row.
    w.con.redo_from_start();
    blank_row(w, 23);
    return Step::ChemicalMenu;
  }
  w.r.chemical_count = w.listed_chemical_number;
  w.r.chemical_number = *n;
  return Step::ChemicalDecision;
}

// 6.  A weather change enters here with the chemical of the case.
Step chemical_decision(Work& w) {
  w.con.clear();
  const float n = w.r.chemical_number;
  if (names_listed(n, w.r.chemical_count)) return Step::ChosenChemical;
  if (n == kBackUp) return Step::ReleaseType;
  if (n != 0) {
    w.con.refused();
    warn(w, "CHEMICAL NO. INCORRECT - TRY AGAIN");
    return Step::ChemicalMenu;
  }
  return Step::UnlistedName;
}

// 7 and 8: the record at the chosen position.
Step chosen_chemical(Work& w) {
  CaseRecord& r = w.r;
  if (!w.listed_chemicals) w.listed_chemicals = load_chemicals(w);
  const std::vector<ChemicalRecord>& chemicals = *w.listed_chemicals;
  const auto position = static_cast<std::size_t>(r.chemical_number);
  if (position > chemicals.size())
    throw DataFileError("CH.DAT: chemical " + std::to_string(position) + " is no longer in the file");
  const ChemicalRecord& c = chemicals[position - 1];
  r.chemical_name = c.chemical_name;
  r.twa_ppm = c.twa_ppm;
  r.twa_mg_m3 = c.twa_mg_m3;
  r.stel_ppm = c.stel_ppm;
  r.stel_mg_m3 = c.stel_mg_m3;

  w.con.clear();
  w.con.line("");
  show_line(w, "CHEMICAL = " + r.chemical_name);
  report_two_blank_line(w);
  w.s.report_line(r.chemical_name);
  if (!w.weather_change()) {
    const ExposureLimitLines limits =
        exposure_limit_lines(r.twa_ppm, r.twa_mg_m3, r.stel_ppm, r.stel_mg_m3, r.output_route);
    for (const std::string& l : limits.screen) show_line(w, l);
    for (const std::string& l : limits.report) w.s.report_line(l);
  }

  r.molecular_weight = c.molecular_weight;
  r.boiling_point_k = c.boiling_point_k;
  r.critical_temp_k = c.critical_temp_k;
  r.molecular_diameter = c.molecular_diameter;
  r.molecular_interaction_energy = c.molecular_interaction_energy;
  // A listed chemical's molecular weight is known unless the file says 0;
  // a flag left by an earlier choice in this pass must not stand.
  r.mw_unknown = c.molecular_weight > 0 ? 0.0f : 1.0f;
  ChemicalConstants& k = w.constants;
  k.molecular_weight = c.molecular_weight;
  k.critical_temp_k = c.critical_temp_k;
  k.critical_pressure_atm = c.critical_pressure_atm;
  k.critical_volume = c.critical_volume;
  k.vp_constant_a = c.vp_constant_a;
  k.vp_constant_b = c.vp_constant_b;
  k.vp_constant_c = c.vp_constant_c;
  k.density_constant_a = c.density_constant_a;
  k.density_constant_b = c.density_constant_b;
  return Step::SunPosition;
}

// Chemical not on the list, 1 to 4.
Step unlisted_name(Work& w) {
  CaseRecord& r = w.r;
  w.s.prompt_color();
  w.con.text("INPUT CHEMICAL NAME: ");
  w.s.text_color();
  const std::string name = w.con.ask_text(Q::chemical_name);
  if (is_backup(name)) return Step::ReleaseType;
  r.chemical_name = name.empty() ? "UNKNOWN" : name;
  r.mw_unknown = 0;
  r.vapor_pressure_atm = 0;
  r.critical_temp_k = 0;
  r.boiling_point_k = 999;
  // Nothing of an earlier chemical stays: its limits, molecular weight and
  // the constants that choose the evaporation model and size the liquid.
  r.molecular_weight = 0;
  r.molecular_diameter = 0;
  r.molecular_interaction_energy = 0;
  r.liquid_density = 1;
  r.twa_ppm = 0;
  r.twa_mg_m3 = 0;
  r.stel_ppm = 0;
  r.stel_mg_m3 = 0;
  w.constants = ChemicalConstants{};
  w.typed_vapor_pressure_mm_hg = 0;
  if (r.chemical_name == "UNKNOWN") {
    w.s.report_line("CHEMICAL IS UNKNOWN");
    r.mw_unknown = 1;
    w.con.clear();
    show_line(w, "IF LIQUID, MODEL WILL ASSUME EVAP. RATE = SPILL RATE (WORST CASE)");
    return Step::SunPosition;
  }
  w.s.text_color();
  w.con.locate(4, 1);
  w.con.line("  If no, concentrations will be in mg/m3, and if liquid,");
  w.con.line("  model will assume evap. rate = spill rate (worst case)");
  return Step::KnowMolecularWeight;
}

// 5.
Step know_molecular_weight(Work& w) {
  for (;;) {
    blank_row(w, 3);  // an earlier answer there would stay beside the prompt
    w.con.locate(3, 1);
    const std::string answer = ask_text(w, Q::chemical_mw_known);
    if (is_yes(answer)) return Step::MolecularWeight;
    if (is_no(answer)) {
      w.r.mw_unknown = 1;
      w.r.molecular_weight = 0;
      w.con.clear();
      return Step::ChemicalSummary;
    }
    if (is_backup(answer)) {
      w.con.clear();
      return Step::UnlistedName;
    }
    w.con.refuse();
  }
}

// 6.  A molecular weight of 0 or below would divide by zero in the ppm
// factor: it is refused with a beep.
Step molecular_weight(Work& w) {
  for (;;) {
    blank_row(w, 7);
    w.con.locate(7, 1);
    const Range weights = Range::above(0);
    const float mw = ask_number(w, Q::chemical_molecular_weight, weights.words());
    if (mw == kBackUp) return Step::KnowMolecularWeight;
    if (weights.holds(mw)) {
      w.r.molecular_weight = mw;
      w.r.mw_unknown = 0;
      return Step::LiquidOrVapor;
    }
    w.con.refuse();
  }
}

// 7.
Step liquid_or_vapor(Work& w) {
  for (;;) {
    const std::string answer = ask_text(w, Q::chemical_phase);
    if (answer == "V" || answer == "v") {
      w.r.boiling_point_k = 0;  // a gas at any temperature
      w.typed_vapor_pressure_mm_hg = 0;
      w.con.clear();
      return Step::ChemicalSummary;
    }
    if (answer == "L" || answer == "l") {
      w.r.boiling_point_k = 999;  // a liquid at any temperature
      return Step::KnowVaporPressure;
    }
    if (is_backup(answer)) return Step::MolecularWeight;
    w.con.refuse();
  }
}

// 8.  A negative vapour pressure is refused with a beep.
Step know_vapor_pressure(Work& w) {
  for (;;) {
    const std::string answer = ask_text(w, Q::chemical_vp_known);
    if (is_yes(answer)) {
      for (;;) {
        const Range pressures = Range::at_least(0);
        const float mm_hg = ask_number(w, Q::chemical_vapor_pressure, pressures.words("mm Hg."));
        if (mm_hg == kBackUp) break;
        if (!pressures.holds(mm_hg)) {
          w.con.refuse();
          continue;
        }
        w.typed_vapor_pressure_mm_hg = mm_hg;
        w.con.clear();
        return Step::ChemicalSummary;
      }
      continue;  // 999: the question again
    }
    if (is_no(answer)) {
      w.typed_vapor_pressure_mm_hg = 0;
      w.con.clear();
      w.con.line("");
      show_line(w, "MODEL ASSUMES EVAPORATION RATE = SPILL RATE (WORST CASE)");
      return Step::ChemicalSummary;
    }
    if (is_backup(answer)) return Step::LiquidOrVapor;
    w.con.refuse();
  }
}

// 9 and 10.
Step chemical_summary(Work& w) {
  CaseRecord& r = w.r;
  const float vp = w.typed_vapor_pressure_mm_hg;
  const std::string mw_line = Line("MOLECULAR WEIGHT = ").number(r.molecular_weight).str();
  const std::string vp_line = Line("VAPOR PRESSURE = ").number(vp).text("mm Hg.").str();
  w.con.line("");
  show_line(w, "CHEMICAL IS " + r.chemical_name);
  if (r.mw_unknown == 1) {
    show_line(w, "MOLECULAR WEIGHT IS UNKNOWN");
  } else {
    show_line(w, mw_line);
    if (vp > 0) show_line(w, vp_line);
  }
  w.con.line("");
  for (;;) {
    const std::string answer = ask_text(w, Q::chemical_confirm);
    if (answer.empty() || is_yes(answer)) break;
    if (is_no(answer) || is_backup(answer)) {
      w.con.clear();
      return Step::UnlistedName;
    }
    w.con.refuse();
    w.con.line("");
  }
  w.s.report_line("CHEMICAL = " + r.chemical_name);
  if (r.mw_unknown == 0) w.s.report_line(mw_line);
  if (vp > 0) w.s.report_line(vp_line);
  r.vapor_pressure_atm = vp / 760;
  w.con.clear();
  return Step::SunPosition;
}

}  // namespace korva::casein
