// Pool evaporation steps of the source stage: the spill area, the three
// evaporation models and the result handed to the dispersion stage.
#include <cmath>
#include <string>

#include "model/files/data_set.h"
#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"
#include "model/files/evap_file.h"
#include "model/physics/evaporation.h"
#include "model/physics/pool_energy_balance.h"
#include "dialogues/source/sourceq_steps.h"

namespace korva::sourceq {

namespace {

bool english_pool(const Work& w) { return w.r.station_units != 1.0f; }

// The EVAP.DAT record of a special chemical: from the batch's shared data
// when there is one, else read from the file.
EvapRecord evap_record_of(const Session& s, int number) {
  if (s.data_set) return s.data_set->evap.record(number);
  return read_evap_record_number(s.settings.file("EVAP.DAT"), number);
}

}  // namespace

// Step E1, item 1.
Step spill_area(Work& w) {
  if (w.r.change_mode == 1 && w.r.spill_area != 0) return Step::EvaporationRate;
  w.con.line("");
  return Step::SpillAreaAsk;
}

// Step E1, items 2 to 8.
Step spill_area_ask(Work& w) {
  CaseRecord& r = w.r;
  for (;;) {
    // Ten minutes of a leak that goes on.  A spill of type 2 always keeps
    // its amount: its duration may read 10000 after an evaporation time was
    // cut, and it has no spill rate of its own.
    if (!w.instantaneous() && r.release_duration == kStillLeaking) r.total_release_mass = r.spill_rate * 10.0f;
    const bool feet = english_pool(w);
    float default_area = 0;
    float area = 0;
    // A typed pool under 1 sq m (1 sq ft) is reported as 0 and holds the
    // spill at no believable depth: 1E-30 sq m evaporated nothing in
    // 5E+26 minutes.  It is refused like an area of 0 or less.
    const Range typed_areas = Range::at_least(1);
    const std::string areas = typed_areas.words(feet ? "SQ FT" : "SQ M") + ", OR ENTER FOR THE DEFAULT AREA";
    w.s.text_color();
    if (feet) {
      default_area = default_area_square_feet(r.total_release_mass, r.liquid_density);
      w.con.line(Line("DEFAULT SPILL AREA IS").number(whole_part(default_area)).text("SQ FT").str());
      area = ask_number(w, Q::source_spill_area, areas, 0);
    } else {
      default_area = default_area_square_metres(r.total_release_mass, r.liquid_density);
      w.con.line(Line("DEFAULT SPILL AREA IS").number(whole_part(default_area)).text("SQ M").str());
      area = ask_number(w, Q::source_spill_area, areas, 1);
    }
    if (area == kBackUp) return w.instantaneous() ? Step::LiquidAmountUnits : Step::StillLeaking;
    const bool typed = area != 0;
    if (typed && !typed_areas.holds(area)) {
      w.con.refuse();
      continue;
    }
    if (!typed) area = default_area;
    if (feet) area = units::square_feet_to_square_metres(area);
    if (!(area > 0) || !std::isfinite(area)) {
      w.con.refuse();
      continue;
    }
    r.spill_area = area;
    r.source_diameter = std::sqrt(area);
    if (feet) {
      const float square_foot = units::kMetresPerFoot * units::kMetresPerFoot;
      w.s.report_line(Line("AREA OF SPILL IS").number(whole_part(area / square_foot)).text("SQ FT"));
    } else {
      w.s.report_line(Line("AREA OF SPILL IS").number(whole_part(area)).text("SQ M"));
    }
    return Step::EvaporationRate;
  }
}

// Step E2.
Step evaporation_rate(Work& w) {
  CaseRecord& r = w.r;
  switch (w.evaporation_model) {
    case 1: return Step::PoolTemperatureKnown;
    case 2: {
      FlatPlateInput in;
      in.air_temp_k = r.air_temp_k;
      in.pressure_mb = r.pressure_mb;
      in.molecular_weight = r.molecular_weight;
      in.molecular_interaction_energy = r.molecular_interaction_energy;
      in.molecular_diameter = r.molecular_diameter;
      in.air_kinematic_viscosity = r.air_kinematic_viscosity;
      in.wind_speed_10m = r.wind_speed_10m;
      in.area_m2 = r.spill_area;
      in.source_diameter = r.source_diameter;
      in.vapor_density = r.vapor_density;
      const FlatPlateResult out = flat_plate_evaporation(in);
      // Working values only; a figure bad chemical data leaves undefined is kept out.
      r.pool_reynolds_number = std::isfinite(out.reynolds_number) ? out.reynolds_number : 0.0f;
      r.mass_transfer_coefficient = std::isfinite(out.mass_transfer_coefficient) ? out.mass_transfer_coefficient : 0.0f;
      w.evaporation_rate = out.evaporation_rate;
      return Step::Result;
    }
    default: return Step::EnergyBalance;
  }
}

namespace {

// Model 1, items 5 to 8: the temperature to the report, then the rate.
Step empirical_rate(Work& w) {
  CaseRecord& r = w.r;
  if (english_pool(w)) {
    w.s.report_line(Line("POOL TEMPERATURE IS ")
                        .number(units::fahrenheit_shown(w.pool_temperature_c, w.pool_temperature_typed))
                        .text("F"));
  } else {
    w.s.report_line(Line("POOL TEMPERATURE IS ").number(w.pool_temperature_c).text("C"));
  }
  w.evaporation_rate = empirical_evaporation_rate(r.wind_speed_10m, r.spill_area, w.pool_temperature_c,
                                                  r.vapor_pressure_atm, r.molecular_weight);
  return Step::Result;
}

}  // namespace

// Model 1, items 1 to 3.
Step pool_temperature_known(Work& w) {
  for (;;) {
    w.s.prompt_color();
    const std::string answer = w.con.ask_text(Q::source_pool_temperature_known);
    if (is_no(answer) || answer.empty()) {
      w.pool_temperature_c = w.r.air_temp_c;
      w.pool_temperature_typed = w.r.air_temp_typed;
      w.con.clear();
      w.s.text_color();
      w.con.line("MODEL ASSUMES POOL TEMP = AIR TEMP");
      return empirical_rate(w);
    }
    if (is_backup(answer)) return Step::SpillAreaAsk;
    // Any other answer counts as yes.
    w.con.clear();
    return Step::PoolTemperature;
  }
}

// Model 1, item 4.
Step pool_temperature(Work& w) {
  const bool fahrenheit = english_pool(w);
  const float t = ask_number(w, Q::source_pool_temperature, fahrenheit ? "A TEMPERATURE IN F" : "A TEMPERATURE IN C",
                             fahrenheit ? 0 : 1);
  if (t == kBackUp) return Step::PoolTemperatureKnown;
  w.pool_temperature_typed = t;
  w.pool_temperature_c = fahrenheit ? units::fahrenheit_to_celsius(t) : t;
  return empirical_rate(w);
}

// Model 3: the energy balance of the pool with the properties of EVAP.DAT.
Step energy_balance(Work& w) {
  CaseRecord& r = w.r;
  const EvapRecord chemical = evap_record_of(w.s, w.special_chemical);
  r.chemical_name = chemical.name;
  r.molecular_weight = chemical.molecular_weight;
  r.boiling_point_k = chemical.boiling_point;

  PoolInput in;
  in.spill_area = r.spill_area;
  in.source_diameter = r.source_diameter;
  in.total_release_mass = r.total_release_mass;
  in.liquid_density = r.liquid_density;
  in.air_temp_k = r.air_temp_k;
  in.wind_speed_10m = r.wind_speed_10m;
  in.vertical_stability = r.vertical_stability;
  in.spill_roughness = r.spill_roughness;
  in.solar_radiation = r.solar_radiation;
  in.ground_condition = r.ground_condition;
  in.pi = r.pi;
  const PoolResult pool = pool_energy_balance(chemical, in);
  if (std::isfinite(pool.vapor_density)) r.vapor_density = pool.vapor_density;
  w.evaporation_rate = pool.evaporation_rate;

  w.con.clear();
  w.s.text_color();
  const float shown = pool_temperature_shown(pool.pool_temperature_k);
  w.con.line(Line("CALCULATED POOL TEMPERATURE ").number(shown).text("C").str());
  w.s.report_line(Line(r.output_route == 1 ? "CALCULATED POOL TEMPRATURE IS " : "CALCULATED POOL TEMPERATURE IS ")
                      .number(shown)
                      .text("C"));
  if (!pool.settled) {
    // The balance did not close within the passes allowed: the temperature
    // of the smallest imbalance found is used, and the operator is told.
    w.s.warning_color();
    w.con.line("WARNING:  POOL TEMPERATURE DID NOT CONVERGE; BEST ESTIMATE USED");
    w.s.report_line("POOL TEMPERATURE DID NOT CONVERGE; BEST ESTIMATE USED");
    w.s.text_color();
  }
  return Step::Result;
}

// Step R.
Step result(Work& w) {
  CaseRecord& r = w.r;
  const float limit = w.instantaneous() ? r.total_release_mass / kInstantaneous : r.spill_rate;
  float rate = usable_evaporation_rate(w.evaporation_rate, limit);
  if (!w.instantaneous() && rate > r.spill_rate) rate = r.spill_rate;
  w.evaporation_rate = rate;
  w.pool = true;
  if (w.evaporation_model == 2) w.con.clear();
  w.s.text_color();
  if (r.rate_units == 1 || r.rate_units == 2) {
    show_and_report(w, Line("EVAPORATION RATE IS").number(evaporation_rate_shown_pounds(rate)).text("LBS/MIN").str());
  } else {
    show_and_report(w, Line("EVAPORATION RATE IS").number(evaporation_rate_shown_kilograms(rate)).text("KG/MIN").str());
  }
  r.emission_rate = rate;
  if (r.release_duration == kStillLeaking) return Step::ToDispout;
  const float minutes = r.total_release_mass / rate;
  if (rate > 0 && std::isfinite(minutes)) {
    show_and_report(w, Line("THE CHEMICAL WILL EVAPORATE IN").number(cut_to_decimals(minutes, 1)).text("MIN").str());
    r.release_duration = minutes > kStillLeaking ? kStillLeaking : minutes;
  } else {
    // Nothing evaporates: no time to evaporate, and to the dispersion stage
    // a pool that lasts.
    show_and_report(w, "THE CHEMICAL WILL NOT EVAPORATE UNDER THESE CONDITIONS");
    r.release_duration = kStillLeaking;
  }
  if (r.change_mode == 1) w.con.pause(15000);
  return Step::ToDispout;
}

}  // namespace korva::sourceq
