// Cost of one concentration evaluation: the steady plume at a new distance,
// the plume along a real hazard-search trace, the puff series of a finished
// release, the image sum under an inversion lid and its well-mixed form,
// and a crosswind sweep at one distance.  "per_eval" is the time of one
// evaluation, "x_floor" that time over the bare math calls of a plume
// evaluation, "x_calls" over the calls it made (bench_floor.h), measured in
// the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_cases.h"
#include "bench_floor.h"
#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/hazard_search.h"
#include "model/dispersion/sigma_setup.h"

namespace korva {
namespace {

constexpr int kHazardOption = 1;

// A liquid spill still leaking, class D, 5 m/s, released at 2 m and seen at
// 2 m, as the source stage hands it over.
CaseRecord spill_case() { return class_d_release(5, 2, 2, 10, 10); }

// Evaluations on the plume axis at two neighbouring distances in turn, so
// every call builds its sigmas and per-distance puff values afresh.
void alternate_distances(benchmark::State& state, CaseRecord& r, int option, float x_km) {
  SigmaSetup s;
  CaseEvaluator in(stage_input(r, s));
  const float xs[2] = {x_km, x_km + 0.001f};
  int k = 0;
  const bench::Figures figures;
  for (auto _ : state) {
    benchmark::DoNotOptimize(in.at(option, xs[k], 0.0f, false));
    k ^= 1;
  }
  figures.report(state, 1);
}

// One plume evaluation at a new distance each time, 20 m off the axis:
// sigmas and the exponentials are made afresh.  Argument 0: seen at the
// release height (2 m), so the direct vertical term is exp(0) = 1;
// 1: seen at 3 m, so all three exponentials are real work.  The floor is
// exactly the calls of case 1.
void BM_PlumeEvaluation(benchmark::State& state) {
  CaseRecord r = class_d_release(5, 2, state.range(0) == 0 ? 2.0f : 3.0f, 10, 10);
  SigmaSetup s;
  CaseEvaluator in(stage_input(r, s));
  float x = 0.5f;
  const bench::Figures figures;
  for (auto _ : state) {
    benchmark::DoNotOptimize(in.at(kHazardOption, x, 20.0f, false));
    x = x < 5.0f ? x + 0.01f : 0.5f;
  }
  figures.report(state, 1);
}
BENCHMARK(BM_PlumeEvaluation)->Arg(0)->Arg(1)->ArgName("z_off_h");

// The calls a real hazard search makes on a steady plume (three contours of
// a ground-level spill, class D, 2 m/s), replayed with the search's own
// choice of which calls may reuse the sigmas of the previous one.
class RecordingField : public ConcentrationField {
 public:
  explicit RecordingField(const EngineInput& in) : field_(in) {}
  float at(float x_km, float y_m, bool same_distance) override {
    calls.push_back({x_km, y_m, same_distance});
    return field_.at(x_km, y_m, same_distance);
  }
  struct Call {
    float x, y;
    bool same;
  };
  std::vector<Call> calls;

 private:
  CaseField field_;
};

void BM_PlumeSearchTrace(benchmark::State& state) {
  CaseRecord r = class_d_release(2, 0, 2, 3, 1);
  SigmaSetup setup;
  RecordingField rec(stage_input(r, setup));
  for (const float level : {10.0f, 40.0f, 100.0f}) {
    ContourSearchInput in;
    in.level_mg_m3 = level;
    in.lowest_level_mg_m3 = 10;
    in.elapsed_time = r.elapsed_time;
    in.release_duration = r.release_duration;
    in.wind_speed = r.wind_speed_10m;
    in.station_units = 1;
    in.plot_scale = 3;
    search_contour(rec, in);
  }
  int reused = 0;
  for (const auto& c : rec.calls) reused += c.same ? 1 : 0;
  CaseEvaluator engine_in(stage_input(r, setup));
  const bench::Figures figures;
  for (auto _ : state)
    for (const auto& c : rec.calls) benchmark::DoNotOptimize(engine_in.at(kHazardOption, c.x, c.y, c.same));
  figures.report(state, static_cast<double>(rec.calls.size()));
  state.counters["calls"] = static_cast<double>(rec.calls.size());
  state.counters["same_x"] = static_cast<double>(reused);
}
BENCHMARK(BM_PlumeSearchTrace);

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

// A finished release seen far out, near the 100 km limit, long after it
// passed: most puffs of the window are far below the smallest result.
// Argument: distance in km.
void BM_PuffSeriesFarOut(benchmark::State& state) {
  const float x_km = static_cast<float>(state.range(0));
  CaseRecord r = class_d_release(2, 0, 2, 3, 1);
  r.horizontal_stability = 6;
  r.vertical_stability = 6;
  r.emission_rate = 6e6f;
  r.release_duration = 30;
  r.elapsed_time = 1000.0f * x_km / r.wind_speed_10m / 60.0f;
  alternate_distances(state, r, kHazardOption, x_km);
}
BENCHMARK(BM_PuffSeriesFarOut)->Arg(50)->Arg(95)->ArgName("km");

// A release going on under an inversion of 50 m at steady state: the puff
// series with its image sum, which converges within a few terms at these
// distances.  Argument: distance in km.
void BM_ImageSumUnderInversion(benchmark::State& state) {
  const float x_km = static_cast<float>(state.range(0));
  CaseRecord r = spill_case();
  r.inversion_height = 50;
  alternate_distances(state, r, kHazardOption, x_km);
}
BENCHMARK(BM_ImageSumUnderInversion)->Arg(1)->Arg(5)->Arg(20)->ArgName("km");

// The well-mixed branch: class A under a lid of 100 m, where sigma-z is so
// much larger than the lid that the image sum runs all its 200 terms and the
// series takes the well-mixed form.  Argument: distance in km.
void BM_ImageSumWellMixed(benchmark::State& state) {
  const float x_km = static_cast<float>(state.range(0));
  CaseRecord r = spill_case();
  r.horizontal_stability = 1;
  r.vertical_stability = 1;
  r.inversion_height = 100;
  SigmaSetup setup;
  CaseEvaluator probe(stage_input(r, setup));
  probe.at(kHazardOption, x_km, 0.0f, false);
  if (!probe.puff_values().well_mixed) {
    state.SkipWithError("the case does not reach the well-mixed form");
    return;
  }
  alternate_distances(state, r, kHazardOption, x_km);
}
BENCHMARK(BM_ImageSumWellMixed)->Arg(20)->Arg(60)->ArgName("km");

// A crosswind sweep of 100 points 10 m apart at one distance between 2 and
// 3 km, the first computing the sigmas, the rest reusing them, as the
// search's outward steps do.  Argument: 0 the plume, 1 the puff series of a
// release of 60 minutes that ended 5 minutes ago (its tail is 1.5 km out).
void BM_CrosswindSweepSameDistance(benchmark::State& state) {
  CaseRecord r = spill_case();
  if (state.range(0) == 1) {
    r.release_duration = 60;
    r.elapsed_time = 65;
  }
  SigmaSetup s;
  CaseEvaluator in(stage_input(r, s));
  constexpr int kPoints = 100;
  float x = 2.0f;
  const bench::Figures figures;
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i)
      benchmark::DoNotOptimize(in.at(kHazardOption, x, 10.0f * static_cast<float>(i), i > 0));
    x = x < 3.0f ? x + 0.01f : 2.0f;
  }
  figures.report(state, kPoints);
}
BENCHMARK(BM_CrosswindSweepSameDistance)->Arg(0)->Arg(1)->ArgName("puffs");

}  // namespace
}  // namespace korva
