// The floor the engine's benchmarks are measured against: the bare math
// calls an evaluation needs, timed in the same run.  A plume evaluation at a
// new distance needs three powf (sigma-y and the two sigma-z pieces it
// interpolates between) and three expf (the crosswind and the two vertical
// terms); nothing the engine does around them can be cheaper than that.
//
// The benchmark program is linked with every powf and expf call of the
// engine counted (ld --wrap), so each figure can also be set against the
// calls its evaluations really made.  The floors make their calls through
// the same counting wrappers, so the count costs both sides the same.
#pragma once

#include <benchmark/benchmark.h>

namespace korva::bench {

// Seconds of the three powf and three expf of one plume evaluation, on
// inputs that change at every call, measured when called (best of a few
// short rounds).
double plume_floor_seconds();

// powf and expf calls the engine has made so far in this run.
struct MathCalls {
  long long powf = 0;
  long long expf = 0;
};
MathCalls math_calls();

// Counters of a benchmark, made from the calls counted between its
// construction (before the benchmark's loop) and report() (after it):
// "per_eval", the time of one of `evaluations` evaluations an iteration;
// "x_floor", that time over the plume floor; "powf" and "expf", the calls
// of one iteration; "x_calls", the time over those calls made bare.
class Figures {
 public:
  Figures() : start_(math_calls()) {}
  void report(benchmark::State& state, double evaluations) const;

 private:
  MathCalls start_;
};

}  // namespace korva::bench
