// The floor the engine's benchmarks are measured against: the bare math
// calls an evaluation needs, timed in the same run.  A plume evaluation at a
// new distance needs three powf (sigma-y and the two sigma-z pieces it
// interpolates between) and three expf (the crosswind and the two vertical
// terms); nothing the engine does around them can be cheaper than that.
#pragma once

#include <benchmark/benchmark.h>

namespace korva::bench {

// Seconds of the three powf and three expf of one plume evaluation, on
// inputs that change at every call, measured when called (best of a few
// short rounds).
double plume_floor_seconds();

// Counters of a benchmark that makes `evaluations` concentration evaluations
// an iteration: "per_eval", the time of one, and "x_floor", that time over
// the plume floor.
void per_evaluation(benchmark::State& state, double evaluations);

// "x_floor" alone, for a benchmark whose evaluations are counted after its loop.
void times_floor(benchmark::State& state, double evaluations);

}  // namespace korva::bench
