#include "batch/batch_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/case_id.h"
#include "common/atomic_file.h"

namespace korva {

namespace {

using nlohmann::json;

std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r\n") == std::string::npos; }

// The id as a folder name: a string, or a whole number written in decimal.
std::optional<std::string> id_text(const json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer() || id.is_number_unsigned()) return id.dump();
  return std::nullopt;
}

struct Checked {
  json case_file;
  json id;             // null when the line gives none
  std::string folder;  // the id as a folder name
  std::string problem;
  json problem_key;
};

Checked check_line(const std::string& line, std::size_t number) {
  Checked c;
  // The reader of korva --case, with its refusals (a key given twice, a
  // number no double holds).
  try {
    c.case_file = parse_case_text(line, "input line", number);
  } catch (const CaseFileError& e) {
    c.problem = e.what();
    if (!e.key().empty()) c.problem_key = e.key();
    return c;
  }
  if (!c.case_file.is_object()) {
    c.problem = "input line " + std::to_string(number) + " is not a JSON object";
    return c;
  }
  const auto it = c.case_file.find("id");
  c.problem_key = "id";
  if (it == c.case_file.end()) {
    c.problem = "input line " + std::to_string(number) + " has no id";
    return c;
  }
  c.id = *it;
  const std::optional<std::string> text = id_text(c.id);
  if (!text) {
    c.problem = "the id must be a string or a whole number";
    return c;
  }
  if (auto refusal = id_refusal(*text)) {
    c.problem = *refusal;
    // An id far too long to name a folder is not echoed whole.
    constexpr std::size_t kLongestEcho = 200;
    if (text->size() > kLongestEcho) c.id = shown_in_message(*text, kLongestEcho);
    return c;
  }
  c.folder = *text;
  c.problem_key = nullptr;
  // The rest is the case file; the id is no question of the dialogue.
  c.case_file.erase("id");
  return c;
}

// Under --out each id names a folder: the first case of an id gets it.
void claim_folder(Checked& c, std::set<std::string>& folders) {
  if (!c.problem.empty() || folders.insert(c.folder).second) return;
  c.problem = "the id \"" + c.folder + "\" is given to an earlier case (each case needs a folder of its own)";
  c.problem_key = "id";
}

struct Written {
  std::string text;
  bool failed = true;
};

Written failure(const json& id, const json& key, const std::string& message) {
  return Written{error_line(id, key, message), true};
}

Written result_line(const json& id, const CaseOutcome& o) {
  if (o.status != 0) return failure(id, o.error_key.empty() ? json() : json(o.error_key), o.error_message);
  // What the case file gave and the case did not use, as korva --case says it
  // on standard error.
  const std::string notes = o.notes.empty() ? std::string() : ",\"notes\":" + dumped(o.notes);
  return Written{"{\"id\":" + dumped(id) + ",\"results\":" + dumped(o.results) + notes + "}", false};
}

// Empties a job's scratch folder for its next case.
void clear_folder(const std::filesystem::path& folder, std::error_code& ec) {
  std::vector<std::filesystem::directory_entry> entries;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    entries.push_back(*it);
  for (const auto& e : entries) {
    std::error_code type_ec;
    if (e.is_directory(type_ec)) std::filesystem::remove_all(e.path(), ec);
    else std::filesystem::remove(e.path(), ec);
  }
}

namespace fs = std::filesystem;

// A finished folder keeps its case line and the notes of its run
// (CASE.JSON: {"case": ..., "notes": [...]}), so that a rerun can tell the
// same case from another one of the same id and give the same line.
json whole_case(const Checked& c) {
  json whole = c.case_file;
  whole["id"] = c.id;
  return whole;
}

// What stands at a case's folder under --out.
enum class Place { Free, Finished, Taken, Link };

// `kept`: the outcome of a finished folder's case.
Place place_of(const fs::path& folder, const json& whole, CaseOutcome& kept) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return Place::Free;
  if (S_ISLNK(st.st_mode)) return Place::Link;
  if (!S_ISDIR(st.st_mode)) return Place::Taken;
  std::error_code ec;
  if (fs::is_empty(folder, ec) && !ec) return Place::Free;
  // A folder appears only when its case ended well: it is finished when it
  // holds this very case and its results.
  const fs::path case_file = folder / "CASE.JSON", results_file = folder / "RESULTS.JSON";
  if (!fs::is_regular_file(fs::symlink_status(case_file)) || !fs::is_regular_file(fs::symlink_status(results_file)))
    return Place::Taken;
  std::ifstream case_in(case_file, std::ios::binary), results_in(results_file, std::ios::binary);
  const json stored = json::parse(case_in, nullptr, false);
  if (!stored.is_object() || !stored.contains("case") || stored["case"] != whole) return Place::Taken;
  kept.results = json::parse(results_in, nullptr, false);
  if (kept.results.is_discarded()) return Place::Taken;
  if (const auto notes = stored.find("notes"); notes != stored.end() && notes->is_array())
    for (const json& n : *notes)
      if (n.is_string()) kept.notes.push_back(n.get<std::string>());
  return Place::Finished;
}

Written place_refusal(const json& id, Place p, const fs::path& folder) {
  if (p == Place::Link)
    return failure(id, "id", "the folder " + folder.string() + " is a symbolic link, and no file is written through a link");
  return failure(id, "id", "the folder " + folder.string() + " is already there and not empty");
}

// Puts a finished case's folder under its id: one rename that never
// replaces anything, so of two runs that finish the same id only one gets
// the folder.  An empty folder there (made beforehand) is taken.
Written publish_case(const Checked& c, const json& whole, const fs::path& built, const fs::path& folder,
                     const CaseOutcome& outcome) {
  std::error_code ec;
  try {
    const json stored = {{"case", whole}, {"notes", outcome.notes}};
    replace_file(built / "CASE.JSON", dumped(stored) + "\n");
  } catch (const OutputError& e) {
    fs::remove_all(built, ec);
    return failure(c.id, nullptr, e.what());
  }
  int err = rename_into_place(built, folder, true);
  if (err == EEXIST || err == ENOTEMPTY) {
    CaseOutcome ignored;
    if (place_of(folder, whole, ignored) == Place::Free && ::rmdir(folder.c_str()) == 0)
      err = rename_into_place(built, folder, true);
  }
  if (err == 0) return result_line(c.id, outcome);
  fs::remove_all(built, ec);
  if (err == EEXIST || err == ENOTEMPTY)
    return failure(c.id, "id", "the folder " + folder.string() + " was made by another run while this case ran");
  return failure(c.id, nullptr, "the folder " + folder.string() + " cannot be made: " + std::strerror(err));
}

// `scratch`: the job's own scratch folder when the files are not kept, and
// the batch's folder for the cases being built under --out.
Written run_checked(const Checked& c, const CaseEnvironment& base, const BatchOptions& options,
                    const CaseRunner& runner, const std::filesystem::path& scratch) {
  if (!c.problem.empty()) return failure(c.id, c.problem_key, c.problem);
  CaseEnvironment env = base;
  std::error_code ec;
  fs::path folder;
  fs::path final_folder;
  json whole;
  const bool keep = !options.out_dir.empty();
  if (keep) {
    final_folder = options.out_dir / c.folder;
    whole = whole_case(c);
    CaseOutcome kept;
    const Place p = place_of(final_folder, whole, kept);
    if (p == Place::Finished) return result_line(c.id, kept);
    if (p != Place::Free) return place_refusal(c.id, p, final_folder);
    // Built apart and put in place whole when the case has ended well.
    folder = scratch / c.folder;
    fs::remove_all(folder, ec);
    if (!fs::create_directory(folder, ec))
      return failure(c.id, nullptr, "the folder " + folder.string() + " cannot be made: " + ec.message());
  } else {
    // One folder per job, emptied between its cases: no folder is made or
    // removed per case, and no two jobs touch the same folder.
    // The folder is emptied after each case, so it is empty here.
    folder = scratch;
    if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
    if (ec) return failure(c.id, nullptr, "the scratch folder " + folder.string() + " cannot be used: " + ec.message());
  }
  env.settings.work_dir = folder;
  CaseOutcome outcome;
  try {
    outcome = runner(c.case_file, env);
  } catch (const std::exception& e) {
    outcome = CaseOutcome{};
    outcome.status = 1;
    outcome.error_message = std::string("KORVA STOPPED: ") + e.what();
  }
  if (!keep) {
    clear_folder(folder, ec);
    return result_line(c.id, outcome);
  }
  // A case that failed leaves no folder.
  if (outcome.status != 0) {
    fs::remove_all(folder, ec);
    return result_line(c.id, outcome);
  }
  return publish_case(c, whole, folder, final_folder, outcome);
}

// Under --out: the batch's own folder in DIR where its cases are built
// (".korva-batch-<pid>-..."), removed at the end; the folders a killed
// batch left are removed first.
class BuildFolder {
 public:
  explicit BuildFolder(const BatchOptions& options) {
    if (options.out_dir.empty()) return;
    remove_leftovers(options.out_dir, ".korva-batch-");
    std::string name = (options.out_dir / (".korva-batch-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~BuildFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  BuildFolder(const BuildFolder&) = delete;
  BuildFolder& operator=(const BuildFolder&) = delete;
  // The folder of job `job`'s cases.
  fs::path for_job(const BatchOptions& options, int job) const {
    if (!options.out_dir.empty()) return path_.empty() ? options.out_dir / ".korva-batch-unmade" : path_;
    return options.scratch_dir / ("job" + std::to_string(job));
  }

 private:
  fs::path path_;
};

// One result line, written out whole (one write of the line and its end),
// so that a kill never leaves half a line.
void write_result(std::ostream& out, std::string text) {
  text += '\n';
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
}

CaseEnvironment base_environment(const std::shared_ptr<const DataSet>& data, const BatchOptions& options) {
  CaseEnvironment env;
  env.settings = options.settings;
  // A print file of its own in each case's folder, never one shared file.
  env.settings.print_file = std::filesystem::path(env.settings.print_file).filename().string();
  if (env.settings.print_file.empty()) env.settings.print_file = "PRINTER.TXT";
  env.data_set = data.get();
  // Files thrown away after the case need not reach the file system line by
  // line, and the images and maps that only exist as files are not made.
  if (options.out_dir.empty()) {
    env.settings.flush_report_lines = false;
    env.settings.plot_images = false;
    env.settings.map_files = false;
    env.settings.results_file = false;
  }
  return env;
}

class Progress {
 public:
  Progress(std::ostream* out, std::size_t expected) : out_(out), expected_(expected) {}
  void update(std::size_t done, bool last) {
    if (!out_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - shown_ < std::chrono::milliseconds(250)) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char text[160];
    if (expected_ > 0 && rate > 0 && done <= expected_) {
      std::snprintf(text, sizeof text, "\r%zu of %zu cases, %.0f cases/s, %.0f s left   ", done, expected_, rate,
                    static_cast<double>(expected_ - done) / rate);
    } else {
      std::snprintf(text, sizeof text, "\r%zu cases, %.0f cases/s   ", done, rate);
    }
    *out_ << text;
    if (last) *out_ << "\n";
    out_->flush();
  }

 private:
  std::ostream* out_;
  std::size_t expected_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown_{};
};

}  // namespace

// A scratch folder of this run for the case files that are not kept: in
// memory (/dev/shm) where there is one and TMPDIR does not say otherwise,
// since creating and removing a few small files per case on a disk file
// system costs more than the case.
std::filesystem::path batch_scratch_folder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base;
  const char* tmpdir = std::getenv("TMPDIR");
  if ((!tmpdir || !*tmpdir) && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
    base = "/dev/shm";
  } else {
    base = fs::temp_directory_path(ec);
    if (ec) base = ".";
  }
  // The folders of killed batches go first (their owner's id is in the
  // name); then a new folder of its own (mode 700), never one another user
  // made first.
  remove_leftovers(base, "korva-batch-");
  const std::string own = "korva-batch-" + std::to_string(::getpid()) + "-";
  std::string name = (base / (own + "XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) return base / (own + "0");
  return name;
}

std::string error_line(const json& id, const json& key, const std::string& message) {
  const json error = {{"key", key}, {"message", message}};
  return "{\"id\":" + dumped(id) + ",\"error\":" + dumped(error) + "}";
}

std::string run_batch_line(const std::string& line, std::size_t number, const CaseEnvironment& base,
                           const BatchOptions& options, const CaseRunner& runner) {
  const BuildFolder build(options);
  return run_checked(check_line(line, number), base, options, runner, build.for_job(options, 0)).text;
}

std::size_t run_batch(std::istream& in, std::ostream& out, const std::shared_ptr<const DataSet>& data,
                      const BatchOptions& options, const CaseRunner& runner) {
  const CaseEnvironment base = base_environment(data, options);
  const int jobs = options.jobs < 1 ? 1 : options.jobs;
  // Lines read ahead of the next one written: enough to keep every job
  // busy while one slow case holds the output back.
  const std::size_t window = static_cast<std::size_t>(jobs) * 64;

  Progress progress(options.progress, options.expected_cases);
  const BuildFolder build(options);
  if (jobs == 1) {
    // One job runs in the reading thread: no hand-over per case.
    const std::filesystem::path scratch = build.for_job(options, 0);
    std::set<std::string> folders;
    std::size_t failed = 0;
    std::size_t number = 0;
    std::size_t written = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (blank(line)) continue;
      Checked c = check_line(line, number);
      if (!options.out_dir.empty()) claim_folder(c, folders);
      Written w = run_checked(c, base, options, runner, scratch);
      if (w.failed) ++failed;
      write_result(out, std::move(w.text));
      progress.update(++written, false);
    }
    out.flush();
    std::error_code ec;
    if (options.out_dir.empty()) std::filesystem::remove_all(scratch, ec);
    progress.update(written, true);
    return failed;
  }

  // Under --out the reading thread checks each line, so that of two cases
  // with one id the first in the input gets the folder; otherwise the jobs
  // parse their own lines.
  struct Task {
    std::size_t seq = 0;
    std::size_t number = 0;
    std::string line;
    std::optional<Checked> checked;
  };
  std::mutex m;
  std::condition_variable work_ready;
  std::condition_variable result_ready;
  std::deque<Task> tasks;
  std::map<std::size_t, Written> done;
  bool closing = false;
  // Wake-ups only where someone waits: idle jobs for a new task, the
  // writer for the one line it waits for.
  int idle = 0;
  bool writer_waiting = false;
  std::size_t writer_waits_for = 0;

  auto work = [&](int job) {
    const std::filesystem::path scratch = build.for_job(options, job);
    for (;;) {
      Task t;
      {
        std::unique_lock lock(m);
        ++idle;
        work_ready.wait(lock, [&] { return closing || !tasks.empty(); });
        --idle;
        if (tasks.empty()) return;
        t = std::move(tasks.front());
        tasks.pop_front();
      }
      Written result = run_checked(t.checked ? *t.checked : check_line(t.line, t.number), base, options, runner,
                                   scratch);
      bool wake = false;
      {
        std::lock_guard lock(m);
        done.emplace(t.seq, std::move(result));
        wake = writer_waiting && t.seq == writer_waits_for;
      }
      if (wake) result_ready.notify_one();
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < jobs; ++i) pool.emplace_back(work, i);

  std::set<std::string> folders;  // ids already given a folder under --out
  std::size_t read = 0;
  std::size_t written = 0;
  std::size_t failed = 0;
  std::size_t number = 0;
  bool more = true;
  std::string line;
  auto write_ready = [&](std::unique_lock<std::mutex>& lock) {
    while (!done.empty() && done.begin()->first == written) {
      Written w = std::move(done.begin()->second);
      done.erase(done.begin());
      lock.unlock();
      if (w.failed) ++failed;
      write_result(out, std::move(w.text));
      ++written;
      progress.update(written, false);
      lock.lock();
    }
  };
  while (more || written < read) {
    if (more && read - written < window) {
      if (!std::getline(in, line)) {
        more = false;
        continue;
      }
      ++number;
      if (blank(line)) continue;
      Task task;
      task.seq = read;
      task.number = number;
      if (options.out_dir.empty()) {
        task.line = std::move(line);
      } else {
        Checked c = check_line(line, number);
        claim_folder(c, folders);
        task.checked = std::move(c);
      }
      bool wake = false;
      {
        std::lock_guard lock(m);
        tasks.push_back(std::move(task));
        wake = idle > 0;
      }
      if (wake) work_ready.notify_one();
      ++read;
      std::unique_lock lock(m);
      write_ready(lock);
      continue;
    }
    std::unique_lock lock(m);
    writer_waiting = true;
    writer_waits_for = written;
    result_ready.wait(lock, [&] { return !done.empty() && done.begin()->first == written; });
    writer_waiting = false;
    write_ready(lock);
  }
  {
    std::lock_guard lock(m);
    closing = true;
  }
  work_ready.notify_all();
  for (std::thread& t : pool) t.join();
  out.flush();
  if (options.out_dir.empty()) {
    std::error_code ec;
    for (int i = 0; i < jobs; ++i) std::filesystem::remove_all(options.scratch_dir / ("job" + std::to_string(i)), ec);
  }
  progress.update(written, true);
  return failed;
}

}  // namespace korva
