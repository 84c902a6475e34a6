#include "console/svg.h"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "model/files/atomic_file.h"
#include "console/console.h"

namespace korva {

namespace {

std::string hex_colour(int colour) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", palette_rgb(colour));
  return buf;
}

// Coordinates with two decimals; a non-finite value (never drawn) becomes 0.
std::string num(float v) {
  if (!std::isfinite(v)) v = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string escaped(const std::string& s) {
  std::string out;
  for (char ch : s) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Only printable ASCII reaches an image; anything else shows as '?'.
        out += (static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) < 127) ? ch : '?';
    }
  }
  return out;
}

std::string arc_element(const Primitive& p, const std::string& colour) {
  const float rx = std::fabs(p.radius);
  const float ry = std::fabs(p.radius * p.aspect);
  if (p.full) {
    return "<ellipse cx=\"" + num(p.x1) + "\" cy=\"" + num(p.y1) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) +
           "\" stroke=\"" + colour + "\"/>";
  }
  float sweep = p.end - p.start;
  if (sweep < 0) sweep += Canvas::kTwoPi;
  const float x0 = p.x1 + rx * std::cos(p.start);
  const float y0 = p.y1 - ry * std::sin(p.start);
  const float x1 = p.x1 + rx * std::cos(p.end);
  const float y1 = p.y1 - ry * std::sin(p.end);
  // Counter-clockwise on the screen (y downwards) is the negative sweep.
  const int large = sweep > 3.14159265f ? 1 : 0;
  return "<path d=\"M " + num(x0) + " " + num(y0) + " A " + num(rx) + " " + num(ry) + " 0 " + std::to_string(large) +
         " 0 " + num(x1) + " " + num(y1) + "\" stroke=\"" + colour + "\"/>";
}

}  // namespace

std::vector<TextRun> screen_text(const Console& console) {
  std::vector<TextRun> runs;
  for (int r = 1; r <= Console::kRows; ++r) {
    int c = 1;
    while (c <= Console::kColumns) {
      const Cell& first = console.cell(r, c);
      if (first.ch == ' ') {
        ++c;
        continue;
      }
      TextRun run;
      run.row = r;
      run.column = c;
      run.colour = first.fg;
      // A single blank stays inside a run when text of the same colour
      // follows; a wider gap starts a new run.
      int end = c;
      int k = c + 1;
      while (k <= Console::kColumns) {
        const Cell& cell = console.cell(r, k);
        if (cell.ch != ' ') {
          if (cell.fg != run.colour) break;
          end = k;
        } else if (k - end >= 2) {
          break;
        }
        ++k;
      }
      for (int j = c; j <= end; ++j) run.text += console.cell(r, j).ch;
      runs.push_back(std::move(run));
      c = end + 1;
    }
  }
  return runs;
}

std::vector<CellSpan> written_cells(const Console& console) {
  std::vector<CellSpan> spans;
  for (int r = 1; r <= Console::kRows; ++r) {
    for (int c = 1; c <= Console::kColumns; ++c) {
      if (!console.cell(r, c).written) continue;
      CellSpan span{r, c, 0};
      while (c <= Console::kColumns && console.cell(r, c).written) {
        ++span.count;
        ++c;
      }
      spans.push_back(span);
    }
  }
  return spans;
}

std::string svg_document(const Canvas& canvas, const std::vector<TextRun>& text, const std::vector<CellSpan>& covered) {
  const bool mono = canvas.monochrome();
  const std::string w = std::to_string(canvas.width());
  const std::string h = std::to_string(canvas.height());
  const float cell_h = canvas.cell_height();
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The pixel grid is the viewBox, stretched to the display's proportions:
  // the screen's pixels are not square, and the drawing allows for it.
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + num(canvas.display_height()) +
       "\" viewBox=\"0 0 " + w + " " + h + "\" preserveAspectRatio=\"none\">\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" +
       hex_colour(mono ? 0 : canvas.background()) + "\"/>\n";
  s += "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
  for (const Primitive& p : canvas.primitives()) {
    // A point that is not a number is not drawn (as on the terminal).
    const bool finite = std::isfinite(p.x1) && std::isfinite(p.y1) &&
                        (p.kind == Primitive::Kind::Line ? std::isfinite(p.x2) && std::isfinite(p.y2)
                                                         : std::isfinite(p.radius) && std::isfinite(p.aspect));
    if (!finite) continue;
    const std::string colour = hex_colour(mono ? 15 : p.colour);
    if (p.kind == Primitive::Kind::Line) {
      s += "<line x1=\"" + num(p.x1) + "\" y1=\"" + num(p.y1) + "\" x2=\"" + num(p.x2) + "\" y2=\"" + num(p.y2) +
           "\" stroke=\"" + colour + "\"/>\n";
    } else {
      s += arc_element(p, colour) + "\n";
    }
  }
  s += "</g>\n";
  for (const CellSpan& span : covered) {
    s += "<rect x=\"" + num(static_cast<float>(span.column - 1) * Canvas::cell_width()) + "\" y=\"" +
         num(static_cast<float>(span.row - 1) * cell_h) + "\" width=\"" +
         num(static_cast<float>(span.count) * Canvas::cell_width()) + "\" height=\"" + num(cell_h) + "\" fill=\"" +
         hex_colour(mono ? 0 : canvas.background()) + "\"/>\n";
  }
  // A monospace font advances 0.6 em: this size gives one 8-pixel cell per
  // character, and the group squeezes it upright into the cell height, so the
  // text fills its cells also where a renderer ignores textLength.
  const float font_px = Canvas::cell_width() / 0.6f;
  // Rounded as written, so the rows land where the squeezed group puts them.
  const float squeeze = std::round(cell_h * 0.85f / font_px * 100) / 100;
  s += "<g font-family=\"monospace\" font-size=\"" + num(font_px) + "\" transform=\"scale(1 " + num(squeeze) +
       ")\" xml:space=\"preserve\">\n";
  for (const TextRun& run : text) {
    const float x = static_cast<float>(run.column - 1) * Canvas::cell_width();
    const float y = (static_cast<float>(run.row) * cell_h - cell_h * 0.22f) / squeeze;
    const float length = static_cast<float>(run.text.size()) * Canvas::cell_width();
    s += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" textLength=\"" + num(length) +
         "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + hex_colour(mono ? 15 : run.colour) + "\">" +
         escaped(run.text) + "</text>\n";
  }
  s += "</g>\n</svg>\n";
  return s;
}

void write_svg(const std::filesystem::path& file, const Canvas& canvas, const std::vector<TextRun>& text,
               const std::vector<CellSpan>& covered, const FileSteps& steps) {
  write_output_file(file, svg_document(canvas, text, covered), "THE PLOT IMAGE", steps);
}

std::filesystem::path next_numbered_plot(const std::filesystem::path& folder) {
  std::filesystem::path candidate;
  for (int n = 1; n <= 9999; ++n) {
    candidate = folder / ("PLOT" + std::to_string(n) + ".SVG");
    std::error_code ec;
    // Any name there counts as taken, a link that leads nowhere included.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
  return candidate;
}

}  // namespace korva
