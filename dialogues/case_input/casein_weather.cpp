// Weather and surface input: temperature and wind, the standard deviation of
// the wind direction, cloud, ground and inversion, each group confirmed on a
// summary and then reported; and the roughness length at the spill site.
#include <algorithm>
#include <string>

#include "dialogues/case_input/casein_steps.h"
#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"

namespace korva::casein {

namespace {

bool confirms(const std::string& answer) { return answer.empty() || is_yes(answer); }

void weather_lines(Work& w) {
  const CaseRecord& r = w.r;
  w.s.text_color();
  if (w.english()) {
    w.con.line(Line("   TEMPERATURE =").number(units::fahrenheit_shown(r.air_temp_c, r.air_temp_typed)).text("F"));
  } else {
    w.con.line(Line("TEMPERATURE =").number(r.air_temp_c).text("C"));
  }
  w.con.text("WIND DIRECTION =").number(r.wind_direction).zone();
  w.con.text("WIND SPEED =").number(w.wind_speed_shown).line(w.english() ? "KNOTS" : "M/S");
  w.con.line("");
}

void weather_header(Work& w) {
  w.con.clear();
  show_line(w, " ***** INPUT WEATHER DATA *****");
  w.con.line("");
}

std::string cloud_type_line(float cloud_type, bool report_file_form) {
  if (cloud_type == 1) return report_file_form ? "CLOUD TYPE IS HIGH (Ci, Cc, Cs)" : "CLOUD TYPE IS HIGH (Ci Cc, Cs)";
  if (cloud_type == 2) return "CLOUD TYPE IS MIDDLE (Ac, As, Sc, Cu)";
  if (cloud_type == 3) return report_file_form ? "CLOUD TYPE IS LOW (St, Ns, FOG)" : "CLOUD TYPE IS LOW (St, Ns, fog)";
  return "";
}

std::string inversion_line(const Work& w) {
  if (w.r.inversion_height == kNoInversion) return "THERE IS NO INVERSION";
  if (w.english()) return Line("THE INVERSION HEIGHT IS").number(w.inversion_height_ft).text("FT").str();
  return Line("THE INVERSION HEIGHT IS").number(w.r.inversion_height).text("M").str();
}

std::string ground_line(const CaseRecord& r) {
  if (r.ground_condition == 1) return "GROUND IS DRY";
  if (r.ground_condition == 2) return "GROUND IS WET";
  return "";
}

// The spill-site roughness is cut to this range.
const Range kRoughnessCm = Range::from_to(0.5f, 100);

std::string roughness_words(float wind_roughness) {
  return "A ROUGHNESS LENGTH IN CM (ENTER OR 0: " + number_words(wind_roughness) + "; CUT TO " +
         number_words(kRoughnessCm.low) + " TO " + number_words(kRoughnessCm.high) + "), OR H FOR HELP";
}

// The help table; its answer stands for the roughness answer.
std::string roughness_help(Work& w) {
  w.con.clear();
  w.s.text_color();
  w.con.line("");
  w.con.line("");
  w.con.line("           TERRAIN DESCRIPTION                           ROUGHNESS LENGTH(CM)");
  w.con.line("");
  w.con.line("SNOW, NO VEGETATION, MUD FLATS, NO OBSTACLES                     0.5 CM ");
  w.con.line("RUNWAY, OPEN FLAT TERRAIN, GRASS, FEW ISOLATED OBSTACLES         3");
  w.con.line("LOW CROPS, OCCASIONAL LARGE OBSTACLES                           10");
  w.con.line("HIGH CROPS, SCATTERED OBSTACLES                                 25");
  w.con.line("PARKLAND, BUSHES, NUMEROUS OBSTACLES                            50");
  w.con.line("REGULAR LARGE OBSTACLE COVERAGE(SUBURB, FOREST)                100");
  w.con.line("");
  for (;;) {
    std::string answer = ask_text(w, Q::weather_spill_roughness_help, roughness_words(w.r.wind_roughness));
    if (number_answer(answer)) {
      w.con.clear();
      return answer;
    }
    w.con.redo_from_start();
  }
}

}  // namespace

// The temperatures taken, in kelvin.
const Range kTemperaturesK = Range::between(233, 323);

// The cloud categories the menu shows.
const Menu& cloud_categories() {
  static const Menu m{{{1, "HIGH--Ci, Cc, Cs"}, {2, "MIDDLE--Ac, As, Sc, Cu"}, {3, "LOW--St, Ns, Fog"}}};
  return m;
}

// Temperature, 1 to 4.
Step temperature(Work& w) {
  w.con.line("");
  return Step::TemperaturePrompt;
}

Step temperature_prompt(Work& w) {
  CaseRecord& r = w.r;
  const auto typed_unit = [&](float k) {
    const float c = k - units::kKelvinOffset;
    return w.english() ? units::celsius_to_fahrenheit(c) : c;
  };
  const Range shown{typed_unit(kTemperaturesK.low), typed_unit(kTemperaturesK.high), true, true};
  const float typed = ask_number(w, Q::weather_temperature, shown.words(w.english() ? "F" : "C"), w.english() ? 0 : 1);
  if (typed == kBackUp) return w.stack() ? Step::SunPosition : Step::ChemicalListing;
  r.air_temp_typed = typed;
  r.air_temp_c = w.english() ? units::fahrenheit_to_celsius(typed) : typed;
  r.air_temp_k = units::celsius_to_kelvin(r.air_temp_c);
  if (kTemperaturesK.holds(r.air_temp_k)) return Step::WindDirection;
  w.con.refuse();
  warn(w, "TEMP IS UNREASONABLE-- PLEASE ENTER NEW TEMP");
  return Step::Temperature;
}

// 5.
Step wind_direction(Work& w) {
  for (;;) {
    const Range directions = Range::from_to(0, 360);
    const float direction = ask_number(w, Q::weather_wind_direction, directions.words());
    if (direction == kBackUp) return Step::TemperaturePrompt;
    if (directions.holds(direction)) {
      w.r.wind_direction = direction;
      return Step::WindSpeed;
    }
    w.con.refuse();
  }
}

// 6: the minimum is applied before the back-up test.
Step wind_speed(Work& w) {
  const bool english = w.english();
  // No surface wind comes near 100 m/s (194 knots): a faster one is a typing
  // error, and a huge one overflowed the stability and plume-rise arithmetic.
  const Range speeds = Range::at_most(100.0f);
  const float minimum = english ? 1.0f : 0.5f;
  const std::string speed_words =
      english ? Range::at_most(speeds.high / units::kMetresPerSecondPerKnot).words("KNOTS") : speeds.words("M/S");
  float speed = ask_number(w, Q::weather_wind_speed,
                           speed_words + "; BELOW " + number_words(minimum) + " IS TAKEN AS " + number_words(minimum),
                           english ? 0 : 1);
  if (speed < minimum) {
    show_line(w, english ? "WIND IS ASSUMED TO BE 1 KNOTS" : "WIND IS ASSUMED TO BE 0.5 M/S");
    w.con.beep();
    w.con.pause(15000);
    speed = minimum;
  }
  if (speed == kBackUp) return Step::WindDirection;
  const float metres_per_second = english ? units::knots_to_metres_per_second(speed) : speed;
  // Beep and ask again.
  if (!speeds.holds(metres_per_second)) {
    w.con.refuse();
    return Step::WindSpeed;
  }
  w.wind_speed_shown = speed;
  w.r.wind_speed = metres_per_second;
  return Step::WeatherSummary;
}

// 7 and 8.
Step weather_summary(Work& w) {
  const CaseRecord& r = w.r;
  const bool english = w.english();
  weather_header(w);
  for (;;) {
    weather_lines(w);
    const std::string answer = ask_text(w, Q::weather_confirm, {}, english ? 0 : 1);
    if (confirms(answer)) break;
    if (is_no(answer)) return Step::Temperature;
    if (is_backup(answer)) return Step::WindSpeed;
    w.con.refuse();
    if (!english) weather_header(w);
  }
  report_one_blank_line(w);
  if (english) {
    w.s.report_line(Line("TEMPERATURE =").number(units::fahrenheit_shown(r.air_temp_c, r.air_temp_typed)).text(" F"));
  } else {
    w.s.report_line(Line("TEMPERATURE =").number(r.air_temp_c).text("C"));
  }
  w.s.report_line(Line("WIND DIRECTION =").number(r.wind_direction));
  w.s.report_line(Line("WIND SPEED =").number(w.wind_speed_shown).text(english ? "KNOTS" : "M/S"));
  return r.sd_available != 1 ? Step::SigmaTheta : Step::CloudCover;
}

// 9.
Step sigma_theta(Work& w) {
  w.con.clear();
  const Range deviations = Range::above(0);
  for (;;) {
    w.con.locate(3, 2);
    show_line(w, "(If SD not available, press <ENTER>)");
    w.con.locate(2, 1);
    const float sd = ask_number(w, Q::weather_sd, deviations.words("DEG") + ", OR ENTER (NOT AVAILABLE)");
    if (sd == kBackUp) return Step::WeatherSummary;
    if (sd == 0) {
      w.r.sd_available = 1;
      return Step::CloudCover;
    }
    if (deviations.holds(sd)) {
      w.r.sigma_theta = sd;
      return Step::SigmaThetaSummary;
    }
    // Asked again on a fresh screen with the refusal on the free top row:
    // printed under the answer it would cut the help line, and the refused
    // answer would stay beside the prompt.
    w.con.clear();
    w.con.locate(1, 1);
    warn(w, "CANNOT USE ZERO OR NEGATIVE VALUE");
    w.con.refuse();
  }
}

// 10 to 12.
Step sigma_theta_summary(Work& w) {
  const CaseRecord& r = w.r;
  if (confirms(w.sd_confirm_answer)) show_line(w, "S.D. AVERAGING TIME CAN ONLY BE CHANGED IN <SD.DAT> FILE.");
  const std::string sd_line = Line("STANDARD DEVIATION OF WIND DIRECTION =").number(r.sigma_theta).text("DEG").str();
  const std::string time_line =
      Line("STANDARD DEVIATION AVERAGING TIME =").number(r.sd_averaging_time).text("MIN").str();
  for (;;) {
    w.con.line("");
    w.con.line("");
    show_line(w, sd_line);
    show_line(w, time_line);
    w.con.line("");
    w.sd_confirm_answer = ask_text(w, Q::weather_sd_confirm);
    if (confirms(w.sd_confirm_answer)) break;
    if (is_no(w.sd_confirm_answer) || is_backup(w.sd_confirm_answer)) return Step::SigmaTheta;
    w.con.refuse();
  }
  w.s.report_line(sd_line);
  w.s.report_line(time_line);
  return Step::CloudCover;
}

// 13 and the report of 14.
Step cloud_cover(Work& w) {
  CaseRecord& r = w.r;
  w.con.clear();
  w.cloud_type = 0;
  w.cloud_coefficient = 0;
  w.con.line("");
  for (;;) {
    const Range covers{0, 9, false, true};
    const float cover = ask_number(w, Q::weather_cloud_cover, covers.words());
    if (cover == kBackUp) return r.sd_available == 2 ? Step::SigmaTheta : Step::WindSpeed;
    if (covers.holds(cover)) {
      r.cloud_cover = cover;
      break;
    }
    w.con.refuse();
  }
  if (!w.sun.is_daytime) {
    w.s.report_line("NIGHTTIME SPILL");
    return Step::Ground;
  }
  w.s.report_line(Line("SUN ELEVATION ANGLE IS").number(whole_part(w.sun.sun_elevation)).text("DEGREES"));
  return r.cloud_cover == 0 ? Step::Ground : Step::CloudType;
}

// 14: the cloud category by day.  A value between 1 and 3 with a fraction
// is taken and leaves the coefficient 0.
Step cloud_type(Work& w) {
  w.con.line("");
  // The first code to the last, fractions between them too.
  const Range categories = Range::from_to(1, static_cast<float>(cloud_categories().codes.back().first));
  menu_line(w, " 1 ", " HIGH--Ci, Cc, Cs");
  menu_line(w, " 2 ", " MIDDLE--Ac, As, Sc, Cu");
  menu_line(w, " 3 ", " LOW--St, Ns, Fog");
  w.con.line("");
  for (;;) {
    const float type = ask_number(w, Q::weather_cloud_type, categories.words() + ": " + cloud_categories().words());
    if (type == kBackUp) return Step::CloudCover;
    if (!categories.holds(type)) {
      w.con.refuse();
      continue;
    }
    w.cloud_type = type;
    w.cloud_coefficient = type == 1 ? 0.61f : type == 2 ? 0.26f : type == 3 ? 0.17f : 0.0f;
    return Step::Ground;
  }
}

// 15.
Step ground(Work& w) {
  w.albedo = kAlbedoBare;
  w.con.clear();
  w.con.line("");
  return w.r.air_temp_c < 20 ? Step::Snow : Step::Wet;
}

// 16.
Step snow(Work& w) {
  for (;;) {
    const std::string answer = ask_text(w, Q::weather_snow);
    if (is_yes(answer)) {
      w.s.report_line(w.on_file() ? "THERE IS SNOW COVER" : "THERE IS A SNOW COVER");
      w.albedo = kAlbedoSnow;
      w.moisture_parameter = 1;
      w.ground_heat_coefficient = 0;
      w.r.ground_condition = 2;
      return Step::BeforeInversion;
    }
    if (is_no(answer) || answer.empty()) return Step::Wet;
    if (is_backup(answer)) return Step::CloudCover;
    w.con.refuse();
  }
}

// 17.
Step wet(Work& w) {
  for (;;) {
    const std::string answer = ask_text(w, Q::weather_wet);
    if (is_no(answer) || answer.empty()) {
      w.r.ground_condition = 1;
      w.moisture_parameter = 0.45f;
      w.ground_heat_coefficient = 0.25f;
      return Step::BeforeInversion;
    }
    if (is_yes(answer)) {
      w.r.ground_condition = 2;
      w.moisture_parameter = 1;
      w.ground_heat_coefficient = 0.12f;
      return Step::BeforeInversion;
    }
    if (is_backup(answer)) return w.r.air_temp_c < 20 ? Step::CloudCover : Step::Ground;
    w.con.refuse();
  }
}

// 18.
Step before_inversion(Work& w) {
  w.con.line("");
  return Step::Inversion;
}

// 19: where a back-up from the spill-site roughness enters the weather
// input again.
Step inversion(Work& w) {
  CaseRecord& r = w.r;
  const bool english = w.english();
  const std::string answer = ask_text(w, Q::weather_inversion, {}, english ? 0 : 1);
  if (is_no(answer) || answer.empty()) {
    r.inversion_height = kNoInversion;
    return Step::GroundSummary;
  }
  if (is_yes(answer)) {
    const float height =
        ask_number(w, Q::weather_inversion_height, english ? "A HEIGHT IN FT" : "A HEIGHT IN M", english ? 0 : 1);
    if (height == kBackUp) return Step::BeforeInversion;
    if (english) {
      w.inversion_height_ft = height;
      r.inversion_height = units::feet_to_metres(height);
    } else {
      r.inversion_height = height;
    }
    return Step::GroundSummary;
  }
  if (is_backup(answer)) return Step::Ground;
  w.con.refuse();
  return Step::BeforeInversion;
}

// 20 and 21.
Step ground_summary(Work& w) {
  const CaseRecord& r = w.r;
  for (;;) {
    w.con.clear();
    w.s.text_color();
    w.con.line(Line("CLOUD COVER IS").number(r.cloud_cover).text("EIGHTHS"));
    const std::string type_line = cloud_type_line(w.cloud_type, false);
    if (!type_line.empty()) w.con.line(type_line);
    if (w.albedo == kAlbedoSnow) w.con.line("GROUND IS SNOW COVERED");
    if (w.albedo == kAlbedoBare) w.con.line("GROUND IS NOT SNOW COVERED");
    if (!ground_line(r).empty()) w.con.line(ground_line(r));
    w.con.line(inversion_line(w));
    w.con.line("");
    const std::string answer = ask_text(w, Q::weather_ground_confirm);
    if (confirms(answer)) break;
    if (is_no(answer) || is_backup(answer)) return Step::CloudCover;
    w.con.refuse();
  }
  w.con.clear();
  const float cover = w.on_file() ? r.cloud_cover : whole_part(r.cloud_cover);
  w.s.report_line(Line("CLOUD COVER IS").number(cover).text("EIGHTHS"));
  const std::string type_line = cloud_type_line(w.cloud_type, w.on_file());
  if (!type_line.empty()) w.s.report_line(type_line);
  if (!ground_line(r).empty()) w.s.report_line(ground_line(r));
  w.s.report_line(inversion_line(w));
  return Step::Stability;
}

// Stage step 10: 22 to 27.
Step spill_roughness(Work& w) {
  CaseRecord& r = w.r;
  show_line(w, Line("ROUGHNESS LENGTH AT WIND SITE IS").number(r.wind_roughness).text("CM").str());
  w.s.prompt_color();
  // The answer is typed at the end of the prompt's own line (column 40, or
  // after a longer prompt): the lines above it differ by day and by night,
  // so a fixed row put it on the empty line below.
  const std::string prompt = "ROUGHNESS LENGTH AT SPILL SITE? <" + format_number(r.wind_roughness) + ">";
  const int answer_row = w.con.row();
  const int answer_column = std::min(std::max(40, static_cast<int>(prompt.size()) + 1), Console::kColumns);
  w.con.line(prompt);
  w.s.text_color();
  w.con.line("");
  w.con.line(" For help, press <H>");
  std::string answer;
  for (;;) {
    w.con.locate(answer_row, answer_column);
    answer = ask_text(w, Q::weather_spill_roughness, roughness_words(r.wind_roughness));
    if (answer == "H" || answer == "h") answer = roughness_help(w);
    if (number_answer(answer)) break;
    // Not a number: refused under the answer, which is blanked before the
    // question is asked again at its place.
    w.con.redo_from_start();
    w.con.locate(answer_row, answer_column);
    w.con.text(std::string(Console::kColumns - answer_column, ' '));
  }
  if (is_backup(answer)) return Step::Inversion;
  float roughness = *number_answer(answer);
  if (roughness == 0) roughness = r.wind_roughness;
  w.s.report_line(Line("SPILL SITE ROUGHNESS LENGTH IS").number(roughness).text("CM"));
  report_one_blank_line(w);
  if (roughness < kRoughnessCm.low) roughness = kRoughnessCm.low;
  if (roughness > kRoughnessCm.high) roughness = kRoughnessCm.high;
  r.spill_roughness = roughness;
  return Step::Estimates;
}

}  // namespace korva::casein
