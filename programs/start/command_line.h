// The command line of the programs.  Every program answers --help and
// --version; korva also takes --init, --case (with --follow), --record, --batch and --serve.  Without options a program
// runs its dialogue as before.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

struct CommandLine {
  enum class Mode { Dialogue, Help, Version, Init, Case, Record, Batch, Serve, Refused };
  Mode mode = Mode::Dialogue;
  std::string case_file;     // --case CASE.json, or --record CASE.json (the file written)
  bool show_screen = false;  // --screen: the case's screen transcript on standard error
  std::string follow_feed;   // --follow FEED (with --case): the weather feed, "-" standard input
  bool once = false;         // --once (with --follow): read the feed to its end and stop
  std::string cases_file;    // --batch CASES.jsonl
  int jobs = 0;              // --jobs N; 0: one per processor
  std::string out_dir;       // --out DIR; empty: --batch keeps no case files, --case writes in the working folder
  std::string serve_dir;     // --serve [DIR]; empty: the working folder
  std::string listen;        // --listen ADDRESS:PORT; empty: 127.0.0.1
  std::string refusal;       // why the command line was refused (Mode::Refused)
};

// `program` is the program's name ("korva", "stnedit", ...); args are the
// arguments after the program name.
CommandLine parse_command_line(std::string_view program, const std::vector<std::string>& args);

// `data_folder` is where the shipped data files are (shipped_data_folder();
// empty: not found).
std::string help_text(std::string_view program, const std::filesystem::path& data_folder = {});
// The project's version and the model version of the title screen.
std::string version_text(std::string_view program);

// KORVA_CLOCK, when set, must be a reading "MM-DD-YYYY HH:MM:SS": why it is
// refused, or nothing when it is unset, empty or good.
std::optional<std::string> clock_setting_refusal(const char* value);

// The name a program is called by: "korva-setup" when it was started under
// that name (as installed), else its own name.
std::string invoked_name(std::string_view program, const char* argv0);

// Answers --help, --version and a refused command line on standard output
// (a refusal on standard error) and gives the exit status; nothing when the
// command line asks for the program's own work.  Exit status 2 for a
// refused command line, and for a malformed KORVA_CLOCK when korva is to
// work a case (the dialogue, --case, --batch).
std::optional<int> answer_command_line(std::string_view program, const CommandLine& line);
// The same for a program whose only options are --help and --version.
std::optional<int> answer_common_options(std::string_view program, int argc, char** argv);

std::vector<std::string> arguments(int argc, char** argv);

}  // namespace korva
