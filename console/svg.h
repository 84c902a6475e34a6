// The graphics screen as an SVG image: the background, every line and arc of
// the canvas, and the text of the screen cells as text, on the screen's pixel
// grid (640 x 350 or 640 x 200) shown in the display's proportions, and in
// its colours.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/files/atomic_file.h"
#include "platform/canvas.h"

namespace korva {

class Console;

// A run of text in one colour on one row of the 80 x 25 screen.
struct TextRun {
  int row = 1;     // 1 .. 25
  int column = 1;  // 1 .. 80, of the first character
  int colour = 15;
  std::string text;
};

// The non-blank text of the console's cells, one run per stretch of one
// colour, with blanks at either end left out.
std::vector<TextRun> screen_text(const Console& console);

// A stretch of cells on one row printed since the last clear (blanks too).
struct CellSpan {
  int row = 1;
  int column = 1;
  int count = 1;
};

// The printed cells of the console's screen, one span per stretch of a row.
std::vector<CellSpan> written_cells(const Console& console);

// The image; the cells of `covered` are painted in the background colour
// over the drawing, as printed text covers it on the screen, and the text
// goes on top.
std::string svg_document(const Canvas& canvas, const std::vector<TextRun>& text,
                         const std::vector<CellSpan>& covered = {});

// Writes the document to a work file beside the target and renames it over
// the target, so a failed write leaves no half image.  A failure throws
// OutputError naming the file, and an earlier image of that name is removed,
// so none stays looking current (write_output_file, model/files/atomic_file.h).
void write_svg(const std::filesystem::path& file, const Canvas& canvas, const std::vector<TextRun>& text,
               const std::vector<CellSpan>& covered = {}, const FileSteps& steps = real_file_steps());

// The first of PLOT1.SVG, PLOT2.SVG, ... not present in folder (at most
// 9999, then the last one is reused).
std::filesystem::path next_numbered_plot(const std::filesystem::path& folder);

}  // namespace korva
