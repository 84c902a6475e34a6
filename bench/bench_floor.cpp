#include "bench_floor.h"

#include <algorithm>
#include <chrono>

// The real functions, and the engine's calls to them counted (the link
// wraps powf and expf; see CMakeLists.txt).  The floors call the same
// wrappers, never inlined nor specialised for their constant arguments, so
// that they pay for the count exactly as the engine does (a call and an
// addition to memory each).
#if defined(__GNUC__) && !defined(__clang__)
#define KORVA_AS_CALLED __attribute__((noipa))
#else
#define KORVA_AS_CALLED __attribute__((noinline))
#endif
// The linker's --wrap names these; they cannot be named otherwise.
extern "C" float __real_powf(float, float);  // NOLINT(bugprone-reserved-identifier)
extern "C" float __real_expf(float);         // NOLINT(bugprone-reserved-identifier)

namespace {
long long g_powf_calls = 0;
long long g_expf_calls = 0;
}  // namespace

extern "C" KORVA_AS_CALLED float __wrap_powf(float x, float y) {  // NOLINT(bugprone-reserved-identifier)
  ++g_powf_calls;
  return __real_powf(x, y);
}
extern "C" KORVA_AS_CALLED float __wrap_expf(float x) {  // NOLINT(bugprone-reserved-identifier)
  ++g_expf_calls;
  return __real_expf(x);
}

namespace korva::bench {

namespace {

// One round of the floor: the calls are fed by a distance that walks from
// 500 m to 5 km, so none can be hoisted or folded, and their results are
// summed so none can be dropped.  The exponents are those of class D.
float floor_round(int n) {
  float x = 500.0f;
  float acc = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float sy = __wrap_powf(x, 0.9f);
    const float sz_low = __wrap_powf(x, 0.9112f);
    const float sz_high = __wrap_powf(x, 0.8414f);
    const float ry = 20.0f / sy, rl = 2.0f / sz_low, rh = 4.0f / sz_high;
    acc += __wrap_expf(-0.5f * ry * ry) + __wrap_expf(-0.5f * rl * rl) + __wrap_expf(-0.5f * rh * rh);
    acc += sy + sz_low + sz_high;
    x = x < 5000.0f ? x + 1.0f : 500.0f;
  }
  return acc;
}

float powf_round(int n) {
  float x = 500.0f;
  float acc = 0.0f;
  for (int i = 0; i < n; ++i) {
    acc += __wrap_powf(x, 0.9f);
    x = x < 5000.0f ? x + 1.0f : 500.0f;
  }
  return acc;
}

float expf_round(int n) {
  float e = -0.5f;
  float acc = 0.0f;
  for (int i = 0; i < n; ++i) {
    acc += __wrap_expf(e);
    e = e > -80.0f ? e - 0.01f : -0.5f;
  }
  return acc;
}

// The same calls, each waiting for the one before: its result, times a
// number far too small to change the next input, is added to that input, so
// the processor cannot start a call before the previous one has ended.  This
// is the price of a call whose input depends on the last result, as the
// hazard search's next point depends on the concentration at its last one.
float powf_waited_round(int n) {
  float x = 500.0f;
  float acc = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float p = __wrap_powf(x, 0.9f);
    acc += p;
    x = (x < 5000.0f ? x + 1.0f : 500.0f) + p * 1e-30f;
  }
  return acc;
}

float expf_waited_round(int n) {
  float e = -0.5f;
  float acc = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float g = __wrap_expf(e);
    acc += g;
    e = (e > -80.0f ? e - 0.01f : -0.5f) - g * 1e-30f;
  }
  return acc;
}

// Seconds of one call of a round, best of a few short rounds.  Taken afresh
// each time a benchmark ends, so that on a machine whose speed drifts (a
// shared one) each figure is set against a floor taken moments after it.
template <typename Round>
double best_seconds(Round round) {
  constexpr int kCalls = 1 << 12;
  double best = 1e9;
  for (int i = 0; i < 9; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(round(kCalls));
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count() / kCalls);
  }
  return best;
}

const auto kPerIterationTime =
    benchmark::Counter::Flags(benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

}  // namespace

double plume_floor_seconds() { return best_seconds(floor_round); }

MathCalls math_calls() { return {g_powf_calls, g_expf_calls}; }

void Figures::report(benchmark::State& state, double evaluations) const {
  // The calls of the benchmark's loop, before the floors below add theirs.
  const MathCalls now = math_calls();
  // A counter of time per iteration over a value: value * iterations / time,
  // inverted.
  state.counters["per_eval"] = benchmark::Counter(evaluations, kPerIterationTime);
  state.counters["x_floor"] = benchmark::Counter(evaluations * plume_floor_seconds(), kPerIterationTime);
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double powf_calls = static_cast<double>(now.powf - start_.powf) / iterations;
  const double expf_calls = static_cast<double>(now.expf - start_.expf) / iterations;
  state.counters["powf"] = powf_calls;
  state.counters["expf"] = expf_calls;
  const double bare = powf_calls * best_seconds(powf_round) + expf_calls * best_seconds(expf_round);
  if (bare > 0) state.counters["x_calls"] = benchmark::Counter(bare, kPerIterationTime);
}

// The floor itself, beside the others in the same run: its x_floor is 1 by
// construction when the machine is steady.
void BM_MathFloorPlume(benchmark::State& state) {
  constexpr int kCalls = 1024;
  const Figures figures;
  for (auto _ : state) benchmark::DoNotOptimize(floor_round(kCalls));
  figures.report(state, kCalls);
}
BENCHMARK(BM_MathFloorPlume);

// One call of a round at a time: its time is the counter "per_call".
void time_calls(benchmark::State& state, float (*round)(int)) {
  constexpr int kCalls = 1024;
  for (auto _ : state) benchmark::DoNotOptimize(round(kCalls));
  state.counters["per_call"] = benchmark::Counter(kCalls, kPerIterationTime);
}

// One expf and one powf alone, the units a puff series is made of.
void BM_MathFloorExpf(benchmark::State& state) { time_calls(state, expf_round); }
BENCHMARK(BM_MathFloorExpf);
void BM_MathFloorPowf(benchmark::State& state) { time_calls(state, powf_round); }
BENCHMARK(BM_MathFloorPowf);

// The same two calls, each waiting for the result of the one before.
void BM_MathFloorExpfWaited(benchmark::State& state) { time_calls(state, expf_waited_round); }
BENCHMARK(BM_MathFloorExpfWaited);
void BM_MathFloorPowfWaited(benchmark::State& state) { time_calls(state, powf_waited_round); }
BENCHMARK(BM_MathFloorPowfWaited);

}  // namespace korva::bench
