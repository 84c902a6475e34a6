#include "system/road_scripts.h"

namespace korva::system_test {

namespace {
// The clock is UTC: each road gives the moment at which it is 14:30, 23:30
// or 09:15 in its station's local standard time (UTC less GMT-LST).  The
// editors read no clock.
const char* kDayClock = "06-15-1992 14:30:00";
const char* kEgaColour = " 1            1 \r\n";
const char* kNoGraphics = " 2            1 \r\n";
}  // namespace

const std::vector<Script>& road_scripts() {
  static const std::vector<Script> roads = {
      // The typical case: continuous liquid spill in gallons per minute at a
      // metric station without wind-direction deviation, STEL contour,
      // corridor plot, no change, no further case; report to KRV.DAT.
      {"typical_liquid_spill",
       "korva",
       "06-15-1992 13:30:00",
       kEgaColour,              // 14:30 at GMT-LST -1
       {"",   "",    "N",       // title, instructions, printer off
        "5",  "",               // VALLEY FERTILIZER PLANT, current date and time
        "1",  "10",             // continuous release, BENZENE from the first page
        "20", "270", "3",  "",  // 20 C, from 270 degrees at 3 m/s, confirmed
        "8",  "3",              // overcast, low cloud
        "",   "",    "",        // dry ground, no inversion, confirmed
        "3",                    // spill-site roughness 3 cm
        "",   "2",   "50", "",  // source known, GAL/MIN, 50, still leaking
        "",                     // default pool area
        "",   "1",   "",        // averaging time, corridor plot, plot the STEL
        "",                     // height of interest 2 m
        "",   ""}},             // no change, no other case
      // Instantaneous gas release at an English station with a measured
      // wind-direction deviation; levels in ppm; report to the printer.
      {"instantaneous_gas_english_sigma_printer",
       "korva",
       "06-15-1992 21:30:00",
       kNoGraphics,                   // 14:30 at GMT-LST 7
       {"",   "",    "Y",             // printer on (no graphics: no driver advice)
        "4",  "",                     // DESERT TEST RANGE
        "2",  "",                     // instantaneous; list goes on past the first page
        "15",                         // CHLORINE from the end-of-list prompt
        "68", "180", "6", "",         // 68 F, from 180 degrees at 6 knots
        "12", "",                     // sigma-theta 12 degrees, confirmed
        "2",  "2",                    // cloud 2/8, middle cloud
        "",   "",    "",              // no snow question at 20 C, dry, no inversion
        "",                           // confirmed
        "",                           // roughness as at the wind site
        "",   "0",                    // source known, leak at ground level
        "2",  "500",                  // 500 kg
        "",   "1",   "",              // averaging time, option 1, elapsed time 10 min
        "N",  "2",   "2", "10", "1",  // own levels: ppm, two contours 10 and 1 ppm
        "",                           // height of interest 6 ft
        "",   "",    ""}},            // no change, none at the bottom line either, no other case
      // Buoyant stack by night at a metric station with a measured deviation.
      {"stack_metric_sigma_night",
       "korva",
       "06-16-1992 05:30:00",
       kNoGraphics,                     // 23:30 at GMT-LST 6
       {"",    "",    "N",    "2", "",  // LAKESIDE TERMINAL
        "3",                            // stack
        "15",  "90",  "2",    "",       // 15 C, from 90 degrees at 2 m/s
        "6",   "",                      // sigma-theta 6 degrees
        "3",                            // 3/8 cloud (night: no type)
        "",    "",    "",     "",       // no snow, dry, no inversion, confirmed
        "Y",   "30",                    // molecular weight 30
        "0.5", "Y",                     // 0.5 kg/min, still emitted
        "30",  "150", "300",            // 30 m stack, 150 C gas, 300 m3/min
        "",    "1",                     // averaging time, option 1
        "1",   "1",   "0.01",           // mg/m3 (no limits for a stack), one contour of 0.01 mg/m3
        "",                             // height of interest 2 m
        "",    ""}},
      // Continuous gas leak above ground at an English station, then a change
      // of the weather: the case goes back through the case input and
      // straight on to the dispersion stage, which appends to CONCXY.DAT.
      {"gas_leak_english_weather_change",
       "korva",
       "06-15-1992 14:15:00",
       kNoGraphics,                                // 09:15 at GMT-LST 5
       {"",   "",    "N",  "1", "",                // NORTH RIVER WORKS
        "1",  "8",                                 // continuous, AMMONIA
        "50", "45",  "10", "",                     // 50 F, from 45 degrees at 10 knots
        "4",  "1",                                 // 4/8 high cloud
        "",   "",    "",   "",                     // no snow, dry, no inversion, confirmed
        "",                                        // roughness as at the wind site
        "",   "10",                                // source known, leak 10 ft up
        "1",  "100", "",                           // 100 LB/MIN, still leaking
        "",   "1",   "",   "",                     // averaging time, option 1, the STEL, 6 ft
        "Y",  "1",                                 // change the time and weather
        "",                                        // same date and time
        "40", "45",  "10", "",                     // now 40 F
        "4",  "1",   "",   "",  "", "", "", ""}},  // no change, no other case
      // A finished continuous gas leak at a metric station, through the
      // concentration at a place and time (plume while the leak lasts, puffs
      // after it) and the maximum at a height (at the source while the leak
      // lasts, marched along the axis after it), with the after-result menus.
      {"point_and_maximum_finite_leak",
       "korva",
       "06-15-1992 13:30:00",
       kNoGraphics,                      // 14:30 at GMT-LST -1
       {"",   "",     "N",    "5",  "",  // VALLEY FERTILIZER PLANT
        "1",  "8",                       // continuous, AMMONIA
        "20", "270",  "3",    "",        // 20 C, from 270 degrees at 3 m/s
        "4",  "2",                       // 4/8 middle cloud
        "",   "",     "",                // dry, no inversion, confirmed
        "",                              // roughness as at the wind site
        "",   "2",                       // source known, leak 2 m up
        "2",  "5",    "N",    "20",      // 5 KG/MIN for 20 minutes
        "",   "2",    "10",              // averaging time, option 2, 10 min after the start
        "2",  "1000", "20",              // 2 m high, 1000 m downwind, 20 m aside
        "T",  "25",                      // the same place 5 minutes after the end
        "L",  "0",    "3000", "0",       // at ground 3000 m downwind on the axis
        "O",  "3",    "",                // the maximum, at the end of the leak
        "2",                             // at the leak height
        "T",  "40",                      // 20 minutes after the end
        "H",  "10",                      // 10 m high
        "Q"}},
      // A continuous ground-level leak under an inversion at 100 m: the
      // hazard distance comes from the puff series with the images of the
      // ground and the lid; own level in mg/m3.
      {"inversion_gas_leak_metric",
       "korva",
       "06-15-1992 04:30:00",
       kNoGraphics,                   // 14:30 at GMT-LST -10
       {"",   "",    "N", "3",   "",  // HARBOUR DEPOT
        "1",  "8",                    // continuous, AMMONIA
        "15", "180", "4", "",         // 15 C, from 180 degrees at 4 m/s
        "6",  "3",                    // 6/8 low cloud
        "",   "",                     // no snow, dry
        "Y",  "100", "",              // inversion at 100 m, confirmed
        "",                           // roughness as at the wind site
        "",   "0",                    // source known, leak at ground level
        "2",  "10",  "",              // 10 KG/MIN, still leaking
        "",   "1",                    // averaging time, option 1
        "N",  "1",   "1", "0.5",      // own level: mg/m3, one contour of 0.5
        "",                           // height of interest 2 m
        "",   ""}},                   // no change, no other case
      // A gas still leaking at an English station under an inversion at
      // 200 ft: a point below the lid (puffs, the plume being too deep for
      // the lid), a point above it (refused), the steady-state maximum.
      {"english_inversion_point_and_maximum",
       "korva",
       "06-15-1992 14:15:00",
       kNoGraphics,                     // 09:15 at GMT-LST 5
       {"",   "",     "N",    "1", "",  // NORTH RIVER WORKS
        "1",  "8",                      // continuous, AMMONIA
        "50", "45",   "10",   "",       // 50 F, from 45 degrees at 10 knots
        "4",  "1",                      // 4/8 high cloud
        "",   "",                       // no snow, dry
        "Y",  "200",  "",               // inversion at 200 ft, confirmed
        "",                             // roughness as at the wind site
        "",   "10",                     // source known, leak 10 ft up
        "1",  "100",  "",               // 100 LB/MIN, still leaking
        "",   "2",                      // averaging time, option 2
        "6",  "3000", "0",              // 6 ft high, 3000 ft downwind, on the axis
        "L",  "300",  "3000", "0",      // above the inversion
        "O",  "3",    "6",              // the maximum at 6 ft
        "Q"}},
  };
  return roads;
}

const std::vector<Script>& editor_scripts() {
  static const std::vector<Script> scripts = {
      {"add_station",
       "stnedit",
       kDayClock,
       "",
       {"4", "0", "HILL SITE", "1", "N", "40", "90", "10", "10", "6", "200", "", "N", "N"}},
      {"edit_station",
       "stnedit",
       kDayClock,
       "",
       {"3", "1", "", "EDITED SITE", "2", "Y", "15", "38.5", "77.25", "10", "33", "5", "150", "", "N"}},
      {"delete_station", "stnedit", kDayClock, "", {"5", "2", "", "N", "N"}},
      {"list_stations", "stnedit", kDayClock, "", {"1", "S", "", "", "N"}},
      {"edit_limits", "chemedit", kDayClock, "", {"2", "3", "", "1", "2", "3", "4", "", "6"}},
      {"add_chemical_at_end", "chemedit", kDayClock, "", {"4",  "N",   "Y",   "NEW CHEMICAL", "1",   "2", "3",    "4",
                                                          "50", "300", "500", "40",           "200", "7", "1500", "-40",
                                                          "1",  "0",   "4",   "300",          "",    "N", "6"}},
      {"delete_chemical", "chemedit", kDayClock, "", {"5", "2", "", "6"}},
      {"list_chemicals", "chemedit", kDayClock, "", {"1", "Y", "S", "", "", "", "6"}},
  };
  return scripts;
}

}  // namespace korva::system_test
