#include "dialogues/source/sourceq.h"

#include <array>
#include <cmath>
#include <string>

#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"
#include "dialogues/source/release_amounts.h"
#include "dialogues/source/sourceq_steps.h"
#include "dialogues/source/worst_case_corridor.h"

namespace korva {

namespace sourceq {
namespace {

constexpr std::array<const char*, 5> kSpecialChemicals = {
    "NITROGEN TETROXIDE", "HYDRAZINE", "MONOMETHYLHYDRAZINE(MMH)", "DIMETHYLHYDRAZINE(UDMH)", "AEROZINE-50",
};

constexpr std::array<const char*, 4> kRateUnits = {"LB/MIN", "GAL/MIN", "KG/MIN", "M3/MIN"};
constexpr std::array<const char*, 4> kRateMenu = {" - LBS/MIN", " - GAL/MIN", " - KG/MIN", " - M3/MIN"};
constexpr std::array<const char*, 4> kAmountUnits = {"LBS", "GAL", "KG", "M3"};

int special_chemical_of(const std::string& name) {
  for (std::size_t i = 0; i < kSpecialChemicals.size(); ++i) {
    if (name == kSpecialChemicals[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The liquid menu unit chosen, 1 to 4.
int liquid_unit(const CaseRecord& r) {
  const int u = menu_choice(r.rate_units);
  return u >= 1 && u <= 4 ? u : 1;
}

bool gas_in_kilograms(const CaseRecord& r) { return r.rate_units == 3.0f; }

// A rate or amount: the range the step checks, and the mass every figure
// derived from it can hold.
std::string mass_words(const Range& r, std::string_view unit) {
  return r.words(unit) + ", AT MOST " + number_words(kLargestGrams) + " G IN ALL";
}

// The menu of the four liquid units, codes 1 to 4, named as the menu shows
// them (without their leading dash).
Menu liquid_menu(const std::array<const char*, 4>& items) {
  Menu m;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string_view item = items[i];
    while (!item.empty() && (item.front() == ' ' || item.front() == '-')) item.remove_prefix(1);
    m.codes.emplace_back(static_cast<int>(i + 1), std::string(item));
  }
  return m;
}

// Step 1.
Step entry(Work& w) {
  w.air_molecular_weight = 28.966f;
  if (w.r.liquid_density == 0) w.r.liquid_density = 1;
  w.con.clear();
  return w.r.change_mode > 0 ? Step::GasOrLiquid : Step::SourceKnown;
}

// Step 2.
Step source_known(Work& w) {
  w.s.prompt_color();
  w.con.locate(2, 1);
  w.con.text("IS INFORMATION ON SOURCE STRENGTH AVAILABLE (Y/N)? <Y>");
  w.s.text_color();
  w.con.locate(5, 10);
  w.con.line("CAUTION-- Enter 'N' only if you have absolutely no");
  w.con.tab(20).text("idea on source strength or amount spilled.");
  w.con.end_line();
  w.con.line("");
  w.con.tab(18).text("- Entering 'N' may result in a conservative");
  w.con.end_line();
  w.con.tab(20).text("hazard distance, especially for liquid spills.");
  w.con.end_line();
  for (;;) {
    w.con.locate(2, 56);
    const std::string answer = ask_text(w, Q::source_known);
    w.con.clear();
    if (is_no(answer)) return Step::WorstCase;
    if (is_yes(answer) || answer.empty()) {
      w.con.clear();
      return Step::GasOrLiquid;
    }
    w.con.refuse();
  }
}

// Worst-case corridor, then the menu of step 12.
Step worst_case(Work& w) {
  const Corridor c = worst_case_corridor(
      {w.r.wind_speed, w.r.wind_direction, w.r.sd_available, w.r.sigma_theta, w.r.horizontal_stability});
  const CorridorText text = corridor_text(c, w.r.station_units == 2.0f);
  w.s.text_color();
  for (const std::string& l : text.screen) w.con.line(l);
  for (const std::string& l : w.r.output_route == 1 ? text.printer : text.report_file) w.s.report_line(l);
  results::WorstCaseFigures& figures =
      w.s.results.add_computation(w.r, results::kWorstCaseComputation).worst_case.emplace();
  figures.length_m = c.length;
  figures.length_shown = corridor_length_shown(c.length, w.r.station_units == 2.0f);
  figures.bearing_deg = c.direction;
  figures.width_deg = c.width;
  figures.half_width_shown_deg = c.width == kCircle ? 180.0f : whole_part(c.width * 0.5f);
  return Step::WorstCaseMenu;
}

// Step 12.
Step worst_case_menu(Work& w) {
  w.s.prompt_color();
  w.con.line("");
  for (;;) {
    w.s.prompt_color();
    w.con.locate(20, 1);
    w.con.line("TO ENTER NEW SOURCE STRENGTH DATA-------------PRESS <ENTER>");
    w.con.line("TO ENTER NEW CHEMICAL, TIME, AND/OR MET DATA--PRESS <M>");
    w.con.line("TO QUIT---------------------------------------PRESS <Q>");
    const std::string answer = ask_text(w, Q::source_worst_case_menu);
    if (answer == "Q" || answer == "q") return Step::End;
    if (answer == "M" || answer == "m") return Step::ToCasein;
    if (answer.empty()) {
      w.con.clear();
      return Step::GasOrLiquid;
    }
    w.con.refuse();
    // The menu is shown again over itself: blank the refused answer first.
    w.con.locate(23, 1);
    w.con.text(std::string(79, ' '));
  }
}

// Step 3.
Step gas_or_liquid(Work& w) {
  CaseRecord& r = w.r;
  w.liquid = r.air_temp_k < r.boiling_point_k;
  if (w.liquid) {
    if (r.vapor_pressure_atm != 0) show_and_report(w, "THIS IS A LIQUID RELEASE");
    w.special_chemical = special_chemical_of(r.chemical_name);
    if (w.special_chemical > 0) {
      w.evaporation_model = 3;
    } else if (r.molecular_interaction_energy == 0 || r.molecular_diameter == 0) {
      w.evaporation_model = 1;
    } else {
      w.evaporation_model = 2;
    }
    r.release_height = 0;
    return w.instantaneous() ? Step::LiquidSpilled : Step::LiquidSpill;
  }
  if (r.chemical_number != 0) show_and_report(w, "THIS IS A GAS RELEASE");
  return Step::LeakHeight;
}

// Step 4.
Step leak_height(Work& w) {
  const bool feet = w.english();
  for (;;) {
    const Range heights = Range::at_least(0);
    const float h = ask_number(w, Q::source_leak_height, heights.words(feet ? "FT" : "M"), feet ? 0 : 1);
    w.r.release_height = h;
    if (h == kBackUp) return Step::Entry;
    if (!heights.holds(h)) {
      w.s.warning_color();
      w.con.line("NEGATIVE HEIGHTS NOT ACCEPTABLE");
      w.con.refuse();
      continue;
    }
    if (h == 0) {
      w.s.report_line("SPILL IS AT GROUND LEVEL");
    } else {
      w.s.report_line(Line("HEIGHT OF LEAK ABOVE GROUND IS").number(h).text(feet ? "FT" : "M"));
      if (feet) w.r.release_height = units::feet_to_metres(h);
    }
    return w.instantaneous() ? Step::GasAmountUnits : Step::GasRateUnits;
  }
}

// Something to evaporate from: a vapour pressure, or one of the special
// chemicals with their own data.
bool pool_evaporates(const Work& w) { return w.r.vapor_pressure_atm != 0 || w.special_chemical != 0; }

// Step 5, item 1.  On a weather change a liquid with nothing to evaporate
// keeps the spill itself as the source, as its first pass did; a pool model
// could only give it a rate of 0.
Step liquid_spill(Work& w) {
  if (w.r.change_mode != 1) return Step::LiquidRateUnits;
  return pool_evaporates(w) ? Step::SpillArea : Step::ContinuousHandOver;
}

// The four liquid units (items shown after `lead`) of the spill amount or of
// the spill rate, asked until one is chosen: `chosen` with the unit in
// rate_units, or the entry on a back-up.
Step liquid_units(Work& w, const std::array<const char*, 4>& items, const char* lead, bool amount, Step chosen) {
  for (;;) {
    w.con.line("");
    for (std::size_t i = 0; i < items.size(); ++i)
      menu_line(w, "   " + std::to_string(i + 1), std::string(lead) + items[i]);
    w.con.line("");
    const Menu units = liquid_menu(items);
    const float choice = ask_number(w, amount ? Q::source_amount_units : Q::source_rate_units,
                                    units.words() + " (ROUNDED TO THE NEAREST CODE)");
    w.r.rate_units = choice;
    if (choice == kBackUp) return Step::Entry;
    w.con.clear();
    const int unit = menu_choice(choice);
    if (units.holds(static_cast<float>(unit))) {
      w.r.rate_units = static_cast<float>(unit);
      return chosen;
    }
    w.con.refuse();
  }
}

// Step 5, items 2 and 3.
Step liquid_rate_units(Work& w) { return liquid_units(w, kRateMenu, "", false, Step::LiquidRate); }

// Step 5, items 4 and 5.
Step liquid_rate(Work& w) {
  const int unit = liquid_unit(w.r);
  for (;;) {
    const Range rates = Range::above(0);
    const float rate = ask_number(w, Q::source_rate, mass_words(rates, kRateUnits[unit - 1]), 0, kRateUnits[unit - 1]);
    w.r.spill_rate = rate;
    if (rate == kBackUp) {
      w.con.clear();
      return Step::GasOrLiquid;
    }
    const float grams = liquid_rate_to_grams(rate, unit, w.r.liquid_density);
    if (!rates.holds(rate) || !acceptable_grams(grams)) {
      w.con.refuse();
      continue;
    }
    w.s.report_line(Line("SPILL RATE IS").number(rate).text(kRateUnits[unit - 1]));
    w.r.spill_rate = grams;
    return Step::StillLeaking;
  }
}

// Step 6, items 1 to 3.
Step gas_rate_units(Work& w) {
  for (;;) {
    w.con.clear();
    w.con.line("");
    const Menu units{{{1, "LB/MIN"}, {2, "KG/MIN"}}};
    for (const auto& [code, unit] : units.codes) menu_line(w, "   " + std::to_string(code) + " ", "- " + unit);
    w.con.line("");
    // A fraction between the codes is taken: only exactly 2 means kilograms.
    const Range codes = Range::from_to(1, 2);
    const float choice = ask_number(w, Q::source_rate_units, codes.words() + ": " + units.words(), 1);
    w.r.rate_units = choice;
    if (choice == kBackUp) return Step::Entry;
    if (!codes.holds(choice)) {
      w.con.refuse();
      continue;
    }
    w.con.clear();
    // Only exactly 2 means kilograms; kilograms are kept as 3.
    w.r.rate_units = choice == 2 ? 3.0f : 1.0f;
    return Step::GasRate;
  }
}

// Step 6, items 4 and 5.
Step gas_rate(Work& w) {
  const bool kg = gas_in_kilograms(w.r);
  for (;;) {
    const Range rates = Range::above(0);
    const float rate = ask_number(w, Q::source_rate, mass_words(rates, kg ? "KG/MIN" : "LB/MIN"), kg ? 1 : 2);
    w.r.spill_rate = rate;
    if (rate == kBackUp) return Step::GasRateUnits;
    const float grams = gas_rate_to_grams(rate, kg);
    if (!rates.holds(rate) || !acceptable_grams(grams)) {
      w.con.refuse();
      continue;
    }
    w.s.report_line(Line("EMISSION RATE IS").number(rate).text(kg ? "KG/MIN" : "LB/MIN"));
    w.r.spill_rate = grams;
    return Step::StillLeaking;
  }
}

// Step 7, items 1 to 4.
Step still_leaking(Work& w) {
  for (;;) {
    const std::string answer = ask_text(w, Q::source_still_leaking);
    if (is_yes(answer) || answer.empty()) {
      w.r.release_duration = kStillLeaking;
      w.s.report_line("CHEMICAL IS STILL LEAKING");
      return Step::ContinuousHandOver;
    }
    if (is_backup(answer)) return w.liquid ? Step::LiquidRate : Step::GasRateUnits;
    if (is_no(answer)) return Step::SpillDuration;
    w.con.refuse();
  }
}

// Step 7, items 5 and 6.
Step spill_duration(Work& w) {
  CaseRecord& r = w.r;
  for (;;) {
    const Range durations = Range::above(0);
    const float minutes = ask_number(w, Q::source_duration, mass_words(durations, "MIN"));
    r.release_duration = minutes;
    if (minutes == kBackUp) return Step::StillLeaking;
    const float total = minutes * r.spill_rate;
    if (!durations.holds(minutes) || !acceptable_grams(total)) {
      w.con.refuse();
      continue;
    }
    w.s.report_line(Line("ELAPSED TIME OF SPILL IS").number(elapsed_minutes_shown(minutes)).text("MIN"));
    r.total_release_mass = total;
    const bool pounds = r.rate_units == 1 || r.rate_units == 2;
    show_and_report(
        w, Line("TOTAL AMOUNT SPILLED IS").number(total_amount_shown(total, pounds)).text(pounds ? "LBS" : "KG").str());
    return Step::ContinuousHandOver;
  }
}

// Step 8.
Step continuous_hand_over(Work& w) {
  CaseRecord& r = w.r;
  r.emission_rate = r.spill_rate;
  if ((r.vapor_pressure_atm == 0 && w.special_chemical == 0) || !w.liquid) {
    r.source_diameter = 1;
    // No pool in this case: an area an earlier case left must not be kept
    // as this one's on a weather change.
    r.spill_area = 0;
    return Step::ToDispout;
  }
  return Step::SpillArea;
}

// Step 9, items 1 and 2.
Step gas_amount_units(Work& w) {
  for (;;) {
    w.con.clear();
    w.con.line("");
    const Menu units{{{1, "LBS"}, {2, "KG"}}};
    for (const auto& [code, unit] : units.codes) menu_line(w, "   " + std::to_string(code), " - " + unit);
    w.con.line("");
    const float choice = ask_number(w, Q::source_amount_units, units.words());
    w.r.rate_units = choice;
    w.con.clear();
    if (choice == kBackUp) return Step::LeakHeight;
    if (choice == 1) return Step::GasAmount;
    if (choice == 2) {
      w.r.rate_units = 3;
      return Step::GasAmount;
    }
    w.con.refuse();
  }
}

// Step 9, items 3 and 4.
Step gas_amount(Work& w) {
  const bool kg = gas_in_kilograms(w.r);
  for (;;) {
    const Range amounts = Range::at_least(0);
    const float amount = ask_number(w, Q::source_amount, mass_words(amounts, kg ? "KG" : "LBS"), kg ? 0 : 1);
    w.r.total_release_mass = amount;
    if (amount == kBackUp) return Step::GasAmountUnits;
    // A negative amount has no puff size; it is refused like the other amounts.
    const float grams = gas_amount_to_grams(amount, kg);
    if (!amounts.holds(amount) || !acceptable_grams(grams)) {
      w.con.refuse();
      continue;
    }
    w.s.report_line(Line("TOTAL AMOUNT RELEASED IS").number(whole_part(amount)).text(kg ? "KG" : "LBS"));
    w.r.total_release_mass = grams;
    return Step::Puff;
  }
}

// Step 10, item 1, with the same rule: no vapour pressure keeps the puff.
Step liquid_spilled(Work& w) {
  if (w.r.change_mode != 1) return Step::LiquidAmountUnits;
  return pool_evaporates(w) ? Step::SpillArea : Step::Puff;
}

// Step 10, item 2.
Step liquid_amount_units(Work& w) { return liquid_units(w, kAmountUnits, " - ", true, Step::LiquidAmount); }

// Step 10, items 3 to 5.
Step liquid_amount(Work& w) {
  CaseRecord& r = w.r;
  const int unit = liquid_unit(r);
  for (;;) {
    const Range amounts = Range::above(0);
    const float amount =
        ask_number(w, Q::source_amount, mass_words(amounts, kAmountUnits[unit - 1]), 2, kAmountUnits[unit - 1]);
    r.total_release_mass = amount;
    if (amount == kBackUp) return Step::LiquidAmountUnits;
    const float grams = liquid_to_grams(amount, unit, r.liquid_density);
    if (!amounts.holds(amount) || !acceptable_grams(grams)) {
      w.con.refuse();
      continue;
    }
    w.s.report_line(Line("TOTAL AMOUNT SPILLED IS").number(whole_part(amount)).text(kAmountUnits[unit - 1]));
    r.total_release_mass = grams;
    // A spill of this amount is not still leaking, whatever time an earlier
    // pass left (an evaporation time cut to 10000 would read as a leak and
    // replace the amount with ten minutes of a spill rate).
    r.release_duration = 0;
    if (r.vapor_pressure_atm == 0 && w.special_chemical == 0) return Step::Puff;
    return Step::SpillArea;
  }
}

// Step 11.
Step puff(Work& w) {
  CaseRecord& r = w.r;
  r.source_diameter = puff_diameter(r.total_release_mass, r.vapor_density, r.pi);
  r.spill_area = 0;  // no pool, as at the continuous hand-over
  r.release_duration = kInstantaneous;
  r.spill_rate = r.total_release_mass / kInstantaneous;
  r.emission_rate = r.spill_rate;
  return Step::ToDispout;
}

// The source strength the dispersion stage is handed.
void note_source(Work& w) {
  results::SourceFigures& figures = w.s.results.source.emplace();
  figures.emission_rate_g_min = w.r.emission_rate;
  figures.release_duration_min = w.r.release_duration;
  figures.total_release_mass_g = w.r.total_release_mass;
  figures.release_height_m = w.r.release_height;
  if (w.pool) figures.evaporation_rate_g_min = w.evaporation_rate;
}

}  // namespace
}  // namespace sourceq

StageId run_sourceq(Session& session) {
  using sourceq::Step;
  sourceq::Work w(session);
  for (Step step = Step::Entry;;) {
    switch (step) {
      case Step::Entry: step = sourceq::entry(w); break;
      case Step::SourceKnown: step = sourceq::source_known(w); break;
      case Step::WorstCase: step = sourceq::worst_case(w); break;
      case Step::WorstCaseMenu: step = sourceq::worst_case_menu(w); break;
      case Step::GasOrLiquid: step = sourceq::gas_or_liquid(w); break;
      case Step::LeakHeight: step = sourceq::leak_height(w); break;
      case Step::LiquidSpill: step = sourceq::liquid_spill(w); break;
      case Step::LiquidRateUnits: step = sourceq::liquid_rate_units(w); break;
      case Step::LiquidRate: step = sourceq::liquid_rate(w); break;
      case Step::GasRateUnits: step = sourceq::gas_rate_units(w); break;
      case Step::GasRate: step = sourceq::gas_rate(w); break;
      case Step::StillLeaking: step = sourceq::still_leaking(w); break;
      case Step::SpillDuration: step = sourceq::spill_duration(w); break;
      case Step::ContinuousHandOver: step = sourceq::continuous_hand_over(w); break;
      case Step::GasAmountUnits: step = sourceq::gas_amount_units(w); break;
      case Step::GasAmount: step = sourceq::gas_amount(w); break;
      case Step::LiquidSpilled: step = sourceq::liquid_spilled(w); break;
      case Step::LiquidAmountUnits: step = sourceq::liquid_amount_units(w); break;
      case Step::LiquidAmount: step = sourceq::liquid_amount(w); break;
      case Step::Puff: step = sourceq::puff(w); break;
      case Step::SpillArea: step = sourceq::spill_area(w); break;
      case Step::SpillAreaAsk: step = sourceq::spill_area_ask(w); break;
      case Step::EvaporationRate: step = sourceq::evaporation_rate(w); break;
      case Step::PoolTemperatureKnown: step = sourceq::pool_temperature_known(w); break;
      case Step::PoolTemperature: step = sourceq::pool_temperature(w); break;
      case Step::EnergyBalance: step = sourceq::energy_balance(w); break;
      case Step::Result: step = sourceq::result(w); break;
      case Step::ToDispout: sourceq::note_source(w); return StageId::Dispout;
      case Step::ToCasein: return StageId::Casein;
      case Step::End: return StageId::End;
    }
  }
}

}  // namespace korva
