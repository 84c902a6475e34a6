// The amounts and rates of a release in the operator's units, turned into
// grams and grams per minute, and the figures the dialogue shows of them;
// the size of an instantaneous puff.  Pure arithmetic.
#pragma once

namespace korva {

// Liquid amounts: 1 pounds, 2 gallons, 3 kilograms, 4 cubic metres.
float liquid_to_grams(float value, int unit, float liquid_density);
// A liquid spill rate per minute: as above, except that cubic metres are
// taken times 1000 and 1000 again (in single precision not always the same
// figure as times 1000000).
float liquid_rate_to_grams(float value, int unit, float liquid_density);
// Gas rates and amounts: pounds or kilograms.
float gas_rate_to_grams(float value, bool kilograms);  // per minute
float gas_amount_to_grams(float value, bool kilograms);

// A menu answer rounded to the nearest whole number.
int menu_choice(float answer);

// Duration shown in whole minutes, rounded to the nearest.
float elapsed_minutes_shown(float minutes);
// Total amount shown in pounds or kilograms: cut to a whole number above 10,
// to one decimal otherwise.
float total_amount_shown(float grams, bool pounds);

// Size (m) of the vapour cloud of the given mass (g) and vapour density
// (g/cm3): 2 (V / pi)^(1/3) of its volume V.  0 when it cannot be sized (no
// vapour density).
float puff_diameter(float mass_g, float vapor_density, float pi);

// The largest amount or rate in grams the stage accepts: far beyond any
// spill, small enough that every figure derived from it stays finite.
inline constexpr float kLargestGrams = 1e30f;
bool acceptable_grams(float grams);

}  // namespace korva
