// The engine's typed input: every field reaches the value, also through the
// values kept in a state from an evaluation of another input at the same
// distance.
#include <gtest/gtest.h>

#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/dispersion_state.h"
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
      DispersionState kept;
      const float old_value = concentration_at(before, kept, 1, kX, kY, false);
      DispersionState fresh;
      const float new_value = concentration_at(after, fresh, 1, kX, kY, false);
      ASSERT_GT(old_value, 0.0f);
      ASSERT_GT(new_value, 0.0f);
      ASSERT_NE(new_value, old_value);
      // The state kept from the old input gives the new input's value.
      EXPECT_EQ(concentration_at(after, kept, 1, kX, kY, same_distance), new_value);
    }
  }
}

TEST(EngineInput, EvaluatorsOfTwoCasesOnOneStateKeepTheirOwnValues) {
  const EngineInput plume = plume_case();
  const EngineInput puffs = puff_case();
  DispersionState fresh;
  const float plume_value = concentration_at(plume, fresh, 1, 2.0f, 50.0f, false);
  const float puff_value = concentration_at(puffs, fresh, 1, 2.0f, 50.0f, false);
  ASSERT_NE(plume_value, puff_value);

  DispersionState shared;
  CaseEvaluator a(plume, shared);
  CaseEvaluator b(puffs, shared);
  EXPECT_EQ(a.at(1, 2.0f, 50.0f, false), plume_value);
  // Each at the distance of the other's last call, stepping there.
  EXPECT_EQ(b.at(1, 2.0f, 50.0f, true), puff_value);
  EXPECT_EQ(a.at(1, 2.0f, 50.0f, true), plume_value);
  // Also across a reset of the state (the stage's start).
  shared.reset();
  EXPECT_EQ(b.at(1, 2.0f, 50.0f, false), puff_value);
  EXPECT_EQ(a.at(1, 2.0f, 50.0f, true), plume_value);

  // The moment moves without leaving the case.
  CaseEvaluator c(puffs, shared);
  c.set_time(36);
  DispersionState later;
  EXPECT_EQ(c.at(1, 2.0f, 50.0f, false), concentration_at(puffs.at_time(36), later, 1, 2.0f, 50.0f, false));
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
