#include "bench_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace korva::bench {

namespace {

// One round of the floor: the calls are fed by a distance that walks from
// 500 m to 5 km, so none can be hoisted or folded, and their results are
// summed so none can be dropped.  The exponents are those of class D.
float floor_round(int n) {
  float x = 500.0f;
  float acc = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float sy = std::pow(x, 0.9f);
    const float sz_low = std::pow(x, 0.9112f);
    const float sz_high = std::pow(x, 0.8414f);
    const float ry = 20.0f / sy, rl = 2.0f / sz_low, rh = 4.0f / sz_high;
    acc += std::exp(-0.5f * ry * ry) + std::exp(-0.5f * rl * rl) + std::exp(-0.5f * rh * rh);
    acc += sy + sz_low + sz_high;
    x = x < 5000.0f ? x + 1.0f : 500.0f;
  }
  return acc;
}

}  // namespace

double plume_floor_seconds() {
  // Measured afresh each time a benchmark ends, so that a machine whose
  // speed drifts (a shared one) compares each figure with a floor taken
  // moments after it: the best of a few short rounds.
  constexpr int kCalls = 1 << 12;
  double best = 1e9;
  for (int round = 0; round < 9; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(floor_round(kCalls));
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count() / kCalls);
  }
  return best;
}

void per_evaluation(benchmark::State& state, double evaluations) {
  state.counters["per_eval"] =
      benchmark::Counter(evaluations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  times_floor(state, evaluations);
}

void times_floor(benchmark::State& state, double evaluations) {
  state.counters["x_floor"] = benchmark::Counter(
      evaluations * plume_floor_seconds(),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor itself, beside the others in the same run: its x_floor is 1 by
// construction when the machine is steady.
void BM_MathFloorPlume(benchmark::State& state) {
  constexpr int kCalls = 1024;
  for (auto _ : state) benchmark::DoNotOptimize(floor_round(kCalls));
  per_evaluation(state, kCalls);
}
BENCHMARK(BM_MathFloorPlume);

// One expf and one powf alone, the units a puff series is made of.
void BM_MathFloorExpf(benchmark::State& state) {
  float x = -0.5f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::exp(x));
    x = x > -80.0f ? x - 0.01f : -0.5f;
  }
}
BENCHMARK(BM_MathFloorExpf);

void BM_MathFloorPowf(benchmark::State& state) {
  float x = 500.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::pow(x, 0.9f));
    x = x < 5000.0f ? x + 1.0f : 500.0f;
  }
}
BENCHMARK(BM_MathFloorPowf);

}  // namespace korva::bench
