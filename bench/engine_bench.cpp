// Cost of one concentration evaluation: the steady plume, the puff series of
// a finished release, the image sum under a low inversion lid, and the
// crosswind sweep of the hazard search that reuses the sigmas of a distance.
// The "per_eval" counter is the time of one evaluation.
#include <benchmark/benchmark.h>

#include "bench_cases.h"
#include "common/case_record.h"
#include "dispersion/concentration_at.h"
#include "dispersion/dispersion_state.h"

namespace korva {
namespace {

constexpr int kHazardOption = 1;

// A liquid spill still leaking, class D, 5 m/s, released at 2 m and seen at
// 2 m, as the source stage hands it over.
CaseRecord spill_case() {
  CaseRecord r = class_d_release(5, 2, 2, 10, 10);
  return r;
}

void per_evaluation(benchmark::State& state, double evaluations_per_iteration) {
  state.counters["per_eval"] = benchmark::Counter(
      evaluations_per_iteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Evaluations on the plume axis at two neighbouring distances in turn, so
// every call builds its sigmas and per-distance puff values afresh.
void alternate_distances(benchmark::State& state, CaseRecord& r, int option, float x_km) {
  DispersionState s;
  const float xs[2] = {x_km, x_km + 0.001f};
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(concentration_at(r, s, option, xs[k], 0.0f, false));
    k ^= 1;
  }
  per_evaluation(state, 1);
}

// One plume evaluation at a new distance each time (no reuse of sigmas).
void BM_PlumeEvaluation(benchmark::State& state) {
  CaseRecord r = spill_case();
  DispersionState s;
  float x = 0.5f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(concentration_at(r, s, kHazardOption, x, 20.0f, false));
    x = x < 5.0f ? x + 0.01f : 0.5f;
  }
  per_evaluation(state, 1);
}
BENCHMARK(BM_PlumeEvaluation);

// One puff-series evaluation for a release of 60 minutes that has ended,
// with the receptor inside the cloud (half way through its passage).
// Arguments: distance in km, option (1 hazard search, 2 or 3 the point
// options with 20 puffs a minute).
void BM_PuffSeriesFinishedRelease(benchmark::State& state) {
  const float x_km = static_cast<float>(state.range(0));
  const int option = static_cast<int>(state.range(1));
  CaseRecord r = spill_case();
  r.release_duration = 60;
  const float travel_min = 1000.0f * x_km / r.wind_speed_10m / 60.0f;
  r.elapsed_time = 60.0f + 0.5f * travel_min;
  alternate_distances(state, r, option, x_km);
}
BENCHMARK(BM_PuffSeriesFinishedRelease)->ArgsProduct({{1, 5, 20}, {1, 2}})->ArgNames({"km", "option"});

// A release going on under an inversion of 50 m at steady state: the puff
// series with its image sum (and beyond about 116 L of sigma-z the
// well-mixed form).  Argument: distance in km.
void BM_ImageSumUnderInversion(benchmark::State& state) {
  const float x_km = static_cast<float>(state.range(0));
  CaseRecord r = spill_case();
  r.inversion_height = 50;
  alternate_distances(state, r, kHazardOption, x_km);
}
BENCHMARK(BM_ImageSumUnderInversion)->Arg(1)->Arg(5)->Arg(20)->ArgName("km");

// The hazard search's crosswind sweep: 100 points 10 m apart at one
// distance between 2 and 3 km, the first computing the sigmas, the rest
// reusing them.  Argument: 0 the plume, 1 the puff series of a release of
// 60 minutes that ended 5 minutes ago (its tail is 1.5 km out).
void BM_CrosswindSweepSameDistance(benchmark::State& state) {
  CaseRecord r = spill_case();
  if (state.range(0) == 1) {
    r.release_duration = 60;
    r.elapsed_time = 65;
  }
  DispersionState s;
  constexpr int kPoints = 100;
  float x = 2.0f;
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i)
      benchmark::DoNotOptimize(concentration_at(r, s, kHazardOption, x, 10.0f * static_cast<float>(i), i > 0));
    x = x < 3.0f ? x + 0.01f : 2.0f;
  }
  per_evaluation(state, kPoints);
}
BENCHMARK(BM_CrosswindSweepSameDistance)->Arg(0)->Arg(1)->ArgName("puffs");

}  // namespace
}  // namespace korva
