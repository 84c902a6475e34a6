// Dispersion coefficients: worked values, class interpolation, break
// distances, the set-up rules and the guards.
#include <gtest/gtest.h>

#include <cmath>

#include "model/case/case_record.h"
#include "model/dispersion/dispersion_sigmas.h"
#include "model/dispersion/record_input.h"
#include "model/dispersion/sigma_setup.h"

namespace korva {
namespace {

// Roughness 3 cm and averaging time 10 minutes: both corrections are 1.
CaseRecord neutral_case(float p) {
  CaseRecord r;
  r.horizontal_stability = p;
  r.vertical_stability = p;
  r.averaging_time = 10;
  r.spill_roughness = 3;
  r.wind_roughness = 3;
  r.sd_available = 1;
  return r;
}

Sigmas sigmas_at_metres(const CaseRecord& r, float x_m) {
  return dispersion_sigmas(first_stage_input(r), x_m / 1000.0f, x_m / 1000.0f);
}

// One computation of a stage run at 1 km: the set-up when it is due, then
// the sigmas of the record's input.
Sigmas computed_at_1km(CaseRecord& r, SigmaSetup& setup) {
  return dispersion_sigmas(stage_input(r, setup), 1.0f, 1.0f);
}

// The class curve of one table index at x metres, from the published table.
float class_curve(int index, float x_m) {
  const int i = x_m > SigmaZTable::break_m(index) ? index + 7 : index;
  return SigmaZTable::a(i) * std::pow(x_m, SigmaZTable::b(i));
}

TEST(Sigmas, WorkedValues) {
  // Worked values of the coefficient definitions, stated to four figures;
  // the tolerance is one unit of the last figure (the class-F value 14.31 is
  // 14.305 from the table constants).  NAN: not stated.
  struct Row {
    float p, x_m, sigma_y, sigma_y_tol, sigma_z, sigma_z_tol;
  };
  const Row rows[] = {
      {3.5f, 1000, 79.46f, 0.01f, 32.60f, 0.01f},
      {0.5f, 1000, 210.3f, 0.1f, 452.2f, 0.1f},
      {6.0f, 1000, NAN, 0, 14.31f, 0.01f},
      {3.5f, 5000, NAN, 0, 85.80f, 0.01f},  // far range of class D
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "P " << row.p << " x " << row.x_m);
    CaseRecord r = neutral_case(row.p);
    r.sd_available = 2;  // keep P = 6 for sigma-y; wind roughness 3 keeps sigma-z
    const Sigmas sg = sigmas_at_metres(r, row.x_m);
    if (!std::isnan(row.sigma_y)) {
      EXPECT_NEAR(sg.sigma_y, row.sigma_y, row.sigma_y_tol);
    }
    EXPECT_NEAR(sg.sigma_z, row.sigma_z, row.sigma_z_tol);
  }
}

TEST(Sigmas, VerticalClassInterpolation) {
  // Between anchors sigma-z is the straight line between the two class
  // curves; E (4.5) to F (6.0) is one interval of 1.5, and above 5.5 the
  // value is the class-F curve.  Indices: 2 A, 3 B, 6 E, 7 F.
  const float x = 1000;
  const float a = class_curve(2, x), b = class_curve(3, x);
  const float e = class_curve(6, x), f = class_curve(7, x);
  struct Row {
    float p, expected;
  };
  const Row rows[] = {
      {0.5f, a},
      {1.0f, 0.5f * (a + b)},
      {1.5f, b},
      {4.5f, e},
      {5.0f, e + (f - e) / 3.0f},
      {5.5f, e + (f - e) * 2.0f / 3.0f},
      {5.6f, f},
      {6.0f, f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "P " << row.p);
    EXPECT_NEAR(sigmas_at_metres(neutral_case(row.p), x).sigma_z, row.expected, 1e-4f * row.expected);
  }
  // The jump above 5.5: from two thirds of the way to the F value.
  const float below = sigmas_at_metres(neutral_case(5.5f), x).sigma_z;
  const float above = sigmas_at_metres(neutral_case(5.51f), x).sigma_z;
  EXPECT_GT(below - above, 0.3f * (e - f));
}

TEST(Sigmas, BreakDistanceUsesNearPairAtItAndFarPairBeyond) {
  // One anchor per class, at its break distance and one metre beyond.
  struct Row {
    float p;
    int index;
  };
  const Row rows[] = {{0.5f, 2}, {1.5f, 3}, {2.5f, 4}, {3.5f, 5}, {4.5f, 6}, {6.0f, 7}};
  for (const Row& row : rows) {
    const float at = SigmaZTable::break_m(row.index);
    SCOPED_TRACE(::testing::Message() << "P " << row.p << " break " << at);
    const float near_at = SigmaZTable::a(row.index) * std::pow(at, SigmaZTable::b(row.index));
    const float far_beyond = SigmaZTable::a(row.index + 7) * std::pow(at + 1, SigmaZTable::b(row.index + 7));
    EXPECT_NEAR(sigmas_at_metres(neutral_case(row.p), at).sigma_z, near_at, 2e-5f * near_at);
    EXPECT_NEAR(sigmas_at_metres(neutral_case(row.p), at + 1).sigma_z, far_beyond, 2e-5f * far_beyond);
  }
}

TEST(Sigmas, ShortAveragingTimeUsesVerticalParameterForSigmaY) {
  // Averaging 1 minute: horizontal := vertical, factor (1/10)^0.2 = 0.631.
  CaseRecord r = neutral_case(3.5f);
  r.horizontal_stability = 1.0f;
  r.averaging_time = 1;
  SigmaSetup s;
  const Sigmas sg = computed_at_1km(r, s);
  EXPECT_FLOAT_EQ(r.horizontal_stability, 3.5f);
  EXPECT_NEAR(sg.sigma_y, 79.46f * 0.631f, 0.05f);
  EXPECT_FALSE(s.stability_lowered);
}

TEST(Sigmas, MostStableWithoutSigmaThetaUsesNeutralSigmaY) {
  // Vertical 6, averaging 10 minutes, no sigma-theta station: sigma-y as for
  // P = 3.5 (worked value 79.46 m at 1000 m).  A sigma-theta station keeps
  // its horizontal parameter.
  CaseRecord r = neutral_case(6.0f);
  SigmaSetup s;
  EXPECT_NEAR(computed_at_1km(r, s).sigma_y, 79.46f, 0.005f);
  EXPECT_FLOAT_EQ(r.horizontal_stability, 3.5f);
  EXPECT_TRUE(s.stability_lowered);

  CaseRecord measured = neutral_case(6.0f);
  measured.sd_available = 2;
  measured.horizontal_stability = 3.5f;
  measured.vertical_stability = 6.0f;
  SigmaSetup s2;
  computed_at_1km(measured, s2);
  EXPECT_FLOAT_EQ(measured.horizontal_stability, 3.5f);
  EXPECT_FALSE(s2.stability_lowered);

  // The set-up runs once a stage run: a later averaging time of 1 minute
  // (not through the change menu) leaves the settled value.
  r.averaging_time = 1;
  computed_at_1km(r, s);
  EXPECT_FLOAT_EQ(r.horizontal_stability, 3.5f);
}

TEST(Sigmas, RoughnessFactors) {
  // Without sigma-theta both sigmas scale with (spill roughness / 3)^0.2;
  // with it sigma-z uses (spill / wind roughness)^0.2.  30 cm: 10^0.2.
  const float ten_fifth = 1.584893f;
  CaseRecord rough = neutral_case(3.5f);
  rough.spill_roughness = 30;
  Sigmas sg = sigmas_at_metres(rough, 1000);
  EXPECT_NEAR(sg.sigma_y, 79.46f * ten_fifth, 0.01f);
  EXPECT_NEAR(sg.sigma_z, 32.60f * ten_fifth, 0.01f);

  rough.sd_available = 2;
  rough.wind_roughness = 30;
  sg = sigmas_at_metres(rough, 1000);
  EXPECT_NEAR(sg.sigma_y, 79.46f * ten_fifth, 0.01f);
  EXPECT_NEAR(sg.sigma_z, 32.60f, 0.005f);

  // The factors follow a changed roughness within one stage run.
  CaseRecord r = neutral_case(3.5f);
  SigmaSetup s;
  EXPECT_NEAR(computed_at_1km(r, s).sigma_z, 32.60f, 0.005f);
  r.spill_roughness = 30;
  EXPECT_NEAR(computed_at_1km(r, s).sigma_z, 32.60f * ten_fifth, 0.01f);
}

TEST(Sigmas, AveragingTimeChangeRepeatsTheNeutralRuleOnly) {
  CaseRecord r = neutral_case(6.0f);
  SigmaSetup s;
  computed_at_1km(r, s);
  ASSERT_TRUE(s.stability_lowered);
  ASSERT_FLOAT_EQ(r.horizontal_stability, 3.5f);

  // Change code 3 (the change menu puts 6 back and has the set-up repeated):
  // a new averaging time of 1 minute keeps 6 (the short-averaging rule is
  // not repeated), so sigma-y is that of P = 6.
  r.horizontal_stability = 6.0f;
  s.repeat_after_averaging_change = true;
  r.averaging_time = 1;
  const float c6 = 0.479f - 0.1232f * 6 + 0.00904f * 36;
  EXPECT_NEAR(computed_at_1km(r, s).sigma_y, c6 * std::pow(1000.0f, 0.9f) * 0.6309573f, 1e-3f);
  EXPECT_FLOAT_EQ(r.horizontal_stability, 6.0f);

  // Back to 5 minutes while still repeating: lowered to 3.5 again.
  r.averaging_time = 5;
  computed_at_1km(r, s);
  EXPECT_FLOAT_EQ(r.horizontal_stability, 3.5f);

  // Another change code ends the repetition: the rule is not applied again,
  // and sigma-y is that of the record's class.
  s.repeat_after_averaging_change = false;
  r.horizontal_stability = 6.0f;
  const float after = computed_at_1km(r, s).sigma_y;
  EXPECT_FLOAT_EQ(r.horizontal_stability, 6.0f);
  EXPECT_NEAR(after, c6 * std::pow(1000.0f, 0.9f) * std::pow(0.5f, 0.2f), 1e-3f);
}

TEST(Sigmas, AveragingTimeChangeKeepsMeasuredHorizontalSpread) {
  // A sigma-theta station's horizontal parameter must survive an
  // averaging-time change, as it survives the first set-up.
  CaseRecord r = neutral_case(6.0f);
  r.sd_available = 2;
  r.horizontal_stability = 4.2f;
  SigmaSetup s;
  computed_at_1km(r, s);
  s.repeat_after_averaging_change = true;  // change code 3
  r.averaging_time = 5;
  computed_at_1km(r, s);
  EXPECT_FLOAT_EQ(r.horizontal_stability, 4.2f);
  EXPECT_FALSE(s.stability_lowered);
}

TEST(Sigmas, UnusableInputsGiveZeroNotNaN) {
  struct Row {
    const char* what;
    float x_km, p, spill, avg;
  };
  const Row rows[] = {
      {"distance 0", 0.0f, 3.5f, 3, 10},      {"negative distance", -1.0f, 3.5f, 3, 10},
      {"NaN distance", NAN, 3.5f, 3, 10},     {"roughness 0", 1.0f, 3.5f, 0, 10},
      {"averaging 0", 1.0f, 3.5f, 3, 0},      {"parameter NaN", 1.0f, NAN, 3, 10},
      {"parameter below 0", 1.0f, -3, 3, 10}, {"parameter above 6", 1.0f, 9, 3, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CaseRecord r = neutral_case(row.p);
    r.spill_roughness = row.spill;
    r.averaging_time = row.avg;
    const Sigmas sg = dispersion_sigmas(first_stage_input(r), row.x_km, row.x_km);
    EXPECT_TRUE(std::isfinite(sg.sigma_y) && sg.sigma_y >= 0);
    EXPECT_TRUE(std::isfinite(sg.sigma_z) && sg.sigma_z >= 0);
  }
  // Out-of-range parameters are read as the nearest end of the scale.
  EXPECT_FLOAT_EQ(sigmas_at_metres(neutral_case(9), 1000).sigma_z, sigmas_at_metres(neutral_case(6), 1000).sigma_z);
  EXPECT_FLOAT_EQ(sigmas_at_metres(neutral_case(-3), 1000).sigma_z, sigmas_at_metres(neutral_case(0.5f), 1000).sigma_z);
}

}  // namespace
}  // namespace korva
