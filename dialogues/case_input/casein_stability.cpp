// Sun position, surface energy budget and stability with their display and
// report, the ppm factor, the vapour pressure and densities of the chemical,
// and the hand-over to the next stage.
#include <cmath>
#include <string>

#include "dialogues/case_input/casein_steps.h"
#include "model/files/number_format.h"
#include "session/report.h"

namespace korva::casein {

namespace {

constexpr const char* kMeanderingNote = "    (meandering of plume may be occurring)";

std::string parameter_line(const char* label, float value) {
  return Line(label).number(cut_to_decimals(value, 2)).str();
}

}  // namespace

// Stage step 5.
Step sun_position_step(Work& w) {
  const CaseRecord& r = w.r;
  w.sun = sun_position(r.latitude, r.longitude, w.day_of_year, w.release_hour_gmt, r.pi);
  w.s.text_color();
  w.con.line("");
  w.con.line(w.sun.is_daytime ? "DAYTIME RELEASE" : "NIGHTTIME RELEASE");
  return Step::Temperature;
}

// Stage step 7.
Step stability(Work& w) {
  CaseRecord& r = w.r;
  HeatFluxInput in;
  in.is_daytime = w.sun.is_daytime;
  in.sun_elevation = w.sun.sun_elevation;
  in.cloud_cover = r.cloud_cover;
  in.cloud_coefficient = w.cloud_coefficient;
  in.albedo = w.albedo;
  in.moisture_parameter = w.moisture_parameter;
  in.ground_heat_coefficient = w.ground_heat_coefficient;
  in.air_temp_k = r.air_temp_k;
  in.air_temp_c = r.air_temp_c;
  in.pi = r.pi;
  const HeatFlux flux = sensible_heat_flux(in);
  r.solar_radiation = flux.solar_radiation;
  r.heat_flux = flux.heat_flux;

  w.air = air_properties(r.air_temp_k, r.pressure_mb);
  r.air_kinematic_viscosity = w.air.kinematic_viscosity;

  const FrictionVelocity fv =
      friction_velocity(r.wind_speed, r.wind_height, r.wind_roughness, r.heat_flux, r.pressure_mb);
  r.wind_speed_10m = wind_speed_10m(fv, r.wind_roughness, r.heat_flux);
  Stability st = r.sd_available == 2 ? stability_from_sigma_theta(r.sigma_theta, r.wind_height, r.sd_averaging_time,
                                                                  w.sun.is_daytime, r.wind_speed_10m)
                                     : stability_from_obukhov(fv.inverse_obukhov_length, r.wind_roughness);
  apply_inversion_rule(st, r.inversion_height);
  r.horizontal_stability = st.horizontal;
  r.vertical_stability = st.vertical;
  results::note_case(w.s.results, r);
  results::CaseInputFigures& figures = w.s.results.case_input.emplace();
  figures.daytime = w.sun.is_daytime;
  figures.sun_elevation_deg = w.sun.sun_elevation;
  figures.horizontal_stability = st.horizontal;
  figures.vertical_stability = st.vertical;
  figures.wind_speed_10m_m_s = r.wind_speed_10m;
  figures.inversion_height_m = r.inversion_height;
  const std::string word = stability_word(st.vertical);

  w.s.text_color();
  w.con.line("");
  if (w.sun.is_daytime)
    w.con.line(Line("SUN ELEVATION ANGLE IS").number(whole_part(w.sun.sun_elevation)).text("DEGREES"));
  if (st.horizontal >= st.vertical) {
    w.con.line("ATMOSPHERIC STABILITY CONDITIONS ARE " + word);
    if (r.wind_speed_10m < 2 && st.horizontal == 6) w.con.line(kMeanderingNote);
    w.s.report_line(parameter_line("ATMOSPHERIC STABILITY PARAMETER IS", st.horizontal));
  } else {
    w.con.line("ATMOSPHERIC STABILITY CONDITIONS ARE " + word + kMeanderingNote);
    w.s.report_line(parameter_line("HORIZONTAL STABILITY PARAMETER IS", st.horizontal));
    w.s.report_line(parameter_line("VERTICAL STABILITY PARAMETER IS", st.vertical));
  }
  w.con.line("");
  return w.stack() ? Step::StackHandOver : Step::PpmFactor;
}

// Stage step 8.
Step stack_hand_over(Work& w) {
  w.r.spill_roughness = 3;
  w.con.pause(15000);
  return Step::ToStackq;
}

// Stage step 9.
Step ppm_factor(Work& w) {
  CaseRecord& r = w.r;
  if (r.mw_unknown != 1) {
    const float factor = korva::ppm_per_mg_m3(r.molecular_weight, r.pressure_mb, r.air_temp_k, r.chemical_name);
    // A weight so small (1E-38) that the factor is no number, or so large
    // (1E+38) that it is 0, converts no level: it counts as unknown, and the
    // levels are in mg/m3 only, rather than a ppm level turning into NAN or
    // an infinite mg/m3.
    if (factor > 0 && std::isfinite(factor)) {
      r.ppm_per_mg_m3 = factor;
      if (w.s.results.case_input) w.s.results.case_input->ppm_per_mg_m3 = factor;
    } else {
      r.mw_unknown = 1;
    }
  }
  return w.weather_change() ? Step::Estimates : Step::SpillRoughness;
}

// Stage step 11.  For a listed chemical whose vapour pressure is not
// estimated the field is cleared, so that an earlier chemical's value never
// sizes the vapour.
Step estimates(Work& w) {
  CaseRecord& r = w.r;
  ChemicalConstants c = w.constants;
  c.molecular_weight = r.molecular_weight;
  c.critical_temp_k = r.critical_temp_k;
  if (r.chemical_number != 0) {
    r.vapor_pressure_atm = 0;
    if (r.air_temp_k <= r.boiling_point_k) {
      const VaporPressureEstimate vp = vapor_pressure(c, r.air_temp_k, r.air_temp_c);
      if (vp.form != VaporPressureForm::None) {
        r.vapor_pressure_atm = vp.atm;
        if (!vp.converged) {
          w.s.warning_color();
          w.con.line(Line("WARNING:  ESTIMATED VAPOR PRESSURE IS").number(vp.atm).text("ATM"));
          w.s.prompt_color();
          w.s.report_line(Line("ESTIMATED VAPOR PRESSURE IS").number(vp.atm).text("ATM"));
        }
      }
      const LiquidDensity density = liquid_density(c, r.air_temp_k, r.chemical_name);
      if (density.missing_volume_notice) {
        w.s.text_color();
        w.con.line("SORRY, CRITICAL TEMP AND VOL MUST BE IN CHEM DATA FILE TO COMPUTE");
        w.con.line("       LIQUID DENSITY.  WILL ASSUME LIQUID DENSITY = 1 G/CM3");
        w.con.pause(30000);
      }
      r.liquid_density = density.g_cm3;
    }
  }
  r.vapor_density = vapor_density(r.vapor_pressure_atm, r.molecular_weight, r.critical_temp_k, c.critical_pressure_atm,
                                  r.air_temp_k, w.air.density);
  return Step::HandOver;
}

// Stage step 12.
Step hand_over(Work& w) {
  if (w.weather_change() && w.r.air_temp_k > w.r.boiling_point_k) return Step::ToDispout;
  return Step::ToSourceq;
}

}  // namespace korva::casein
