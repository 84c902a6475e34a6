// Batch throughput: generated cases (liquid spills, instantaneous gas
// releases, stacks and leaks; five stations; every hour and month) run
// through run_batch as korva --batch runs them, side by side with the
// engine alone on the same cases, so the cost of a case over its physics is
// printed in one run.
//
//   bench_batch [--cases N] [--out-cases N] [--jobs 1,2,4,...] [--repeat R]
//               [--disk DIR] [--modes engine,none,ram,disk]
//
// Modes: "engine" the physics of each case alone (the scan, the contour
// searches with their peaks and the corridor march, on the record the
// dialogue settled), "none" the batch without --out, "ram" with --out in
// /dev/shm, "disk" with --out in DIR (default: bench-batch-out in the
// current folder).  The --out modes run --out-cases cases (default: a tenth
// of --cases), each run into an empty folder.
//
// Each figure is the best of R runs (default 3); the output of every run is
// compared with the first of its case count, so a faster run cannot be a
// different one.  cpu us/case is the processor time (user and system, this
// process) over the cases; x engine is that over the engine's own; the
// rate over N times the one-job rate shows the scaling.  The load average
// before and after says what the machine's other work took.
#include <sched.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runs/batch/batch_run.h"
#include "runs/batch/keyed_case.h"
#include "runs/case_files/case_answers.h"
#include "runs/case_files/scripted_console.h"
#include "session/session.h"
#include "session/stage_chain.h"
#include "model/dispersion/corridor.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/hazard_search.h"
#include "model/dispersion/sigma_setup.h"
#include "dialogues/chain/program.h"
#include "support/batch_cases.h"

namespace {

namespace fs = std::filesystem;

// The processors this process may run on (taskset counts).
int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<int> default_jobs() {
  const int n = usable_processors();
  std::vector<int> jobs;
  for (int j = 1; j < n && j <= 8; j *= 2) jobs.push_back(j);
  jobs.push_back(n);
  return jobs;
}

std::vector<std::string> split(const char* text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  return items;
}

double cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " " + five;
}

// The record each case's dialogue settled, as the hazard computation reads
// it: the case run once through the stages with its files in `folder`.
std::vector<korva::CaseRecord> settled_records(int cases, const korva::DataSet& data, korva::Settings settings,
                                               const fs::path& folder) {
  std::vector<korva::CaseRecord> records;
  std::error_code ec;
  fs::create_directories(folder, ec);
  settings.work_dir = folder;
  settings.flush_report_lines = false;
  settings.plot_images = false;
  settings.map_files = false;
  settings.results_file = false;
  settings.keep_last_case = false;
  for (int i = 0; i < cases; ++i) {
    nlohmann::json c = korva::testing::generated_case(i);
    c.erase("id");
    korva::CaseAnswers answers(c);
    korva::ScriptedConsole console(answers, nullptr);
    korva::Session session(console, settings);
    session.data_set = &data;
    korva::run_chain(session, korva::all_stages(), korva::StageId::Korva);
    session.report.close_file();
    records.push_back(session.record);
  }
  return records;
}

// The physics of one case: the first contour's greatest distance (km or
// mi as the search gives it; 0 when not reached), to check against the
// batch's result.
float engine_case(const korva::CaseRecord& settled) {
  korva::CaseRecord r = settled;
  korva::SigmaSetup setup;
  const korva::EngineInput input = korva::stage_input(r, setup);
  const float scan_km = korva::preliminary_scan_km(input, r.contour_mg_m3[1]);
  float scale = korva::plot_scale_from_scan(scan_km, r.station_units);
  korva::CaseField field(input);
  const int n = std::min(static_cast<int>(r.contour_count), 3);
  float first = 0;
  for (int i = 1; i <= n; ++i) {
    const korva::ContourSearchResult result =
        korva::search_contour(field, korva::contour_search_input(r, i, scale), nullptr);
    scale = result.plot_scale;
    if (result.outcome == korva::ContourOutcome::NotReached) break;
    if (i > 1) continue;
    first = result.max_distance;
    korva::CaseField peaks(input);
    float sum = 0;
    for (const korva::ContourPoint& p : result.points) sum += peaks.at(p.x_km, 0, false);
    if (sum < 0) first = -1;  // keeps the peaks from being optimised away
    if (r.release_duration != korva::kStillLeaking) {
      const korva::CorridorMarch march = r.release_duration <= korva::kInstantaneous
                                             ? korva::instantaneous_march(input, r.lowest_contour_mg_m3)
                                             : korva::finite_march(input, r.lowest_contour_mg_m3, scale);
      if (march.distance_km < 0) first = -1;
    }
  }
  return first;
}

struct Figures {
  double rate = 0;
  double cpu_us = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int cases = 10000;
  int out_cases = 0;
  int repeat = 3;
  std::vector<int> jobs = default_jobs();
  std::vector<std::string> modes = {"engine", "none", "ram", "disk"};
  fs::path disk = fs::current_path() / "bench-batch-out";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--cases")) cases = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--out-cases")) out_cases = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--jobs")) {
      jobs.clear();
      for (const std::string& j : split(argv[i + 1])) jobs.push_back(std::max(1, std::atoi(j.c_str())));
    } else if (!std::strcmp(argv[i], "--repeat")) repeat = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--disk")) disk = argv[i + 1];
    else if (!std::strcmp(argv[i], "--modes")) modes = split(argv[i + 1]);
  }
  if (out_cases == 0) out_cases = std::max(1, cases / 10);
  korva::BatchOptions options;
  options.settings.work_dir = KORVA_BENCH_DATA;
  options.settings.fixed_clock = "06-15-1992 14:30:00";
  const auto data = korva::load_data_set(KORVA_BENCH_DATA);
  // The benchmark's own files: the engine's dialogue runs, the --out runs
  // in RAM.
  std::error_code scratch_ec;
  const fs::path scratch = fs::path("/dev/shm") / ("korva-bench-batch-" + std::to_string(::getpid()));
  fs::create_directories(scratch, scratch_ec);

  std::printf("%d cases (%d with --out), best of %d runs, %d processors, load average (1, 5 min) %s\n", cases,
              out_cases, repeat, usable_processors(), load_average().c_str());
  std::printf("%-7s %5s %10s %9s %13s %12s %9s\n", "mode", "jobs", "cases/s", "s", "rate/(N x 1)", "cpu us/case",
              "x engine");
  int status = 0;
  double engine_us = 0;
  std::map<int, std::string> first_output;  // by case count
  for (const std::string& mode : modes) {
    if (mode == "engine") {
      const std::vector<korva::CaseRecord> records =
          settled_records(cases, *data, options.settings, scratch / "engine");
      // The batch's own lines give each case's first distance.
      std::istringstream in(korva::testing::generated_cases(0, cases));
      std::ostringstream out;
      korva::BatchOptions one = options;
      one.jobs = 1;
      korva::run_batch(in, out, data, one, korva::run_keyed_case);
      std::istringstream lines(out.str());
      int differ = 0;
      std::vector<float> got(records.size());
      double best = 1e300, best_cpu = 1e300;
      for (int r = 0; r < repeat; ++r) {
        const double cpu_start = cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < records.size(); ++i) got[i] = engine_case(records[i]);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        best_cpu = std::min(best_cpu, cpu_seconds() - cpu_start);
      }
      std::size_t i = 0;
      for (std::string line; std::getline(lines, line) && i < got.size(); ++i) {
        const nlohmann::json l = nlohmann::json::parse(line);
        const nlohmann::json& c = l["results"]["computations"][0]["contours"][0];
        const korva::CaseRecord& rec = records[i];
        const float per_unit = rec.station_units == 1 ? 1000.0f : 1609.344f;
        const float want = c.value("reached", false) ? c["max_distance_m"].get<float>() : 0.0f;
        if (std::abs(got[i] * per_unit - want) > 0.01f * std::max(1.0f, want)) ++differ;
      }
      if (differ > 0) {
        std::printf("the engine alone gives another first distance than the batch in %d cases\n", differ);
        status = 1;
      }
      engine_us = best_cpu / cases * 1e6;
      std::printf("%-7s %5d %10.0f %9.3f %13s %12.1f %9.2f\n", "engine", 1, cases / best, best, "", engine_us, 1.0);
      continue;
    }
    const bool keep = mode != "none";
    const int n_cases = keep ? out_cases : cases;
    const std::string input = korva::testing::generated_cases(0, n_cases);
    const fs::path out_root = mode == "ram" ? scratch / "out" : disk;
    double one_job_rate = 0;
    for (const int n : jobs) {
      options.jobs = n;
      Figures best{0, 1e300};
      for (int r = 0; r < repeat; ++r) {
        std::error_code ec;
        if (keep) {
          fs::remove_all(out_root, ec);
          fs::create_directories(out_root, ec);
          options.out_dir = out_root;
        } else {
          options.out_dir.clear();
        }
        const double cpu_start = cpu_seconds();
        std::istringstream in(input);
        std::ostringstream out;
        const auto start = std::chrono::steady_clock::now();
        const std::size_t failed = korva::run_batch(in, out, data, options, korva::run_keyed_case);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = cpu_seconds() - cpu_start;
        best.rate = std::max(best.rate, n_cases / seconds);
        best.cpu_us = std::min(best.cpu_us, cpu / n_cases * 1e6);
        if (failed != 0) {
          std::printf("%zu cases failed\n", failed);
          status = 1;
        }
        std::string& first = first_output[n_cases];
        if (first.empty()) first = out.str();
        else if (out.str() != first) {
          std::printf("the output of %s on %d jobs differs from the first run\n", mode.c_str(), n);
          status = 1;
        }
      }
      if (n == 1) one_job_rate = best.rate;
      char scaling[32] = "";
      if (one_job_rate > 0) std::snprintf(scaling, sizeof scaling, "%.2f", best.rate / (n * one_job_rate));
      char ratio[32] = "";
      if (engine_us > 0) std::snprintf(ratio, sizeof ratio, "%.1f", best.cpu_us / engine_us);
      std::printf("%-7s %5d %10.0f %9.3f %13s %12.1f %9s\n", mode.c_str(), n, best.rate, n_cases / best.rate, scaling,
                  best.cpu_us, ratio);
    }
    if (keep) {
      std::error_code ec;
      fs::remove_all(out_root, ec);
    }
  }
  std::printf("load average after: %s\n", load_average().c_str());
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return status;
}
