// English/metric factors, each defined once, exactly as the system stores
// them.  The dialogues use these names, never the bare numbers.  Several
// screens use shorter forms of the same factor; each form has its own name.
#pragma once

namespace korva::units {

inline constexpr float kMetresPerFoot = 0.3048f;
inline constexpr float kFeetPerMetre = 3.28084f;        // most results in feet
inline constexpr float kFeetPerMetre4 = 3.2808f;        // contour half-widths, corridor length
inline constexpr float kFeetPerMetre3 = 3.28f;          // plume centreline height note
inline constexpr float kFeetPerMetreTenth = 0.328084f;  // corridor length in tens of feet
inline constexpr float kMetresPerSecondPerKnot = 0.51479f;
inline constexpr float kGramsPerPound = 453.597f;
inline constexpr float kCubicCentimetresPerGallon = 3785.41f;
inline constexpr float kSquareMetresPerSquareFoot = 0.09290304f;
inline constexpr float kMilesPerKilometre = 0.62137f;
inline constexpr float kMetresPerMile = 1609.0f;
inline constexpr float kKelvinOffset = 273.16f;
inline constexpr float kGramsPerKilogram = 1000.0f;
inline constexpr float kKilogramsPerPound = 0.453597f;  // gas rates, stack emission
inline constexpr float kPoundsPerKilogram = 2.2046f;    // totals shown in pounds
inline constexpr float kCubicCentimetresPerCubicMetre = 1000000.0f;
inline constexpr float kKelvinOffsetStack = 273.15f;  // the stack stage's own offset
// Downwind distances: typed in feet, kept in kilometres, shown in feet.
inline constexpr float kKilometresPerFoot = 0.0003048f;
inline constexpr float kFeetPerKilometre = 3280.84f;
// Contour file, hazard distances and the corridor.
inline constexpr float kFeetPerKilometre4 = 3280.8f;  // contour distances, peak position
inline constexpr float kFeetPerMile = 5280.0f;
inline constexpr float kKilometresPerMile = 1.609f;          // corridor distance of an English station
inline constexpr float kHundredthMilesPerMetre = 0.062137f;  // corridor length in hundredths of a mile

inline float feet_to_metres(float feet) { return feet * kMetresPerFoot; }
inline float metres_to_feet(float metres) { return metres * kFeetPerMetre; }
inline float knots_to_metres_per_second(float knots) { return knots * kMetresPerSecondPerKnot; }
inline float pounds_to_grams(float pounds) { return pounds * kGramsPerPound; }
// Gallons of a liquid of the given density (g/cm3) to grams.
inline float gallons_to_grams(float gallons, float density_g_cm3) {
  return gallons * density_g_cm3 * kCubicCentimetresPerGallon;
}
inline float square_feet_to_square_metres(float sq_ft) { return sq_ft * kSquareMetresPerSquareFoot; }
inline float kilometres_to_miles(float km) { return km * kMilesPerKilometre; }
// The dialogue's own forms: typed Fahrenheit to Celsius, Celsius shown as F.
inline float fahrenheit_to_celsius(float f) { return f * 0.5555556f - 17.77778f; }
inline float celsius_to_fahrenheit(float c) { return c * 1.8f + 32.0f; }
// A temperature shown in F: as the operator typed it when the Celsius value
// came from it (0 F is 0, not -.000003814697 after the way to Celsius and
// back), else the Celsius value converted.
inline float fahrenheit_shown(float celsius, float typed_f) {
  return fahrenheit_to_celsius(typed_f) == celsius ? typed_f : celsius_to_fahrenheit(celsius);
}
inline float celsius_to_kelvin(float c) { return c + kKelvinOffset; }

// Source and stack stage forms.
inline float kilograms_to_grams(float kg) { return kg * kGramsPerKilogram; }
// Gas rates and the stack emission rate: pounds through kilograms.
inline float gas_pounds_to_grams(float pounds) { return pounds * kKilogramsPerPound * kGramsPerKilogram; }
// Cubic metres of a liquid of the given density (g/cm3) to grams.
inline float cubic_metres_to_grams(float m3, float density_g_cm3) {
  return m3 * density_g_cm3 * kCubicCentimetresPerCubicMetre;
}
inline float grams_to_pounds(float grams) { return grams * kPoundsPerKilogram / kGramsPerKilogram; }
inline float grams_to_kilograms(float grams) { return grams / kGramsPerKilogram; }
// Stack gas temperatures straight to kelvin.
inline float stack_fahrenheit_to_kelvin(float f) { return f * 0.5555556f + 255.3722f; }
inline float stack_celsius_to_kelvin(float c) { return c + kKelvinOffsetStack; }
inline float cubic_feet_per_minute_to_cubic_metres_per_second(float cfm) {
  return cfm * (kMetresPerFoot * kMetresPerFoot * kMetresPerFoot) / 60.0f;
}
inline float cubic_metres_per_minute_to_per_second(float m3_min) { return m3_min / 60.0f; }

}  // namespace korva::units
