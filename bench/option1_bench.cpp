// Cost of one whole hazard-distance computation of option 1, as the stage
// runs it but without the console: the preliminary scan and plot scale, the
// search of every contour, the axis peaks of the first contour's file
// section, and the corridor distance.  Counters: "evaluations" of the
// concentration in one computation, "points" traced over all contours,
// "per_eval" the time of the computation over its evaluations, "x_floor"
// that time over the bare math calls of as many plume evaluations, and
// "x_calls" over the powf and expf calls it made (bench_floor.h), measured
// in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_cases.h"
#include "bench_floor.h"
#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/corridor.h"
#include "model/dispersion/sigma_setup.h"
#include "model/dispersion/hazard_search.h"

namespace korva {
namespace {

// A ground-level spill of 1 kg/s, class D, 2 m/s, height of interest 2 m.
CaseRecord spill() {
  CaseRecord r = class_d_release(2, 0, 2, 3, 1);
  r.contour_count = 1;
  r.contour_mg_m3[1] = 10;
  r.lowest_contour_mg_m3 = 10;
  return r;
}

struct Totals {
  int evaluations = 0;
  int points = 0;
};

Totals compute(CaseRecord& r) {
  SigmaSetup setup;
  Totals t;
  const EngineInput input = stage_input(r, setup);
  const float scan_km = preliminary_scan_km(input, r.contour_mg_m3[1]);
  float plot_scale = plot_scale_from_scan(scan_km, r.station_units);
  CaseField field(input);
  float previous = 0;
  const int n = static_cast<int>(r.contour_count);
  for (int i = 1; i <= n; ++i) {
    const ContourSearchInput in = contour_search_input(r, i, plot_scale);
    const ContourSearchResult res = search_contour(field, in);
    plot_scale = res.plot_scale;
    t.points += static_cast<int>(res.points.size());
    if (res.outcome == ContourOutcome::NotReached) break;
    float max_distance = res.max_distance;
    if (i > 1) max_distance = std::min(max_distance, previous);
    previous = max_distance;
    if (i == 1) {
      std::vector<float> peaks;
      peaks.reserve(res.points.size());
      for (const ContourPoint& p : res.points) peaks.push_back(field.at(p.x_km, 0, false));
      benchmark::DoNotOptimize(peaks.data());
      if (r.release_duration != kStillLeaking) {
        const CorridorMarch m = r.release_duration <= kInstantaneous
                                    ? instantaneous_march(input, r.lowest_contour_mg_m3)
                                    : finite_march(input, r.lowest_contour_mg_m3, plot_scale);
        t.evaluations += m.evaluations;
        benchmark::DoNotOptimize(corridor_floor_km(m.distance_km, max_distance, r.station_units));
      }
    }
  }
  t.evaluations += field.evaluations();
  return t;
}

void run(benchmark::State& state, const CaseRecord& r) {
  Totals t;
  const bench::Figures figures;
  for (auto _ : state) {
    CaseRecord work = r;
    t = compute(work);
    benchmark::DoNotOptimize(work);
  }
  state.counters["evaluations"] = t.evaluations;
  state.counters["points"] = t.points;
  figures.report(state, t.evaluations);
}

// Steady plume, three contours (5, 20 and 50 ppm at 0.5 ppm per mg/m3).
void BM_ContinuousSpill(benchmark::State& state) {
  CaseRecord r = spill();
  r.contour_count = 3;
  r.contour_mg_m3[1] = 10;
  r.contour_mg_m3[2] = 40;
  r.contour_mg_m3[3] = 100;
  run(state, r);
}
BENCHMARK(BM_ContinuousSpill)->Unit(benchmark::kMillisecond);

// A 30-minute release 20 minutes after its end: puff series everywhere,
// and the finite corridor march.
void BM_FinishedRelease(benchmark::State& state) {
  CaseRecord r = spill();
  r.release_duration = 30;
  r.elapsed_time = 50;
  run(state, r);
}
BENCHMARK(BM_FinishedRelease)->Unit(benchmark::kMillisecond);

// A heavy 30-minute release in the most stable class, 10 minutes after its
// end: every contour passes 100 km and the corridor march follows the cloud
// to the 100 km limit, where most puffs of each series are far below the
// smallest result.
void BM_FinishedReleaseToTheLimit(benchmark::State& state) {
  CaseRecord r = spill();
  r.emission_rate = 6e6f;
  r.horizontal_stability = 6;
  r.vertical_stability = 6;
  r.release_duration = 30;
  r.elapsed_time = 40;
  r.contour_count = 3;
  r.contour_mg_m3[1] = 1;
  r.contour_mg_m3[2] = 10;
  r.contour_mg_m3[3] = 100;
  r.lowest_contour_mg_m3 = 1;
  run(state, r);
}
BENCHMARK(BM_FinishedReleaseToTheLimit)->Unit(benchmark::kMillisecond);

// A release going on under an inversion at 100 m: puffs with the images
// between the ground and the lid.
void BM_UnderInversion(benchmark::State& state) {
  CaseRecord r = spill();
  r.inversion_height = 100;
  run(state, r);
}
BENCHMARK(BM_UnderInversion)->Unit(benchmark::kMillisecond);

// A heavy release in the most stable class: the trace runs to 100 km.
void BM_BeyondHundredKilometres(benchmark::State& state) {
  CaseRecord r = spill();
  r.emission_rate = 6e6f;
  r.horizontal_stability = 6;
  r.vertical_stability = 6;
  r.contour_mg_m3[1] = 1;
  r.lowest_contour_mg_m3 = 1;
  run(state, r);
}
BENCHMARK(BM_BeyondHundredKilometres)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
