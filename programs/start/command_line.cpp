#include "programs/start/command_line.h"

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "platform/clock.h"
#include "programs/start/init_files.h"
#include "model/version.h"

namespace korva {

namespace {

struct ProgramHelp {
  std::string_view name;
  std::string_view what;
};

constexpr ProgramHelp kPrograms[] = {
    {"korva", "works a case of a toxic-chemical release: start-up, case input, source, dispersion"},
    {"casein", "the case input stage (started by korva)"},
    {"sourceq", "the source strength stage (started by korva)"},
    {"stackq", "the stack plume stage (started by korva)"},
    {"dispout", "the dispersion and output stage (started by korva)"},
    {"stnedit", "lists, creates, edits, adds and deletes stations in SD.DAT"},
    {"chemedit", "lists, edits, adds and deletes chemicals in CH.DAT"},
    {"setup", "asks the graphics adapter and monitor and writes DEVICE.DAT"},
};

std::string_view what_of(std::string_view program) {
  if (program.starts_with("korva-")) program.remove_prefix(6);  // as installed
  for (const ProgramHelp& p : kPrograms)
    if (p.name == program) return p.what;
  return "a program of KORVA";
}

bool is_korva(std::string_view program) { return program == "korva"; }

CommandLine only(CommandLine::Mode mode) {
  CommandLine c;
  c.mode = mode;
  return c;
}

CommandLine refused(std::string why) {
  CommandLine c;
  c.mode = CommandLine::Mode::Refused;
  c.refusal = std::move(why);
  return c;
}

}  // namespace

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

CommandLine parse_command_line(std::string_view program, const std::vector<std::string>& args) {
  CommandLine c;
  bool jobs_given = false;
  bool out_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--help" || a == "-h") return only(CommandLine::Mode::Help);
    if (a == "--version") return only(CommandLine::Mode::Version);
    if (!is_korva(program)) return refused("unknown option " + a);
    if (a == "--init") {
      c.mode = CommandLine::Mode::Init;
    } else if (a == "--case") {
      if (!has_value) return refused("--case needs a case file");
      c.mode = CommandLine::Mode::Case;
      c.case_file = args[++i];
    } else if (a == "--record") {
      if (!has_value) return refused("--record needs the case file to write");
      c.mode = CommandLine::Mode::Record;
      c.case_file = args[++i];
    } else if (a == "--follow") {
      if (!has_value || args[i + 1].empty()) return refused("--follow needs a feed (a file, or - for standard input)");
      c.follow_feed = args[++i];
    } else if (a == "--once") {
      c.once = true;
    } else if (a == "--screen") {
      c.show_screen = true;
    } else if (a == "--batch") {
      if (!has_value) return refused("--batch needs a cases file");
      c.mode = CommandLine::Mode::Batch;
      c.cases_file = args[++i];
    } else if (a == "--serve") {
      c.mode = CommandLine::Mode::Serve;
      if (has_value && !args[i + 1].empty() && args[i + 1][0] != '-') c.serve_dir = args[++i];
    } else if (a == "--listen") {
      if (!has_value || args[i + 1].empty()) return refused("--listen needs ADDRESS:PORT");
      c.listen = args[++i];
    } else if (a == "--jobs") {
      if (!has_value) return refused("--jobs needs a number");
      const std::string& v = args[++i];
      int n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 1024)
        return refused("--jobs takes a whole number from 1 to 1024, not " + v);
      c.jobs = n;
      jobs_given = true;
    } else if (a == "--out") {
      if (!has_value) return refused("--out needs a folder");
      c.out_dir = args[++i];
      if (c.out_dir.empty()) return refused("--out needs a folder");
      out_given = true;
    } else {
      return refused("unknown option " + a);
    }
  }
  if (c.mode != CommandLine::Mode::Batch && jobs_given) return refused("--jobs belongs to --batch");
  if (c.mode != CommandLine::Mode::Batch && c.mode != CommandLine::Mode::Case && out_given)
    return refused("--out belongs to --case or --batch");
  if (c.mode != CommandLine::Mode::Serve && !c.listen.empty()) return refused("--listen belongs to --serve");
  if (c.mode != CommandLine::Mode::Case && c.show_screen) return refused("--screen belongs to --case");
  if (c.mode != CommandLine::Mode::Case && !c.follow_feed.empty()) return refused("--follow belongs to --case");
  if (c.follow_feed.empty() && c.once) return refused("--once belongs to --follow");
  return c;
}

std::string help_text(std::string_view program, const std::filesystem::path& data_folder) {
  std::string s = "usage: " + std::string(program) + " [--help] [--version]";
  if (is_korva(program)) {
    s += "\n       korva --init\n       korva --case CASE.json [--out DIR] [--screen]"
         "\n       korva --record CASE.json"
         "\n       korva --batch CASES.jsonl [--jobs N] [--out DIR]"
         "\n       korva --serve [DIR] [--listen ADDRESS:PORT]";
  }
  s += "\n\n" + std::string(program) + ": " + std::string(what_of(program)) + ".\n";
  s += "Without options the dialogue runs on the console, on the data files of the\n"
       "working folder (KORVA_DIR, default the current folder).\n";
  if (is_korva(program)) {
    s += "\n  --init            copy the shipped data files (SD.DAT, CH.DAT, EVAP.DAT,\n"
         "                    DEVICE.DAT) into the working folder where they are missing\n"
         "  --case FILE       run the case of a case file (JSON: question keys and their\n"
         "                    answers); RESULTS.JSON on standard output\n"
         "  --out DIR         with --case: write the case's files in DIR (default: the\n"
         "                    working folder)\n"
         "  --screen          with --case: the screen transcript on standard error\n"
         "  --follow FEED     with --case: after each computation apply the next weather\n"
         "                    observation of FEED (JSON lines or CSV; - standard input)\n"
         "                    and compute again; one JSON line per computation on\n"
         "                    standard output; SIGINT or SIGTERM ends it\n"
         "  --once            with --follow: read FEED to its end and stop\n"
         "  --record FILE     run the dialogue as usual and, when it ends, write its\n"
         "                    answers to FILE as a case file that --case replays\n"
         "  --batch FILE      run one case per line of FILE (JSON lines); one result line\n"
         "                    per case on standard output, in input order\n"
         "  --jobs N          cases run at the same time (default: one per processor)\n"
         "  --out DIR         with --batch: keep each case's files in DIR/<id>/\n"
         "  --serve [DIR]     show the case of DIR (default: the working folder) on a live\n"
         "                    map in the browser, on http://127.0.0.1 (port KORVA_PORT)\n"
         "  --listen A:P      with --serve: listen on address A, port P instead\n";
  }
  s += "  --help            this text\n"
       "  --version         the version\n";
  if (data_folder.empty()) {
    s += "\nThe shipped data files cannot be found beside this program.\n";
  } else {
    s += "\nShipped data files (SD.DAT, CH.DAT, EVAP.DAT, DEVICE.DAT): " + data_folder.string() + "\n";
    if (is_korva(program)) s += "Example case files: " + (data_folder / "examples").string() + "\n";
  }
  return s;
}

std::string version_text(std::string_view program) {
  return std::string(program) + " " KORVA_VERSION " (model " + std::string(kModelVersion) + ")\n";
}

std::optional<std::string> clock_setting_refusal(const char* value) {
  if (value == nullptr || *value == '\0' || is_clock_reading(value)) return std::nullopt;
  return "KORVA_CLOCK must be a date and time MM-DD-YYYY HH:MM:SS in UTC (as \"06-15-1992 14:30:00\"), not \"" +
         std::string(value) + "\"";
}

std::string invoked_name(std::string_view program, const char* argv0) {
  if (argv0 == nullptr) return std::string(program);
  const std::string called = std::filesystem::path(argv0).filename().string();
  return called == "korva-" + std::string(program) ? called : std::string(program);
}

std::optional<int> answer_command_line(std::string_view program, const CommandLine& line) {
  switch (line.mode) {
    case CommandLine::Mode::Help: std::cout << help_text(program, shipped_data_folder()); return 0;
    case CommandLine::Mode::Version: std::cout << version_text(program); return 0;
    case CommandLine::Mode::Refused:
      std::cerr << program << ": " << line.refusal << "\n" << help_text(program, shipped_data_folder());
      return 2;
    case CommandLine::Mode::Dialogue:
    case CommandLine::Mode::Case:
    case CommandLine::Mode::Batch:
      // A fixed clock that cannot be read would otherwise leave the case on
      // the real clock without a word.
      if (is_korva(program)) {
        if (const auto refusal = clock_setting_refusal(std::getenv("KORVA_CLOCK"))) {
          std::cerr << program << ": " << *refusal << "\n";
          return 2;
        }
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<int> answer_common_options(std::string_view program, int argc, char** argv) {
  const std::string name = invoked_name(program, argc > 0 ? argv[0] : nullptr);
  return answer_command_line(name, parse_command_line(program, arguments(argc, argv)));
}

}  // namespace korva
