#include "output/plot/corridor_plot.h"

#include <cmath>

#include "console/svg.h"

namespace korva {

namespace {
constexpr float kInnerRadius = 83;
constexpr float kOuterRadius = 166;
constexpr float kTickHalf = 5;
}  // namespace

bool CorridorPlot::graphics() const {
  const float g = session_.record.graphics_code;
  return g == 0 || g == 1;
}

bool CorridorPlot::ega() const { return session_.record.graphics_code == 1; }

void CorridorPlot::draw_line(PixelPoint a, PixelPoint b) {
  Console& con = session_.console;
  con.canvas().line(a.x, a.y, b.x, b.y, con.foreground());
}

void CorridorPlot::draw_frame(float plot_scale, bool printout_mode) {
  Console& con = session_.console;
  const CaseRecord& r = session_.record;
  printout_mode_ = printout_mode;
  frame_drawn_ = true;
  placement_ = plot_placement(r.graphics_code, printout_mode, r.station_units, plot_scale, r.wind_direction, r.pi);
  start_contour();

  if (graphics()) {
    con.set_graphics_mode(true);
    if (ega() && r.monitor_code == 1) {
      // Blue screen for the operator, black for the printer.
      con.color(15);
      con.background(printout_mode ? 0 : 1);
    }
    con.canvas().reset(screen_height(r.graphics_code), con.background_color());
    // The images show the plot with a kilometre as long across as up.
    con.canvas().set_plot_aspect(placement_.aspect);
  }
  con.clear();

  const float cx = placement_.center_x;
  const float cy = placement_.center_y;
  const float aspect = placement_.aspect;
  const bool printer_layout = printout_mode && ega();
  if (graphics()) {
    Canvas& canvas = con.canvas();
    if (ega()) session_.prompt_color();
    canvas.circle(cx, cy, kInnerRadius, aspect, con.foreground());
    canvas.circle(cx, cy, kOuterRadius, aspect, con.foreground());
    for (const float radius : {kOuterRadius, kInnerRadius}) {
      for (int deg = 0; deg < 360; deg += 10) {
        const float a = static_cast<float>(deg) * r.pi / 180;
        const float c = std::cos(a), s = std::sin(a);
        draw_line({(radius - kTickHalf) * c + cx, (radius - kTickHalf) * s * aspect + cy},
                  {(radius + kTickHalf) * c + cx, (radius + kTickHalf) * s * aspect + cy});
      }
    }
    const char* unit = r.station_units == 2 ? "mi" : "km";
    if (!printer_layout) {
      draw_line({141, cy}, {491, cy});
      if (ega()) session_.text_color();
      con.locate(6, 23);
      con.number(plot_scale).text(unit);
      con.locate(9, 31);
      con.number(plot_scale * 0.5f).text(unit);
      if (ega()) {
        draw_line({316, 30}, {316, 300});
      } else {
        draw_line({316, 16}, {316, 171});
      }
      con.locate(2, 40);
      con.text("N");
      con.locate(22, 40);
      con.text("S");
      draw_line({141, cy}, {491, cy});
    } else {
      con.locate(8, 22);
      con.number(plot_scale).text(unit);
      con.locate(10, 31);
      con.number(plot_scale * 0.5f).text(unit);
      draw_line({316, 56}, {316, 264});
      con.locate(5, 40);
      con.text("N");
      con.locate(19, 40);
      con.text("S");
      draw_line({130, cy}, {500, cy});
    }
    con.locate(12, 17);
    con.text("W");
    con.locate(12, 63);
    con.text("E");
  }

  if (printout_mode) return;
  con.locate(2, 4);
  con.line(r.chemical_name);
  con.end_line();
  con.text("   ").line(r.station_name);
  con.text("   DATE: ").line(r.release_date);
  con.text("   TIME: ").text(r.release_time).line(" LST");
  if (!graphics()) {
    con.locate(9, 2);
    con.line("PLEASE WAIT");
  }
}

void CorridorPlot::start_contour() {
  drawn_points_ = 0;
  width_ref_x_ = 0;
  width_ref_y_ = 0;
}

std::optional<float> CorridorPlot::draw_point(int i, float x_km, float y_m, float previous_x_km) {
  const CaseRecord& r = session_.record;
  const float x_m = 1000 * x_km;
  if (drawn_points_ == 0) {
    first_drawn_index_ = i;
    // The contour starts at the ends of the source, or on the axis at the
    // point before this one.
    const DrawingStart start = drawing_start(i, previous_x_km, r.source_diameter);
    previous_left_ = place(placement_, start.left.x_m, start.left.y_m);
    previous_right_ = place(placement_, start.right.x_m, start.right.y_m);
  }
  const PixelPoint left = place(placement_, x_m, y_m);
  const PixelPoint right = place(placement_, x_m, -y_m);
  if (y_m >= width_ref_y_) {
    width_ref_y_ = 3 * y_m;
    width_ref_x_ = x_m;
  }
  if (ega()) {
    if (printout_mode_) {
      session_.prompt_color();
    } else {
      session_.warning_color();
    }
  }
  std::optional<float> max_distance;
  if (graphics()) {
    draw_line(previous_left_, left);
    draw_line(previous_right_, right);
  }
  if (i > 1 && y_m <= 0) max_distance = r.station_units == 2 ? x_m / 1609 : x_m / 1000;
  ++drawn_points_;
  previous_left_ = left;
  previous_right_ = right;
  return max_distance;
}

void CorridorPlot::draw_corridor(float corridor_angle, float corridor_radius) {
  Console& con = session_.console;
  const CaseRecord& r = session_.record;
  if (r.graphics_code != 0) {
    if (printout_mode_) {
      session_.prompt_color();
    } else {
      session_.warning_color();
    }
  }
  if (!graphics()) return;
  const CorridorShape shape =
      corridor_shape(placement_, corridor_angle, corridor_radius, width_ref_x_, width_ref_y_, r.pi);
  for (const CorridorShape::Segment& s : shape.lines) draw_line(s.from, s.to);
  con.canvas().arc(placement_.center_x, placement_.center_y, shape.radius, shape.arc_start, shape.arc_end,
                   placement_.aspect, con.foreground());
  if (ega()) session_.text_color();
}

std::optional<std::filesystem::path> CorridorPlot::finish() {
  // The printer layout goes to its own numbered file (save_printout);
  // PLOT.SVG keeps the plot as the operator saw it.
  if (!graphics() || !frame_drawn_ || printout_mode_ || !session_.settings.plot_images) return std::nullopt;
  const Console& con = session_.console;
  // A screen cleared since the frame (a later computation that drew none)
  // holds no plot: the last image stays.
  if (!con.graphics_mode() || con.canvas().empty()) return std::nullopt;
  const std::filesystem::path file = session_.settings.file("PLOT.SVG");
  write_svg(file, con.canvas(), screen_text(con), written_cells(con), session_.settings.files());
  return file;
}

std::optional<std::string> CorridorPlot::save_printout() {
  if (!graphics() || !frame_drawn_) return std::nullopt;
  const std::filesystem::path file = next_numbered_plot(session_.settings.work_dir);
  const Console& con = session_.console;
  const std::string name = file.filename().string();
  Printer& printer = session_.report.printer();
  try {
    write_svg(file, con.canvas(), screen_text(con), written_cells(con), session_.settings.files());
  } catch (const OutputError&) {
    // The operator looks for the dump in the printout: say it is missing;
    // the failure then ends the run.
    printer.print_line("SCREEN DUMP OF THE PLUME PLOT COULD NOT BE WRITTEN: " + name);
    throw;
  }
  printer.print_line("SCREEN DUMP OF THE PLUME PLOT: " + name);
  return name;
}

}  // namespace korva
