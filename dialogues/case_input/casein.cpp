#include "dialogues/case_input/casein.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogues/case_input/casein_steps.h"
#include "model/files/data_set.h"
#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"
#include "platform/clock.h"
#include "model/files/station_file.h"

namespace korva {

namespace casein {

void report_two_blank_line(Work& w) { w.s.report_line(w.on_file() ? "  " : ""); }
void report_one_blank_line(Work& w) { w.s.report_line(w.on_file() ? " " : ""); }

namespace {

const std::string kDashes(79, '-');

// SD.DAT as a whole.  A file without a station cannot give a case; a chosen
// station whose values would break the arithmetic is a malformed record.
// The batch's shared copy is used when there is one.
std::shared_ptr<const std::vector<StationRecord>> load_stations(Work& w) {
  auto stations =
      w.s.data_set ? w.s.data_set->stations.get()
                   : std::make_shared<const std::vector<StationRecord>>(read_station_file(w.s.settings.file("SD.DAT")));
  if (stations->empty()) throw DataFileError("SD.DAT: the file holds no station");
  return stations;
}

void check_station(const StationRecord& st) {
  const std::string where = "SD.DAT, record " + std::to_string(static_cast<int>(st.station_number)) + ": ";
  if (st.station_units != 1 && st.station_units != 2) throw DataFileError(where + "item 3 (units) must be 1 or 2");
  if (st.sd_available != 1 && st.sd_available != 2) throw DataFileError(where + "item 4 (sd available) must be 1 or 2");
  if (st.sd_available == 2 && !(st.sd_averaging_time > 0))
    throw DataFileError(where + "item 5 (sd averaging time) must be above 0");
  if (!(st.wind_roughness > 0)) throw DataFileError(where + "item 8 (wind roughness) must be above 0");
  if (!(st.wind_height > 0)) throw DataFileError(where + "item 9 (wind height) must be above 0");
  // The wind profile takes ln(100 zw / z0) and ln(1000 / z0): both ratios
  // must be finite and above 1, or the friction velocity comes out infinite,
  // negative or not a number (a sensor at or below the roughness length).
  const float height_m = st.station_units == 2 ? st.wind_height * 0.3048f : st.wind_height;
  const float sensor_ratio = 100 * height_m / st.wind_roughness;
  const float ten_metre_ratio = 1000 / st.wind_roughness;
  if (!std::isfinite(sensor_ratio) || !std::isfinite(ten_metre_ratio) || !(sensor_ratio > 1) || !(ten_metre_ratio > 1))
    throw DataFileError(where + "items 8 and 9 (wind roughness and height) give no wind profile");
}

// The station's values go into the record as the file holds them (heights
// in feet for an English station until the choice is settled).
void take_station(Work& w, const StationRecord& st) {
  CaseRecord& r = w.r;
  w.listed_station_number = st.station_number;
  r.station_name = st.station_name;
  r.station_units = st.station_units;
  r.sd_available = st.sd_available;
  r.sd_averaging_time = st.sd_averaging_time;
  r.latitude = st.latitude;
  r.longitude = st.longitude;
  r.wind_roughness = st.wind_roughness;
  r.wind_height = st.wind_height;
  r.gmt_minus_lst = st.gmt_minus_lst;
  r.elevation_m = st.elevation;
}

// The three lines of one station, from the record; the listing puts an
// empty line before each.
void show_station(Work& w, bool in_listing) {
  const CaseRecord& r = w.r;
  Console& con = w.con;
  w.s.text_color();
  if (in_listing) con.line("");
  con.number(w.listed_station_number).text(r.station_name);
  con.tab(22).text("LAT =").number(r.latitude);
  con.tab(35).text("LON =").number(r.longitude);
  con.tab(52).text("ROUGHNESS LENGTH(CM) =").number(r.wind_roughness);
  con.end_line();
  if (r.sd_available == 2) con.tab(9).text("SD(").number(r.sd_averaging_time).text(")");
  con.tab(22).text("GMT-LST =").number(r.gmt_minus_lst);
  con.end_line();
  if (r.station_units == 1) {
    con.tab(35).text("WND HGT(m) =").number(r.wind_height);
    con.tab(54).text("ELEV MSL(m) =").number(r.elevation_m);
  } else if (r.station_units == 2) {
    con.tab(35).text("WND HGT(ft) =").number(r.wind_height);
    con.tab(54).text("ELEV MSL(ft) =").number(r.elevation_m);
  }
  con.end_line();
}

// The date and time lines go under the dashes just printed, so they never
// cut the dashes or the station's lines: row 5 after the three lines of a
// station on a cleared screen, lower after a station that took more rows or
// the listing of one station; always with room for the lines under it.
void take_date_row(Work& w) { w.date_row = std::clamp(w.con.row(), 5, 21); }

// The numbers of the stations read: 1 to the one read last, whole.
Range station_range(const Work& w) { return Range::from_to(1, w.listed_station_number); }
std::string station_words(const Work& w) {
  return "A WHOLE " + station_range(w).words().substr(2) + " (A STATION LISTED)";
}

// Station listing, step 1: pauses after stations 7 and 14.
Step station_listing(Work& w) {
  w.listed_stations = load_stations(w);
  const std::vector<StationRecord>& stations = *w.listed_stations;
  for (const StationRecord& st : stations) {
    take_station(w, st);
    show_station(w, true);
    if (st.station_number == 7 || st.station_number == 14) {
      w.con.line("");
      const float answer = ask_number(w, Q::station_more, station_words(w) + ", OR ENTER FOR MORE");
      if (answer != 0) {
        w.chosen_station = answer;
        return Step::StationCheck;
      }
    }
  }
  w.s.text_color();
  w.con.line(kDashes);
  take_date_row(w);
  if (w.listed_station_number == 1) {
    check_station(stations.front());
    return Step::StationReport;  // the only station is taken without asking
  }
  w.chosen_station = ask_number(w, Q::station, station_words(w));
  return Step::StationCheck;
}

// Step 3: 1 to the station read last.  A number with a fraction names no
// record and is refused too.
Step station_check(Work& w) {
  const float n = w.chosen_station;
  if (station_range(w).holds(n) && n == std::floor(n)) return Step::StationSelection;
  w.con.refuse();
  warn(w, "STATION NUMBER IS INCORRECT--TRY AGAIN");
  w.chosen_station = ask_number(w, Q::station, station_words(w));
  return Step::StationCheck;
}

// Step 4.
Step station_selection(Work& w) {
  w.con.clear();
  if (!w.listed_stations) w.listed_stations = load_stations(w);
  const std::vector<StationRecord>& stations = *w.listed_stations;
  const auto index = static_cast<std::size_t>(w.chosen_station);
  if (index > stations.size())
    throw DataFileError("SD.DAT: station " + std::to_string(index) + " is no longer in the file");
  const StationRecord& st = stations[index - 1];
  check_station(st);
  take_station(w, st);
  show_station(w, false);
  w.s.text_color();
  w.con.line(kDashes);
  take_date_row(w);
  return Step::StationReport;
}

// Steps 5 and 6: report, then heights in metres.
Step station_report(Work& w) {
  w.s.report_line("");
  w.s.report_line(w.r.station_name);
  if (w.r.station_units != 1) {
    w.r.elevation_m = units::feet_to_metres(w.r.elevation_m);
    w.r.wind_height = units::feet_to_metres(w.r.wind_height);
  }
  return Step::ReadClock;
}

// Release date and time, 1 and 2.
Step read_clock(Work& w) {
  CaseRecord& r = w.r;
  if (w.weather_change()) {
    r.release_date = w.previous_date;
    r.release_time = w.previous_time;
  } else {
    // The current moment at the station: its local standard time.
    const ClockReading now = korva::read_clock(w.s.settings.fixed_clock, r.gmt_minus_lst);
    r.release_date = now.date;
    r.release_time = now.time.substr(0, 2) + now.time.substr(3, 2);
  }
  w.con.locate(w.date_row, 1);
  w.s.text_color();
  w.con.text("THE CURRENT DATE AND TIME ARE ");
  w.s.prompt_color();
  w.con.text("<" + r.release_date + ">");
  w.s.text_color();
  w.con.text(" AND ");
  w.s.prompt_color();
  w.con.text("<" + r.release_time + ">");
  w.con.end_line();
  return Step::DatesDiffer;
}

void take_day_of_year(Work& w) { w.day_of_year = day_of_year(date_parts(w.r.release_date)); }

// 3.
Step dates_differ(Work& w) {
  for (;;) {
    w.dates_differ_answer = ask_text(w, Q::release_differs);
    const std::string& a = w.dates_differ_answer;
    if (is_yes(a)) {
      w.date_typed = true;
      return Step::EnterDate;
    }
    if (is_no(a) || a.empty()) {
      w.date_typed = false;
      take_day_of_year(w);
      return Step::DecimalHour;
    }
    if (is_backup(a)) {
      w.con.clear();
      return Step::StationListing;
    }
    w.con.refuse();
  }
}

// 4.
Step enter_date(Work& w) {
  const std::string answer = ask_text(w, Q::release_date, date_words());
  if (is_backup(answer)) return Step::ReadClock;
  w.r.release_date = answer;
  return Step::CheckDate;
}

// 5 and 6.
Step check_date(Work& w) {
  switch (korva::check_date(w.r.release_date)) {
    case DateCheck::InvalidDay:
      w.con.line("");
      warn(w, "TRY AGAIN-INVALID DAY OF MONTH");
      w.con.refuse();
      return Step::EnterDate;
    case DateCheck::InvalidMonth:
      w.con.line("");
      warn(w, "TRY AGAIN-INVALID MONTH");
      w.con.refuse();
      return Step::EnterDate;
    case DateCheck::Valid: break;
  }
  take_day_of_year(w);
  return Step::EnterTime;
}

// 7: the prompt keeps the colour last set.
Step enter_time(Work& w) {
  for (;;) {
    const std::string answer = w.con.ask_text(Q::release_time, time_words());
    if (is_backup(answer)) return Step::EnterDate;
    if (!time_is_refused(answer)) {
      w.r.release_time = accepted_time(answer);
      return Step::ConfirmDateTime;
    }
    w.con.refuse();
    warn(w, "INVALID TIME - TRY AGAIN");
  }
}

// 8.  The spill date and time replace the current ones, and the rows under
// them are blanked to the foot of the screen: the questions and answers of
// the date dialogue, refused ones and long ones too, would stay beside the
// confirmation.
Step confirm_date_time(Work& w) {
  w.s.text_color();
  for (int row = w.date_row; row <= Console::kRows; ++row) {
    w.con.locate(row, 1);
    w.con.text(std::string(Console::kColumns, ' '));
  }
  w.con.locate(w.date_row, 1);
  w.con.line("THE SPILL DATE AND TIME ARE <" + w.r.release_date + "> AND <" + w.r.release_time + ">     ");
  w.con.locate(w.date_row + 2, 1);
  const std::string answer = ask_text(w, Q::release_confirm);
  if (is_no(answer)) return Step::EnterDate;
  return Step::DecimalHour;
}

// 9 to 12.
Step decimal_hour(Work& w) {
  CaseRecord& r = w.r;
  w.release_hour_gmt = korva::release_hour_gmt(r.release_time, r.gmt_minus_lst);
  w.s.report_line("");
  w.s.report_line("DATE: " + r.release_date);
  w.s.report_line("TIME: " + r.release_time + " LST");
  r.pressure_mb = 1013 - 0.1148f * r.elevation_m;
  // A stack case chose no chemical: the chemical number may still be the
  // last case's, and reading it again would put that chemical in this case.
  if (w.weather_change()) return r.chemical_number == 0 || w.stack() ? Step::SunPosition : Step::ChemicalDecision;
  return Step::ReleaseType;
}

Step run_step(Work& w, Step step) {
  switch (step) {
    case Step::StationListing: return station_listing(w);
    case Step::StationCheck: return station_check(w);
    case Step::StationSelection: return station_selection(w);
    case Step::StationReport: return station_report(w);
    case Step::ReadClock: return read_clock(w);
    case Step::DatesDiffer: return dates_differ(w);
    case Step::EnterDate: return enter_date(w);
    case Step::CheckDate: return check_date(w);
    case Step::EnterTime: return enter_time(w);
    case Step::ConfirmDateTime: return confirm_date_time(w);
    case Step::DecimalHour: return decimal_hour(w);
    case Step::ReleaseType: return release_type(w);
    case Step::ChemicalListing: return chemical_listing(w);
    case Step::ChemicalMenu: return chemical_menu(w);
    case Step::ChemicalDecision: return chemical_decision(w);
    case Step::ChosenChemical: return chosen_chemical(w);
    case Step::UnlistedName: return unlisted_name(w);
    case Step::KnowMolecularWeight: return know_molecular_weight(w);
    case Step::MolecularWeight: return molecular_weight(w);
    case Step::LiquidOrVapor: return liquid_or_vapor(w);
    case Step::KnowVaporPressure: return know_vapor_pressure(w);
    case Step::ChemicalSummary: return chemical_summary(w);
    case Step::SunPosition: return sun_position_step(w);
    case Step::Temperature: return temperature(w);
    case Step::TemperaturePrompt: return temperature_prompt(w);
    case Step::WindDirection: return wind_direction(w);
    case Step::WindSpeed: return wind_speed(w);
    case Step::WeatherSummary: return weather_summary(w);
    case Step::SigmaTheta: return sigma_theta(w);
    case Step::SigmaThetaSummary: return sigma_theta_summary(w);
    case Step::CloudCover: return cloud_cover(w);
    case Step::CloudType: return cloud_type(w);
    case Step::Ground: return ground(w);
    case Step::Snow: return snow(w);
    case Step::Wet: return wet(w);
    case Step::BeforeInversion: return before_inversion(w);
    case Step::Inversion: return inversion(w);
    case Step::GroundSummary: return ground_summary(w);
    case Step::Stability: return stability(w);
    case Step::StackHandOver: return stack_hand_over(w);
    case Step::PpmFactor: return ppm_factor(w);
    case Step::SpillRoughness: return spill_roughness(w);
    case Step::Estimates: return estimates(w);
    case Step::HandOver: return hand_over(w);
    case Step::ToSourceq:
    case Step::ToStackq:
    case Step::ToDispout: break;
  }
  return step;
}

}  // namespace
}  // namespace casein

StageId run_casein(Session& session) {
  using casein::Step;
  casein::Work w(session);
  w.previous_date = session.record.release_date;
  w.previous_time = session.record.release_time;
  session.console.clear();
  Step step = w.weather_change() ? Step::ReadClock : Step::StationListing;
  for (;;) {
    switch (step) {
      case Step::ToSourceq: return StageId::Sourceq;
      case Step::ToStackq: return StageId::Stackq;
      case Step::ToDispout: return StageId::Dispout;
      default: step = casein::run_step(w, step); break;
    }
  }
}

}  // namespace korva
