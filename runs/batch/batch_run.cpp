#include "runs/batch/batch_run.h"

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
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "runs/batch/case_id.h"
#include "model/files/atomic_file.h"
#include "model/files/case_folder.h"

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

Written result_line(const json& id, const CaseFileOutcome& o) {
  if (o.status != 0) return failure(id, o.error_key.empty() ? json() : json(o.error_key), o.error_message);
  // What the case file gave and the case did not use, as korva --case says it
  // on standard error.
  const std::string notes = o.notes.empty() ? std::string() : ",\"notes\":" + dumped(o.notes);
  const std::string results = o.results_line.empty() ? dumped(o.results) : o.results_line;
  return Written{"{\"id\":" + dumped(id) + ",\"results\":" + results + notes + "}", false};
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
Place place_of(const fs::path& folder, const json& whole, CaseFileOutcome& kept) {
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
    return failure(id, "id",
                   "the folder " + folder.string() + " is a symbolic link, and no file is written through a link");
  return failure(id, "id", "the folder " + folder.string() + " is already there and not empty");
}

// Puts a finished case's folder under its id: its CASE.JSON written, every
// file and the folder flushed to disk together, then one rename that never
// replaces anything, so of two runs that finish the same id only one gets
// the folder.  An empty folder there (made beforehand) is taken.
Written publish_case(const Checked& c, const json& whole, const CaseFolder& built, const fs::path& folder,
                     const CaseFileOutcome& outcome, const FileSteps& steps) {
  std::error_code ec;
  try {
    const json stored = {{"case", whole}, {"notes", outcome.notes}};
    replace_file(built.folder() / "CASE.JSON", dumped(stored) + "\n", steps);
  } catch (const OutputError& e) {
    fs::remove_all(built.folder(), ec);
    return failure(c.id, nullptr, e.what());
  }
  if (const int err = built.make_durable()) {
    fs::remove_all(built.folder(), ec);
    return failure(c.id, nullptr,
                   "the files of the folder " + folder.string() + " cannot be flushed to disk: " + std::strerror(err));
  }
  int err = rename_into_place(built.folder(), folder, true, steps);
  if (err == EEXIST || err == ENOTEMPTY) {
    CaseFileOutcome ignored;
    if (place_of(folder, whole, ignored) == Place::Free && ::rmdir(folder.c_str()) == 0)
      err = rename_into_place(built.folder(), folder, true, steps);
  }
  if (err == 0) return result_line(c.id, outcome);
  fs::remove_all(built.folder(), ec);
  if (err == EEXIST || err == ENOTEMPTY)
    return failure(c.id, "id", "the folder " + folder.string() + " was made by another run while this case ran");
  return failure(c.id, nullptr, "the folder " + folder.string() + " cannot be made: " + std::strerror(err));
}

// Where the cases without --out seem to write: a name on no disk, as the
// files directly in it are in memory.
const fs::path kMemoryFolder = "/korva-batch-in-memory";

// What a job keeps from case to case, made on the thread that runs it.
// Without --out its cases' files live in memory (emptied for each case, its
// room kept); under --out `build` is the batch's folder where cases are
// built.
struct Job {
  Job(fs::path build_folder, int index) : build(std::move(build_folder)) {
    if (build.empty()) memory.emplace(kMemoryFolder / ("job" + std::to_string(index)), CaseFolder::Kind::Memory);
  }
  fs::path build;
  std::optional<CaseFolder> memory;
};

CaseFileOutcome run_runner(const CaseRunner& runner, const Checked& c, const CaseEnvironment& env) {
  try {
    return runner(c.case_file, env);
  } catch (const std::exception& e) {
    CaseFileOutcome outcome;
    outcome.status = 1;
    outcome.error_message = std::string("KORVA STOPPED: ") + e.what();
    return outcome;
  }
}

Written run_checked(const Checked& c, const CaseEnvironment& base, const BatchOptions& options,
                    const CaseRunner& runner, Job& job) {
  if (!c.problem.empty()) return failure(c.id, c.problem_key, c.problem);
  CaseEnvironment env = base;
  if (options.out_dir.empty()) {
    // Nothing on disk: the report lines and every file of the case stay in
    // the job's memory; the results come from the model.
    job.memory->reset();
    env.settings.work_dir = job.memory->folder();
    env.files_in_memory = true;
    return result_line(c.id, run_runner(runner, c, env));
  }
  const fs::path final_folder = options.out_dir / c.folder;
  const json whole = whole_case(c);
  CaseFileOutcome kept;
  const Place p = place_of(final_folder, whole, kept);
  if (p == Place::Finished) return result_line(c.id, kept);
  if (p != Place::Free) return place_refusal(c.id, p, final_folder);
  // Built apart and put in place whole when the case has ended well.
  const fs::path folder = job.build / c.folder;
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (!fs::create_directory(folder, ec))
    return failure(c.id, nullptr, "the folder " + folder.string() + " cannot be made: " + ec.message());
  const CaseFolder built(folder, CaseFolder::Kind::Unflushed);
  env.settings.work_dir = folder;
  const CaseFileOutcome outcome = run_runner(runner, c, env);
  // A case that failed leaves no folder.
  if (outcome.status != 0) {
    fs::remove_all(folder, ec);
    return result_line(c.id, outcome);
  }
  return publish_case(c, whole, built, final_folder, outcome, env.settings.files());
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
    path_ = ::mkdtemp(name.data()) != nullptr ? fs::path(name) : options.out_dir / ".korva-batch-unmade";
  }
  ~BuildFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  BuildFolder(const BuildFolder&) = delete;
  BuildFolder& operator=(const BuildFolder&) = delete;
  // Empty without --out.
  const fs::path& path() const { return path_; }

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
  // Files thrown away after the case (kept in memory) need not be written
  // line by line, and the images and maps that only exist as files are not
  // made.
  // Under --out nobody reads a case's folder before it is whole: its
  // results files are written once, when the case has ended.
  env.settings.results_at_end = true;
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

std::string error_line(const json& id, const json& key, const std::string& message) {
  const json error = {{"key", key}, {"message", message}};
  return "{\"id\":" + dumped(id) + ",\"error\":" + dumped(error) + "}";
}

std::string run_batch_line(const std::string& line, std::size_t number, const CaseEnvironment& base,
                           const BatchOptions& options, const CaseRunner& runner) {
  const BuildFolder build(options);
  Job job(build.path(), 0);
  return run_checked(check_line(line, number), base, options, runner, job).text;
}

namespace {

// The cases of a batch on a pool of jobs.  The reading thread reads and
// checks the lines, hands them over and writes the result lines in input
// order; with one job it runs each case itself, in the same steps.
class BatchRun {
 public:
  BatchRun(std::istream& in, std::ostream& out, const std::shared_ptr<const DataSet>& data, const BatchOptions& options,
           const CaseRunner& runner)
      : in_(in),
        out_(out),
        options_(options),
        runner_(runner),
        base_(base_environment(data, options)),
        jobs_(options.jobs < 1 ? 1 : options.jobs),
        // Lines read ahead of the next one written: enough to keep every job
        // busy while one slow case holds the output back.
        window_(static_cast<std::size_t>(jobs_) * 64),
        progress_(options.progress, options.expected_cases),
        build_(options) {}

  // Returns the number of cases that ended with an error line.
  std::size_t run();

 private:
  enum class Step { ReadLine, HandOver, WriteReady, WaitForLine, Finish };

  struct Task {
    std::size_t seq = 0;
    std::size_t number = 0;
    std::string line;
    std::optional<Checked> checked;
  };

  Written run_task(const Task& t, Job& job) const {
    return run_checked(t.checked ? *t.checked : check_line(t.line, t.number), base_, options_, runner_, job);
  }
  void work(int index);
  void write_ready(std::unique_lock<std::mutex>& lock);

  std::istream& in_;
  std::ostream& out_;
  const BatchOptions& options_;
  const CaseRunner& runner_;
  const CaseEnvironment base_;
  const int jobs_;
  const std::size_t window_;
  Progress progress_;
  const BuildFolder build_;

  std::mutex m_;
  std::condition_variable work_ready_;
  std::condition_variable result_ready_;
  std::deque<Task> tasks_;
  std::map<std::size_t, Written> done_;
  bool closing_ = false;
  // Wake-ups only where someone waits: idle jobs for a new task, the
  // writer for the one line it waits for.
  int idle_ = 0;
  bool writer_waiting_ = false;
  std::size_t writer_waits_for_ = 0;
  std::size_t written_ = 0;
  std::size_t failed_ = 0;
};

void BatchRun::work(int index) {
  Job job(build_.path(), index);
  for (;;) {
    Task t;
    {
      std::unique_lock lock(m_);
      ++idle_;
      work_ready_.wait(lock, [&] { return closing_ || !tasks_.empty(); });
      --idle_;
      if (tasks_.empty()) return;
      t = std::move(tasks_.front());
      tasks_.pop_front();
    }
    Written result = run_task(t, job);
    bool wake = false;
    {
      std::lock_guard lock(m_);
      done_.emplace(t.seq, std::move(result));
      wake = writer_waiting_ && t.seq == writer_waits_for_;
    }
    if (wake) result_ready_.notify_one();
  }
}

void BatchRun::write_ready(std::unique_lock<std::mutex>& lock) {
  while (!done_.empty() && done_.begin()->first == written_) {
    Written w = std::move(done_.begin()->second);
    done_.erase(done_.begin());
    lock.unlock();
    if (w.failed) ++failed_;
    write_result(out_, std::move(w.text));
    ++written_;
    progress_.update(written_, false);
    lock.lock();
  }
}

std::size_t BatchRun::run() {
  // One job runs in the reading thread: no hand-over per case.
  std::optional<Job> own;
  std::vector<std::thread> pool;
  if (jobs_ == 1) own.emplace(build_.path(), 0);
  else
    for (int i = 0; i < jobs_; ++i) pool.emplace_back(&BatchRun::work, this, i);

  std::set<std::string> folders;  // ids already given a folder under --out
  std::size_t read = 0;
  std::size_t number = 0;
  bool more = true;
  std::string line;
  Task task;
  for (Step step = Step::ReadLine;;) {
    switch (step) {
      case Step::ReadLine:
        if (!more || read - written_ >= window_) {
          step = written_ < read ? Step::WaitForLine : Step::Finish;
        } else if (!std::getline(in_, line)) {
          more = false;
        } else if (++number; !blank(line)) {
          task = Task{};
          task.seq = read++;
          task.number = number;
          // Under --out the reading thread checks each line, so that of two
          // cases with one id the first in the input gets the folder;
          // otherwise the jobs parse their own lines.
          if (options_.out_dir.empty()) {
            task.line = std::move(line);
          } else {
            Checked c = check_line(line, number);
            claim_folder(c, folders);
            task.checked = std::move(c);
          }
          step = Step::HandOver;
        }
        break;
      case Step::HandOver:
        if (own) {
          Written result = run_task(task, *own);
          std::lock_guard lock(m_);
          done_.emplace(task.seq, std::move(result));
        } else {
          bool wake = false;
          {
            std::lock_guard lock(m_);
            tasks_.push_back(std::exchange(task, Task{}));
            wake = idle_ > 0;
          }
          if (wake) work_ready_.notify_one();
        }
        step = Step::WriteReady;
        break;
      case Step::WriteReady: {
        std::unique_lock lock(m_);
        write_ready(lock);
        step = Step::ReadLine;
        break;
      }
      case Step::WaitForLine: {
        std::unique_lock lock(m_);
        writer_waiting_ = true;
        writer_waits_for_ = written_;
        result_ready_.wait(lock, [&] { return !done_.empty() && done_.begin()->first == written_; });
        writer_waiting_ = false;
        write_ready(lock);
        step = Step::ReadLine;
        break;
      }
      case Step::Finish: {
        {
          std::lock_guard lock(m_);
          closing_ = true;
        }
        work_ready_.notify_all();
        for (std::thread& t : pool) t.join();
        out_.flush();
        progress_.update(written_, true);
        return failed_;
      }
    }
  }
}

}  // namespace

std::size_t run_batch(std::istream& in, std::ostream& out, const std::shared_ptr<const DataSet>& data,
                      const BatchOptions& options, const CaseRunner& runner) {
  return BatchRun(in, out, data, options, runner).run();
}

}  // namespace korva
