// Batch throughput: 10,000 generated cases (liquid spills, instantaneous
// gas releases and stacks; three stations; day and night) run through
// run_batch as korva --batch runs them, on 1 job and on more, up to every
// processor.  Prints cases per second and, for N jobs, the rate over N times
// the one-job rate (the target is at least 0.8).
//
//   bench_batch [--cases N] [--jobs 1,2,4,...] [--repeat R]
//
// Each figure is the best of R runs (default 3), the output of every run
// compared with the first so a faster run cannot be a different one.  The
// processor time per case (user and system, this process) and the load
// average before and after say what the machine's other work took: on a
// shared machine the rate on N jobs falls short where the processors were
// busy, while the time per case stays put.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/keyed_case.h"
#include "batch/batch_run.h"
#include "support/batch_cases.h"

namespace {

std::vector<int> default_jobs() {
  const int n = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> jobs;
  for (int j = 1; j < n; j *= 2) jobs.push_back(j);
  jobs.push_back(n);
  return jobs;
}

std::vector<int> parse_jobs(const char* text) {
  std::vector<int> jobs;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) jobs.push_back(std::max(1, std::atoi(item.c_str())));
  return jobs;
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

}  // namespace

int main(int argc, char** argv) {
  int cases = 10000;
  int repeat = 3;
  std::vector<int> jobs = default_jobs();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--cases")) cases = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--jobs")) jobs = parse_jobs(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--repeat")) repeat = std::max(1, std::atoi(argv[i + 1]));
  }
  const std::string input = korva::testing::generated_cases(0, cases);
  korva::BatchOptions options;
  options.settings.work_dir = KORVA_BENCH_DATA;
  options.settings.fixed_clock = "06-15-1992 14:30:00";
  const auto data = korva::load_data_set(KORVA_BENCH_DATA);
  const std::filesystem::path scratch = korva::batch_scratch_folder();
  options.scratch_dir = scratch;

  std::printf("%d cases, best of %d runs, %u processors, load average (1, 5 min) %s\n", cases, repeat,
              std::thread::hardware_concurrency(), load_average().c_str());
  std::printf("%6s %12s %10s %14s %16s\n", "jobs", "cases/s", "s", "rate/(N x 1)", "cpu us/case");
  std::string first_output;
  double one_job_rate = 0;
  int status = 0;
  for (const int n : jobs) {
    options.jobs = n;
    double best = 1e300;
    double best_cpu = 1e300;
    for (int r = 0; r < repeat; ++r) {
      const double cpu_start = cpu_seconds();
      std::istringstream in(input);
      std::ostringstream out;
      const auto start = std::chrono::steady_clock::now();
      const std::size_t failed = korva::run_batch(in, out, data, options, korva::run_keyed_case);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      best = std::min(best, seconds);
      best_cpu = std::min(best_cpu, cpu_seconds() - cpu_start);
      if (failed != 0) {
        std::printf("%zu cases failed\n", failed);
        status = 1;
      }
      if (first_output.empty()) first_output = out.str();
      else if (out.str() != first_output) {
        std::printf("the output on %d jobs differs from the first run\n", n);
        status = 1;
      }
    }
    const double rate = cases / best;
    if (n == 1) one_job_rate = rate;
    const double cpu_us = best_cpu / cases * 1e6;
    if (one_job_rate > 0)
      std::printf("%6d %12.0f %10.3f %14.2f %16.0f\n", n, rate, best, rate / (n * one_job_rate), cpu_us);
    else
      std::printf("%6d %12.0f %10.3f %14s %16.0f\n", n, rate, best, "", cpu_us);
  }
  std::printf("load average after: %s\n", load_average().c_str());
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return status;
}
