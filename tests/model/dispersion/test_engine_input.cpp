// The engine's typed input: every field reaches the value, an evaluator
// made for one input gives that input's values whatever another evaluator
// kept, and within one computation every change of what an evaluation asks
// for (option, moment, distance, crosswind) is seen through the values kept
// from the evaluation before.
#include <gtest/gtest.h>

#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/engine_input.h"

namespace korva {
namespace {

// A release going on at steady state without an inversion: the plume.
EngineInput plume_case() {
  EngineInput in;
  in.emission_rate_g_per_min = 60000;
  in.release = ReleaseKind::StillLeaking;
  in.release_duration_min = kStillLeaking;
  in.release_height_m = 2;
  in.source_diameter_m = 1;
  in.wind_speed_m_s = 5;
  in.pi = 3.141593f;
  in.vertical_stability = 3.5f;
  in.horizontal_stability = 3.5f;
  in.averaging_time_min = 10;
  in.spill_roughness_cm = 3;
  in.wind_roughness_cm = 10;
  in.height_of_interest_m = 0;
  in.elapsed_time_min = kSteadyState;
  return in;
}

// A finished release under an inversion with a measured spread: the puffs.
EngineInput puff_case() {
  EngineInput in = plume_case();
  in.release = ReleaseKind::Finite;
  in.release_duration_min = 30;
  in.elapsed_time_min = 35;  // the tail is 1.5 km out
  in.has_inversion = true;
  in.inversion_height_m = 120;
  in.spread_source = SpreadSource::MeasuredSigmaTheta;
  return in;
}

TEST(EngineInput, EveryFieldChangesTheValueAtTheSameDistance) {
  struct Row {
    const char* field;
    EngineInput (*base)();
    void (*change)(EngineInput&);
  };
  const Row rows[] = {
      {"emission rate (plume)", plume_case, [](EngineInput& in) { in.emission_rate_g_per_min = 30000; }},
      {"emission rate (puffs)", puff_case, [](EngineInput& in) { in.emission_rate_g_per_min = 30000; }},
      {"release kind", plume_case,
       [](EngineInput& in) {
         in.release = ReleaseKind::Finite;
         in.release_duration_min = 30;
         in.elapsed_time_min = 35;
       }},
      {"release duration", puff_case, [](EngineInput& in) { in.release_duration_min = 33; }},
      {"release height (plume)", plume_case, [](EngineInput& in) { in.release_height_m = 30; }},
      {"release height (puffs)", puff_case, [](EngineInput& in) { in.release_height_m = 30; }},
      {"source diameter", plume_case, [](EngineInput& in) { in.source_diameter_m = 100; }},
      {"wind speed (plume)", plume_case, [](EngineInput& in) { in.wind_speed_m_s = 3; }},
      {"wind speed (puffs)", puff_case, [](EngineInput& in) { in.wind_speed_m_s = 3; }},
      {"an inversion", plume_case,
       [](EngineInput& in) {
         in.has_inversion = true;
         in.inversion_height_m = 200;
       }},
      {"inversion height", puff_case, [](EngineInput& in) { in.inversion_height_m = 60; }},
      {"pi", plume_case, [](EngineInput& in) { in.pi = 3.2f; }},
      {"vertical stability", plume_case, [](EngineInput& in) { in.vertical_stability = 4.5f; }},
      {"horizontal stability", plume_case, [](EngineInput& in) { in.horizontal_stability = 2; }},
      {"spread source", plume_case, [](EngineInput& in) { in.spread_source = SpreadSource::MeasuredSigmaTheta; }},
      {"averaging time", plume_case, [](EngineInput& in) { in.averaging_time_min = 30; }},
      {"spill roughness", plume_case, [](EngineInput& in) { in.spill_roughness_cm = 10; }},
      {"wind roughness", puff_case, [](EngineInput& in) { in.wind_roughness_cm = 30; }},
      {"height of interest (plume)", plume_case, [](EngineInput& in) { in.height_of_interest_m = 10; }},
      {"height of interest (puffs)", puff_case, [](EngineInput& in) { in.height_of_interest_m = 10; }},
      {"elapsed time", puff_case, [](EngineInput& in) { in.elapsed_time_min = 36; }},
  };
  constexpr float kX = 2.0f;
  constexpr float kY = 50.0f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    const EngineInput before = row.base();
    EngineInput after = before;
    row.change(after);
    for (const bool same_distance : {false, true}) {
      SCOPED_TRACE(same_distance ? "stepping at the same distance" : "a new evaluation");
      CaseEvaluator first(before);
      const float old_value = first.at(1, kX, kY, false);
      const float new_value = concentration_at(after, 1, kX, kY);
      ASSERT_GT(old_value, 0.0f);
      ASSERT_GT(new_value, 0.0f);
      ASSERT_NE(new_value, old_value);
      // The next computation's evaluator, right after the first one's
      // evaluation at the same distance, gives its own input's value, and
      // the first one still gives its own.
      CaseEvaluator next(after);
      EXPECT_EQ(next.at(1, kX, kY, same_distance), new_value);
      EXPECT_EQ(first.at(1, kX, kY, same_distance), old_value);
    }
  }
}

TEST(EngineInput, EveryChangeWithinOneComputationIsSeen) {
  // What may change between two evaluations of one evaluator: the option,
  // the moment (set_time), the distance (also with same_distance still set)
  // and the crosswind distance.  The second evaluation must give what an
  // evaluator of its own gives.
  struct Ask {
    int option;
    float x_km, y_m, t_min;
  };
  struct Row {
    const char* what;
    EngineInput (*base)();
    Ask first, second;
    bool same_distance;
  };
  constexpr float kNow = 35;
  const auto lid = [] {
    EngineInput in = plume_case();
    in.has_inversion = true;
    in.inversion_height_m = 200;
    return in;
  };
  const Row rows[] = {
      // Puffs a minute and so the puff mass and spacing differ.
      {"option 1, then 2 (puffs)", puff_case, {1, 2, 50, kNow}, {2, 2, 50, kNow}, false},
      {"option 2, then 1 (puffs)", puff_case, {2, 2, 50, kNow}, {1, 2, 50, kNow}, true},
      // Under a lid option 2 keeps the plume where option 1 sums puffs.
      {"option 1 (puffs), then 2 (plume)", lid, {1, 2, 50, kSteadyState}, {2, 2, 50, kSteadyState}, true},
      {"option 2 (plume), then 1 (puffs)", lid, {2, 2, 50, kSteadyState}, {1, 2, 50, kSteadyState}, true},
      // A whole minute on the window's puffs keep their ages (fewer of them
      // are left); a tenth of a minute shifts every age.
      {"a minute on (puffs)", puff_case, {1, 2, 50, kNow}, {1, 2, 50, kNow + 1}, true},
      {"a tenth of a minute on (puffs)", puff_case, {1, 2, 50, kNow}, {1, 2, 50, kNow + 0.1f}, true},
      {"a minute back (puffs)", puff_case, {1, 2, 50, kNow + 1}, {1, 2, 50, kNow}, true},
      {"another distance, flag still set (plume)",
       plume_case,
       {1, 2, 50, kSteadyState},
       {1, 2.5f, 50, kSteadyState},
       true},
      {"another distance, flag still set (puffs)", puff_case, {1, 2, 50, kNow}, {1, 2.5f, 50, kNow}, true},
      {"crosswind at the same distance (plume)", plume_case, {1, 2, 50, kSteadyState}, {1, 2, 150, kSteadyState}, true},
      {"crosswind at the same distance (puffs)", puff_case, {1, 2, 50, kNow}, {1, 2, 150, kNow}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const EngineInput in = row.base();
    CaseEvaluator e(in);
    e.set_time(row.first.t_min);
    const float first = e.at(row.first.option, row.first.x_km, row.first.y_m, false);
    e.set_time(row.second.t_min);
    const float second = e.at(row.second.option, row.second.x_km, row.second.y_m, row.same_distance);
    const float fresh =
        concentration_at(in.at_time(row.second.t_min), row.second.option, row.second.x_km, row.second.y_m);
    ASSERT_GT(first, 0.0f);
    ASSERT_GT(fresh, 0.0f);
    ASSERT_NE(fresh, first);
    EXPECT_EQ(second, fresh);
  }
}

TEST(EngineInput, FromTheRecordsCodes) {
  CaseRecord r;
  r.release_duration = kStillLeaking;
  r.inversion_height = kNoInversion;
  r.sd_available = 2;
  EngineInput in = engine_input(r);
  EXPECT_EQ(in.release, ReleaseKind::StillLeaking);
  EXPECT_FALSE(in.has_inversion);
  EXPECT_EQ(in.spread_source, SpreadSource::MeasuredSigmaTheta);

  r.release_duration = kInstantaneous;
  r.inversion_height = 150;
  r.sd_available = 1;
  in = engine_input(r);
  EXPECT_EQ(in.release, ReleaseKind::Instantaneous);
  EXPECT_TRUE(in.has_inversion);
  EXPECT_EQ(in.inversion_height_m, 150.0f);
  EXPECT_EQ(in.spread_source, SpreadSource::StabilityClass);

  r.release_duration = 30;
  EXPECT_EQ(engine_input(r).release, ReleaseKind::Finite);
}

}  // namespace
}  // namespace korva
