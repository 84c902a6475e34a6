// Option 1 of DISPOUT: the hazard search over every contour, with the plot
// drawn as the points are traced, the result table, the report sentences,
// the CONCXY.DAT sections and the toxic corridor.
#include <algorithm>
#include <string>

#include "model/files/number_format.h"
#include "session/report.h"
#include "model/files/units.h"
#include "dialogues/dispersion/contour_results.h"
#include "model/dispersion/corridor.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "dialogues/dispersion/dispout_stage.h"

namespace korva {

namespace {

const std::string kSeparator(52, '-');

// Draws what the search traces as it traces it.
class PlotObserver : public SearchObserver {
 public:
  PlotObserver(DispoutContext& ctx, CorridorPlot& plot, int contour) : ctx_(ctx), plot_(plot), contour_(contour) {}

  void level_reached(float plot_scale) override {
    if (contour_ != 1) return;
    ctx_.session.report_line(kSeparator);
    plot_.draw_frame(plot_scale, false);
    ctx_.frame_drawn = true;
  }
  void point_recorded(int index, const ContourPoint& p, float previous_x_km) override {
    plot_.draw_point(index, p.x_km, p.y_m, previous_x_km);
  }

 private:
  DispoutContext& ctx_;
  CorridorPlot& plot_;
  int contour_;
};

}  // namespace

DispoutStage::Step DispoutStage::hazard_computation() {
  const int n = std::min(static_cast<int>(r_.contour_count), 3);
  ctx_.replay_mode = 0;
  for (int i = 1; i <= 3; ++i) ctx_.contours[i] = ContourSlot{};
  ctx_.corridor.computed = false;
  if (n < 1) return Step::ChangeAnything;

  results::CaseResults& out = ctx_.session.results;
  const std::size_t computation = out.computations.size();
  out.add_computation(r_, 1);
  const auto note_level = [&](int i, const ContourSearchResult* result, float max_distance) {
    results::ContourLevel level;
    level.level = i;
    level.kind = results::level_kind(r_, i);
    level.level_mg_m3 = r_.contour_mg_m3[i];
    if (r_.mw_unknown != 1) level.level_ppm = table_ppm_value(r_, i);
    level.searched = result != nullptr;
    if (result != nullptr && result->outcome != ContourOutcome::NotReached) {
      level.reached = true;
      level.beyond_100km = result->outcome == ContourOutcome::Beyond100km;
      level.max_distance_m = max_distance * (r_.station_units == 1 ? 1000.0f : units::kMetresPerMile);
      for (const ContourPoint& p : result->points) level.points.push_back({p.x_km, p.y_m});
      level.first_drawn_index = ctx_.contours[i].first_drawn_index;
    }
    out.computations[computation].contours.push_back(std::move(level));
  };
  // The levels after one that was not reached are not searched.
  const auto note_unsearched = [&](int after) {
    for (int k = after + 1; k <= n; ++k) note_level(k, nullptr, 0);
  };

  // One input for the scan and the contours; the peaks and the corridor
  // march make the same one from the unchanged record.
  const EngineInput input = ctx_.computation_input();
  const float scan_km = preliminary_scan_km(input, r_.contour_mg_m3[1]);
  ctx_.plot_scale = plot_scale_from_scan(scan_km, r_.station_units);
  ctx_.previous_max_distance = 0;

  CaseField field(input);
  for (int i = 1; i <= n; ++i) {
    plot_.start_contour();
    const ContourSearchInput in = contour_search_input(r_, i, ctx_.plot_scale);
    PlotObserver observer(ctx_, plot_, i);
    const ContourSearchResult result = search_contour(field, in, &observer);
    ctx_.plot_scale = result.plot_scale;

    ContourSlot& slot = ctx_.contours[i];
    slot.searched = true;
    if (result.outcome == ContourOutcome::NotReached) {
      contour_not_reached(i, result);
      note_level(i, &result, 0);
      note_unsearched(i);
      plot_.finish();  // what was drawn before this contour
      return after_not_reached();
    }
    if (result.outcome == ContourOutcome::Beyond100km) plume_beyond(result);

    write_contour_section(i, result.points, i == 1);
    slot.points = result.points;
    slot.first_drawn_index = plot_.drawn_points() > 0 ? plot_.first_drawn_index() : 1;
    float max_distance = result.max_distance;
    if (i > 1) max_distance = std::min(max_distance, ctx_.previous_max_distance);
    ctx_.previous_max_distance = max_distance;
    slot.max_distance = max_distance;
    slot.has_row = true;
    show_table_row(i, max_distance);
    report(contour_report_line(r_, i, max_distance));
    note_level(i, &result, max_distance);
    if (i == 1) {
      show_corridor(max_distance);
      const CorridorValues& cv = ctx_.corridor;
      results::CorridorFigures& corridor = out.computations[computation].corridor.emplace();
      corridor.length_m = cv.length_m;
      corridor.bearing_deg = corridor_bearing(r_.wind_direction);
      corridor.half_width_deg = corridor_half_width(cv.angle_degrees);
      corridor.angle_rad = cv.angle;
      corridor.angle_deg = cv.angle_degrees;
      corridor.width_ref_x_m = plot_.width_ref_x();
      corridor.width_ref_y_m = plot_.width_ref_y();
      if (r_.release_duration != kStillLeaking) corridor.max_extent_time_min = cv.time_min;
    }
  }
  report(kSeparator);
  plot_.finish();
  return Step::ChangeAnything;
}

void DispoutStage::write_contour_section(int i, const std::vector<ContourPoint>& points, bool with_peaks) {
  std::vector<float> peaks;
  if (with_peaks) {
    CaseField field(ctx_.computation_input());
    const float factor = r_.limit_units == 2 ? r_.ppm_per_mg_m3 : 1.0f;
    peaks.reserve(points.size());
    for (const ContourPoint& p : points) peaks.push_back(field.at(p.x_km, 0, false) * factor);
  }
  Session& s = ctx_.session;
  // The case's first computation starts the file; later ones append.  A
  // case that comes back changed appends, unless nothing created the file
  // yet; a new case always starts it, however the last case ended.
  const bool first_of_case = i == 1 && ctx_.setup_done == 0 && r_.change_mode == 0;
  const bool create = first_of_case || !s.contour_file_created;
  write_contour_file(s.settings.file("CONCXY.DAT"), create, contour_file_section(r_, i, points, peaks),
                     s.settings.files());
  s.contour_file_created = true;
}

void DispoutStage::plume_beyond(const ContourSearchResult& result) {
  Session& s = ctx_.session;
  const float x = result.beyond_x_km;
  const bool metric = r_.station_units == 1;
  const float shown = metric ? whole_part(x) : whole_part(x * units::kMilesPerKilometre);
  const char* screen_unit = metric ? "KM-PLOT DISCONTINUED" : "MI-PLOT DISCONTINUED";
  const char* report_unit =
      metric ? "KM-PLOT DISCONTINUED" : (r_.output_route == 1 ? "MI-PLOT DISCOTINUED" : "MI-PLOT DISCONTINUED");
  report(Line("PLUME EXTENDS BEYOND").number(shown).text(report_unit).str());
  if (r_.graphics_code == 2) con_.locate(8, 1);
  s.text_color();
  con_.line(Line("PLUME EXTENDS BEYOND").number(shown).text(screen_unit).str());
  con_.beep();
}

void DispoutStage::contour_not_reached(int i, const ContourSearchResult& result) {
  Session& s = ctx_.session;
  con_.beep();
  blank_line();
  if (r_.graphics_code == 1) s.warning_color();
  const float peak = result.peak_mg_m3;
  if (peak <= 0) {
    con_.line("NO POLLUTANTS AT THIS LEVEL");
    if (r_.release_duration != kStillLeaking && r_.wind_speed_10m * r_.elapsed_time * 60 >= 10000)
      con_.line("    (There may be concentrations beyond 100 km)");
  } else {
    con_.locate(20, 1);
    if (r_.graphics_code != 2) con_.text("NO PLOT - ");
    con_.line("GIVEN CONC IS TOO HIGH.");
    Line line("MAX CONC IS");
    if (r_.limit_units == 2) {
      line.number(cut_to_decimals(peak * r_.ppm_per_mg_m3, 2)).text("PPM AT X =");
    } else {
      line.number(cut_to_decimals(peak, 2)).text("MG/M3 AT X =");
    }
    const float xp = result.peak_x_km;
    if (result.stop_x_km >= 0.2f) {
      line.number(cut_to_decimals(xp, 2)).text("KM(");
      line.number(cut_to_decimals(xp * units::kMilesPerKilometre, 1)).text("MI) ");
    } else {
      line.number(whole_part(xp * 1000)).text("M(");
      line.number(whole_part(xp * units::kFeetPerKilometre4)).text("FT) ");
    }
    con_.line(line.str());
  }
  report(too_high_report_line(r_, i));
  s.prompt_color();
  write_contour_section(i, {}, false);
  ctx_.contours[i].points.clear();
}

DispoutStage::Step DispoutStage::after_not_reached() {
  blank_line();
  const std::string answer = con_.ask_text(Q::dispersion_change_unreached);
  if (is_yes(answer)) {
    ctx_.replay_mode = 0;
    return Step::ChangeMenu;
  }
  return ctx_.frame_drawn ? Step::EndOfCase : Step::RunAnotherCase;
}

void DispoutStage::show_table_row(int i, float max_distance) {
  Session& s = ctx_.session;
  if (r_.graphics_code != 0) {
    if (ctx_.printout_mode == 1) {
      s.prompt_color();
    } else {
      s.text_color();
    }
  }
  r_.contour_ppm[i] = table_ppm_value(r_, i);
  if (i == 1) {
    const ScreenPlace heading = table_heading_place(r_);
    con_.locate(heading.row, heading.column);
    con_.line(kTableHeading);
  }
  const ScreenPlace place = table_row_place(r_, i);
  if (place.positioned) con_.locate(place.row, place.column);
  con_.line(table_row_text(r_, i, max_distance));
}

void DispoutStage::show_corridor(float max_distance) {
  CorridorValues& cv = ctx_.corridor;
  const bool replay = ctx_.replay_mode == 1;
  const bool printout = ctx_.printout_mode == 1;
  if (!replay || !cv.computed) {
    cv.angle_degrees = corridor_angle_degrees(r_);
    cv.angle = cv.angle_degrees * r_.pi / 180;
  }
  const bool finite = r_.release_duration != kStillLeaking;
  if (!finite) {
    cv.distance_km = continuous_corridor_km(max_distance, r_.station_units);
    cv.time_min = 0;
  } else if (!replay || !cv.computed) {
    CorridorMarch march;
    if (r_.release_duration <= kInstantaneous) {
      march = instantaneous_march(ctx_.computation_input(), r_.lowest_contour_mg_m3);
    } else {
      con_.locate(22, 5);
      con_.line("PLEASE WAIT");
      march = finite_march(ctx_.computation_input(), r_.lowest_contour_mg_m3, ctx_.plot_scale);
    }
    cv.distance_km = corridor_floor_km(march.distance_km, max_distance, r_.station_units);
    cv.time_min = march.time_min;
  }
  cv.computed = true;
  cv.radius_pixels = cv.distance_km / pixel_scale(ctx_.plot_scale, r_.station_units) * 2100;
  cv.length_m = corridor_length_m(cv.distance_km);
  plot_.draw_corridor(cv.angle, cv.radius_pixels);

  if (!printout) {
    if (r_.graphics_code == 2) {
      con_.locate(14, 1);
    } else {
      con_.locate(22, 44);
    }
    con_.line(corridor_length_screen(cv.length_m, r_.station_units));
    if (!replay) report(corridor_length_report(cv.length_m, r_.station_units, r_.output_route, finite, cv.time_min));
  }
  const float bearing = corridor_bearing(r_.wind_direction);
  if (printout) return;
  if (r_.graphics_code != 2) con_.locate(23, 45);
  const float half = corridor_half_width(cv.angle_degrees);
  con_.line(corridor_direction_screen(bearing, half));
  if (!replay) {
    report(corridor_direction_report(bearing, half));
    report("");
  }
  if (finite) {
    con_.locate(19, 1);
    con_.line(Line("ELAPSED TIME IS").number(r_.elapsed_time).text("MIN").str());
    con_.line(Line("MAX DIST OCCURS AT").number(whole_part(cv.time_min)).text("MIN").str());
  }
}

}  // namespace korva
