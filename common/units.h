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
inline constexpr float kCubicCentimetresPerGallon = 3785.0f;
inline constexpr float kSquareMetresPerSquareFoot = 0.09290304f;
inline constexpr float kMilesPerKilometre = 0.62137f;
inline constexpr float kMetresPerMile = 1609.0f;
inline constexpr float kKelvinOffset = 273.16f;
// Downwind distances: typed in feet, kept in kilometres, shown in feet.
inline constexpr float kKilometresPerFoot = 0.0003048f;
inline constexpr float kFeetPerKilometre = 3280.84f;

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
inline float celsius_to_kelvin(float c) { return c + kKelvinOffset; }

}  // namespace korva::units
