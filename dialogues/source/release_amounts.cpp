#include "dialogues/source/release_amounts.h"

#include <cmath>

#include "model/files/number_format.h"
#include "model/files/units.h"

namespace korva {

float liquid_to_grams(float value, int unit, float liquid_density) {
  switch (unit) {
    case 1: return units::pounds_to_grams(value);
    case 2: return units::gallons_to_grams(value, liquid_density);
    case 3: return units::kilograms_to_grams(value);
    default: return units::cubic_metres_to_grams(value, liquid_density);
  }
}

float liquid_rate_to_grams(float value, int unit, float liquid_density) {
  if (unit == 4) return value * liquid_density * units::kGramsPerKilogram * units::kGramsPerKilogram;
  return liquid_to_grams(value, unit, liquid_density);
}

float gas_rate_to_grams(float value, bool kilograms) {
  return kilograms ? units::kilograms_to_grams(value) : units::gas_pounds_to_grams(value);
}

float gas_amount_to_grams(float value, bool kilograms) {
  return kilograms ? units::kilograms_to_grams(value) : units::pounds_to_grams(value);
}

int menu_choice(float answer) {
  const float rounded = whole_part(answer + 0.5f);
  if (!(rounded >= -1000.0f && rounded <= 1000.0f)) return 0;
  return static_cast<int>(rounded);
}

float elapsed_minutes_shown(float minutes) { return whole_part(minutes + 0.5f); }

float total_amount_shown(float grams, bool pounds) {
  const float amount = pounds ? units::grams_to_pounds(grams) : units::grams_to_kilograms(grams);
  if (amount > 10.0f) return whole_part(amount);
  return cut_to_decimals(amount, 1);
}

float puff_diameter(float mass_g, float vapor_density, float pi) {
  const float volume = mass_g / (1e6f * vapor_density);
  const float d = 2.0f * std::pow(volume / pi, 1.0f / 3.0f);
  return std::isfinite(d) ? d : 0.0f;
}

bool acceptable_grams(float grams) { return std::isfinite(grams) && std::fabs(grams) <= kLargestGrams; }

}  // namespace korva
