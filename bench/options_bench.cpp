// Cost of one maximum-concentration search of option 3 (coarse and fine
// marches along the axis), as the option runs it, without the console: for a
// release that has ended (puff series over the whole march) and at steady
// state.  The "evaluations" counter is the number of concentration calls of
// one search; "per_eval" and "x_floor" as in engine_bench.cpp.
#include <benchmark/benchmark.h>

#include "bench_cases.h"
#include "bench_floor.h"
#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/maximum_search.h"
#include "model/dispersion/sigma_setup.h"

namespace korva {
namespace {

constexpr int kMaximumOption = 3;

// A release at 20 m seen at the ground, class D, 3 m/s.
CaseRecord elevated_case() {
  CaseRecord r = class_d_release(3, 20, 0, 10, 1);
  return r;
}

void run_search(benchmark::State& state, CaseRecord r) {
  const MaximumSearchInput in = maximum_search_input(r);
  int evaluations = 0;
  const bench::Figures figures;
  for (auto _ : state) {
    // Each search starts as the option starts it after a point result.
    SigmaSetup s;
    CaseEvaluator evaluator(stage_input(r, s));
    const MaximumSearchResult found =
        search_maximum(in, [&](float x_km) { return 1000.0f * evaluator.at(kMaximumOption, x_km, 0.0f, false); });
    benchmark::DoNotOptimize(found);
    evaluations = found.evaluations;
  }
  state.counters["evaluations"] = evaluations;
  figures.report(state, evaluations);
}

// A release of 60 minutes that ended 30 minutes ago: the search starts at
// the tail of the cloud (5.4 km) and sums the puffs of the window at every
// point.  Argument 1: a height the cloud never reaches, so the coarse march
// runs all the way to its limit (1.2 times the travel distance, 16.2 km).
void BM_MaximumSearchFinishedRelease(benchmark::State& state) {
  CaseRecord r = elevated_case();
  r.release_duration = 60;
  r.elapsed_time = 90;
  if (state.range(0) == 1) r.height_of_interest = 3000;
  run_search(state, r);
}
BENCHMARK(BM_MaximumSearchFinishedRelease)->Arg(0)->Arg(1)->ArgName("to_limit")->Unit(benchmark::kMillisecond);

// A release going on, at steady state, where the limit of the coarse march
// is 2160 km away.  Argument 0: the plume, which peaks near the source.
// 1: under an inversion of 40 m the puff series takes over once sigma-z
// passes 0.47 of the lid.  2: a receptor 3 km up, which the plume reaches
// only very far out, so the march climbs for thousands of points.
void BM_MaximumSearchSteadyState(benchmark::State& state) {
  CaseRecord r = elevated_case();
  if (state.range(0) == 1) r.inversion_height = 40;
  if (state.range(0) == 2) r.height_of_interest = 3000;
  run_search(state, r);
}
BENCHMARK(BM_MaximumSearchSteadyState)->Arg(0)->Arg(1)->Arg(2)->ArgName("case")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
