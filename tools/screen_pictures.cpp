// Makes the pictures of the user's guide from a real run: the typical case
// (a continuous benzene spill at VALLEY FERTILIZER PLANT, answered as the
// README's quick start says) is run through the test console on the shipped
// data files, and
//   console.svg  the 80 x 25 text screen, characters and colours, as it
//                stands when the weather is to be confirmed;
//   plot.svg     the PLOT.SVG the same run wrote.
// Run:  screen_pictures SOURCE_ROOT OUT_DIR      (docs/images in the repository)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "session/session.h"
#include "session/stage_chain.h"
#include "platform/canvas.h"
#include "support/test_console.h"
#include "dialogues/chain/program.h"

namespace fs = std::filesystem;

namespace {

// The quick start's answers, in the order the dialogue asks.
const std::vector<std::string> kTypicalCase = {"",     "",
                                               "N",  // title, instructions, report to KRV.DAT
                                               "5",  // VALLEY FERTILIZER PLANT
                                               "Y",    "06-15-1992",
                                               "1430", "",    // the release date and time, confirmed
                                               "1",    "10",  // continuous release, BENZENE
                                               "20",   "270",
                                               "3",    "",   // 20 C, wind from 270 degrees at 3 m/s, confirmed
                                               "8",    "3",  // overcast, low cloud
                                               "",     "",
                                               "",   // dry ground, no inversion, confirmed
                                               "3",  // spill-site roughness 3 cm
                                               "",     "2",
                                               "50",   "",  // source known, GAL/MIN, 50, still leaking
                                               "",          // the proposed pool area
                                               "",     "1",
                                               "",           // averaging time, toxic corridor plot, the STEL
                                               "",           // height of interest
                                               "",     ""};  // no change, no other case

// Any clock: the quick start types the release date and time.
constexpr const char* kClock = "01-03-2027 02:10:00";
constexpr const char* kEgaColour = " 1            1 \r\n";

// The pictures' moments: the screen when these questions are asked.
const std::map<std::string, std::string> kShots = {{"station", "console.svg"}};

std::string hex_colour(int colour) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", korva::palette_rgb(colour));
  return buf;
}

std::string escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126 ? ' ' : c;
    }
  }
  return out;
}

// The text screen as an SVG: a cell 8 x 16 pixels, each stretch of one
// background on a row a rectangle, each stretch of one colour its text.
std::string text_screen_svg(const korva::Console& con) {
  constexpr int kW = 8, kH = 16;
  std::ostringstream s;
  const int width = korva::Console::kColumns * kW, height = korva::Console::kRows * kH;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 "
    << width << " " << height << "\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"" << hex_colour(0) << "\"/>\n";
  for (int row = 1; row <= korva::Console::kRows; ++row) {
    for (int col = 1; col <= korva::Console::kColumns;) {
      const int bg = con.cell(row, col).bg;
      int end = col;
      while (end <= korva::Console::kColumns && con.cell(row, end).bg == bg) ++end;
      if (bg != 0)
        s << "<rect x=\"" << (col - 1) * kW << "\" y=\"" << (row - 1) * kH << "\" width=\"" << (end - col) * kW
          << "\" height=\"" << kH << "\" fill=\"" << hex_colour(bg) << "\"/>\n";
      col = end;
    }
  }
  s << "<g font-family=\"DejaVu Sans Mono, Consolas, monospace\" font-size=\"13\">\n";
  for (int row = 1; row <= korva::Console::kRows; ++row) {
    for (int col = 1; col <= korva::Console::kColumns;) {
      const int fg = con.cell(row, col).fg;
      int end = col;
      std::string run;
      while (end <= korva::Console::kColumns && con.cell(row, end).fg == fg) run += con.cell(row, end++).ch;
      // Each stretch between runs of blanks at its own column, so no viewer
      // can close up the blanks.
      for (std::size_t a = run.find_first_not_of(' '); a != std::string::npos;) {
        std::size_t b = run.find("  ", a);
        if (b == std::string::npos) b = run.find_last_not_of(' ') + 1;
        s << "<text x=\"" << (col - 1 + static_cast<int>(a)) * kW << "\" y=\"" << row * kH - 4 << "\" textLength=\""
          << (b - a) * kW << "\" fill=\"" << hex_colour(fg) << "\">" << escaped(run.substr(a, b - a)) << "</text>\n";
        a = run.find_first_not_of(' ', b);
      }
      col = end;
    }
  }
  s << "</g>\n</svg>\n";
  return s.str();
}

// The test console, taking a picture of the screen when a chosen question
// is asked.
class PictureConsole : public korva::TestConsole {
 public:
  using TestConsole::TestConsole;
  std::map<std::string, std::string> pictures;  // file name -> SVG

 protected:
  std::optional<std::string> read_line() override {
    const auto shot = kShots.find(question_key());
    if (shot != kShots.end() && !pictures.count(shot->second)) pictures[shot->second] = text_screen_svg(*this);
    return TestConsole::read_line();
  }
};

bool write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screen_pictures SOURCE_ROOT OUT_DIR\n";
    return 2;
  }
  const fs::path source = argv[1], out = argv[2];
  std::random_device rd;
  const fs::path work = fs::temp_directory_path() / ("korva-pictures-" + std::to_string(rd()));
  int status = 0;
  try {
    fs::create_directories(work);
    fs::create_directories(out);
    for (const char* name : {"SD.DAT", "CH.DAT", "EVAP.DAT"})
      fs::copy_file(source / "data" / name, work / name, fs::copy_options::overwrite_existing);
    write_file(work / "DEVICE.DAT", kEgaColour);
    korva::Settings settings;
    settings.work_dir = work;
    settings.pause_ms_per_1000 = 0;
    settings.fixed_clock = kClock;
    settings.console = korva::ConsoleKind::Plain;
    settings.map_files = false;
    PictureConsole con(kTypicalCase);
    {
      korva::Session session(con, settings);
      korva::run_chain(session, korva::all_stages(), korva::StageId::Korva);
      session.report.close_file();
    }
    if (con.answers_left() != 0 || con.pictures.size() != kShots.size() || !fs::exists(work / "PLOT.SVG")) {
      std::cerr << "screen_pictures: the typical case did not run as the quick start says\n";
      status = 1;
    }
    for (const auto& [name, svg] : con.pictures)
      if (!write_file(out / name, svg)) {
        std::cerr << "screen_pictures: " << (out / name).string() << " cannot be written\n";
        status = 1;
      }
    if (status == 0) fs::copy_file(work / "PLOT.SVG", out / "plot.svg", fs::copy_options::overwrite_existing);
  } catch (const std::exception& e) {
    std::cerr << "screen_pictures: " << e.what() << "\n";
    status = 1;
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return status;
}
