#include "runs/case_files/case_runner.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <system_error>

#include "runs/case_files/case_answers.h"
#include "runs/case_files/output_set.h"
#include "runs/case_files/scripted_console.h"
#include "model/files/atomic_file.h"
#include "model/files/data_set.h"
#include "session/session.h"
#include "session/stage_chain.h"
#include "platform/printer.h"
#include "output/publish/publish.h"
#include "output/results_json/results_json.h"
#include "dialogues/chain/program.h"

namespace korva {

namespace fs = std::filesystem;

namespace {

CaseFileOutcome fault(int status, std::string key, std::string message) {
  CaseFileOutcome o;
  o.status = status;
  o.error_key = std::move(key);
  for (char& c : message)
    if (c == '\n') c = ' ';
  o.error_message = std::move(message);
  return o;
}

bool is_numbered_plot(const std::string& name) {
  if (name.size() < 9 || name.rfind("PLOT", 0) != 0 || name.substr(name.size() - 4) != ".SVG") return false;
  for (std::size_t i = 4; i + 4 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Puts the output folder's print file into the scratch folder, so the case
// appends to it, and empty stand-ins for its numbered plots, so a printout
// takes the next free number.  Returns the stand-ins.
std::vector<std::string> seed_scratch(const fs::path& target, const fs::path& scratch, const Settings& s) {
  std::vector<std::string> stand_ins;
  const fs::path print_file = fs::path(s.print_file);
  const fs::file_status kind = fs::symlink_status(target / print_file);
  if (print_file.is_relative() && fs::is_symlink(kind))
    throw OutputError("THE PRINTER (" + print_file.filename().string() + ") CANNOT BE WRITTEN (" + kLinkRefused + ")");
  if (print_file.is_relative() && fs::exists(kind))
    fs::copy_file(target / print_file, scratch / print_file, fs::copy_options::overwrite_existing);
  for (const auto& e : fs::directory_iterator(target)) {
    const std::string name = e.path().filename().string();
    if (!is_numbered_plot(name)) continue;
    std::ofstream(scratch / name, std::ios::binary).close();
    stand_ins.push_back(name);
  }
  return stand_ins;
}

// Moves what the case wrote into the working folder.  Every name is
// checked first (a plain file or nothing there), so that a folder or a link
// in a file's place stops the case before anything is moved.
std::vector<std::string> move_files(const fs::path& scratch, const fs::path& target,
                                    const std::vector<std::string>& stand_ins, const FileSteps& steps) {
  std::vector<std::string> moved;
  for (const auto& e : fs::directory_iterator(scratch)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (std::find(stand_ins.begin(), stand_ins.end(), name) != stand_ins.end()) continue;
    const fs::file_status there = fs::symlink_status(target / name);
    if (fs::exists(there) && !fs::is_regular_file(there))
      throw OutputError(name + " CANNOT BE MOVED INTO " + target.string() + ": " +
                        (fs::is_symlink(there) ? std::string(kLinkRefused) : "it is not a plain file"));
    moved.push_back(name);
  }
  for (const std::string& name : moved) {
    if (const int err = rename_into_place(scratch / name, target / name, false, steps))
      throw OutputError(name + " CANNOT BE MOVED INTO " + target.string() + ": " + std::strerror(err));
  }
  std::sort(moved.begin(), moved.end());
  return moved;
}

}  // namespace

CaseFileOutcome run_case(const nlohmann::json& case_doc, const CaseSettings& cs) {
  std::optional<CaseAnswers> answers;
  try {
    answers.emplace(case_doc);
  } catch (const CaseFileError& e) {
    return fault(2, e.key(), e.what());
  }
  Settings s = cs.settings;
  // The case's folder is its own (a scratch folder, a new set or a batch
  // case's folder): there is no earlier run's case in it to keep.
  s.keep_last_case = false;
  const fs::path target = cs.out_dir.empty() ? cs.settings.work_dir : cs.out_dir;

  CaseFileOutcome out;
  try {
    std::error_code ec;
    if (cs.keep_files && !cs.in_memory) {
      fs::create_directories(target, ec);
      if (ec) return fault(4, "", "the output folder " + target.string() + " cannot be created: " + ec.message());
    }
    // The data files of the working folder, read before the files of the
    // case go elsewhere.
    std::shared_ptr<const DataSet> own_data;
    if (!cs.data_set) own_data = load_data_set(cs.settings.work_dir);
    std::optional<ScratchFolder> scratch;
    std::optional<OutputSet> set;
    std::vector<std::string> stand_ins;
    if (cs.keep_files && cs.in_place) {
      s.work_dir = target;
    } else if (cs.keep_files && !cs.out_dir.empty()) {
      set.emplace(target, s.print_file, s.files());
      s.work_dir = set->folder();
    } else {
      // The scratch folder of one case; the leftovers of killed runs go
      // first (never the current set of a folder that --out wrote into).
      const fs::path parent = cs.keep_files ? target : fs::temp_directory_path();
      remove_leftovers(parent, ".korva-case-", current_generation(parent));
      scratch.emplace(parent, ".korva-case-");
      if (cs.keep_files) stand_ins = seed_scratch(target, scratch->path(), s);
      s.work_dir = scratch->path();
    }
    {
      ScriptedConsole console(*answers, cs.transcript);
      // Nobody sees the screen when there is no transcript and no plot
      // image (drawn from the screen's cells).
      console.set_headless(!cs.transcript && !s.plot_images);
      Session session(console, s);
      session.data_set = cs.data_set ? cs.data_set : own_data.get();
      try {
        run_chain(session, all_stages(), StageId::Korva);
        if (session.settings.results_at_end) {
          // What the stages left, written once.
          session.settings.results_at_end = false;
          publish_results(session);
        }
        session.report.close_file();
        if (cs.results_as_line) out.results_line = results::results_line(session.results);
        else out.results = results::results_to_json(session.results);
      } catch (const CaseFileError& e) {
        return fault(2, e.key(), e.what());
      } catch (const DataFileError& e) {
        return fault(2, "", std::string("DATA FILE ERROR: ") + e.what());
      } catch (const OutputError& e) {
        return fault(4, "", e.what());
      } catch (const EndOfInput&) {
        return fault(1, "", "the dialogue ended without an answer");
      }
    }
    out.unused_keys = answers->never_asked();
    out.notes = answers->notes();
    out.asked_keys = answers->asked();
    if (set) out.files = set->publish();
    if (cs.keep_files && scratch) out.files = move_files(scratch->path(), target, stand_ins, s.files());
    if (cs.keep_files && cs.in_place && !cs.in_memory) {
      for (const auto& e : fs::directory_iterator(target))
        if (e.is_regular_file()) out.files.push_back(e.path().filename().string());
      std::sort(out.files.begin(), out.files.end());
    }
  } catch (const OutputError& e) {
    return fault(4, "", e.what());
  } catch (const std::exception& e) {
    return fault(1, "", std::string("KORVA STOPPED: ") + e.what());
  }
  return out;
}

CaseFileOutcome run_case_file(const fs::path& case_file, const CaseSettings& settings) {
  std::ifstream in(case_file, std::ios::binary);
  if (!in) return fault(2, "", case_file.string() + ": the case file cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  try {
    doc = parse_case_text(text.str());
  } catch (const CaseFileError& e) {
    return fault(2, e.key(), e.what());
  }
  return run_case(doc, settings);
}

int case_command(const fs::path& case_file, const fs::path& out_dir, bool show_screen) {
  CaseSettings cs;
  cs.settings = settings_from_environment();
  cs.out_dir = out_dir;
  cs.transcript = show_screen ? &std::cerr : nullptr;
  const CaseFileOutcome o = run_case_file(case_file, cs);
  for (const std::string& note : o.notes) std::cerr << "korva: " << case_file.string() << ": " << note << "\n";
  if (o.status != 0) {
    std::cerr << "korva: " << case_file.string() << ": " << o.error_message << "\n";
    return o.status;
  }
  // RESULTS.JSON as the case left it in the output folder.
  const fs::path target = out_dir.empty() ? cs.settings.work_dir : out_dir;
  if (std::find(o.files.begin(), o.files.end(), "RESULTS.JSON") != o.files.end()) {
    std::ifstream in(target / "RESULTS.JSON", std::ios::binary);
    std::cout << in.rdbuf();
  } else if (!o.results.is_null()) {
    std::cout << o.results.dump(1) << "\n";
  }
  std::cout.flush();
  return 0;
}

}  // namespace korva
