// Calls the model through the installed package.
#include <cmath>
#include <cstdio>

#include "case_input/properties.h"

int main() {
  // Ideal gas: at 25 C and 1013.25 mb a mole of gas fills 24.465 litres, so
  // 1 mg/m3 of ammonia (17.03 g/mol) is 24.465 / 17.03 ppm.
  const float factor = korva::ppm_per_mg_m3(17.03f, 1013.25f, 298.15f, "AMMONIA");
  const float expected = 24.465f / 17.03f;
  std::printf("ppm per mg/m3 of ammonia: %g (expected %g)\n", factor, expected);
  return std::fabs(factor - expected) < 0.002f ? 0 : 1;
}
