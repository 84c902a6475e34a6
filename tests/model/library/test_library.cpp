// The library's case: its hazard distances are the dialogue's own for the
// same case, and a missing or impossible value is refused by name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runs/case_files/case_answers.h"
#include "runs/case_files/case_fixture.h"
#include "runs/case_files/scripted_console.h"
#include "session/session.h"
#include "session/stage_chain.h"
#include "dialogues/dispersion/location_result.h"
#include "korva/case.h"
#include "korva/hazard.h"
#include "dialogues/chain/program.h"

namespace korva::testing {
namespace {

using nlohmann::json;

struct DialogueRun {
  CaseRecord record;
  results::CaseResults results;
};

// The case answered through the whole dialogue in this process.
DialogueRun run_dialogue(const json& doc, const std::string& clock) {
  ScratchDir dir;
  copy_data_files(dir);
  Settings s = dir.settings();
  s.fixed_clock = clock;
  CaseAnswers answers(doc);
  ScriptedConsole console(answers, nullptr);
  Session session(console, s);
  run_chain(session, all_stages(), StageId::Korva);
  return {session.record, session.results};
}

// The case as another program states it, in SI units, from what the
// dialogue found before its dispersion stage: the source and stability
// figures of its results, the rest of its record.
Case library_case(const DialogueRun& d) {
  const CaseRecord& r = d.record;
  const results::CaseInputFigures& in = *d.results.case_input;
  Case c;
  Chemical chem;
  chem.name = r.chemical_name;
  if (r.mw_unknown != 1)
    chem.molecular_weight_g_mol = r.release_type == 3 ? r.stack_molecular_weight : r.molecular_weight;
  c.chemical = chem;
  const float duration =
      d.results.stack ? d.results.stack->release_duration_min : d.results.source->release_duration_min;
  const float rate = d.results.stack ? d.results.stack->emission_rate_g_min : d.results.source->emission_rate_g_min;
  if (duration == kStillLeaking) {
    c.release.kind = Release::Kind::StillGoingOn;
    c.release.emission_rate_g_s = double(rate) / 60;
  } else if (duration == kInstantaneous) {
    c.release.kind = Release::Kind::Instantaneous;
    c.release.total_mass_g = d.results.source->total_release_mass_g;
  } else {
    c.release.kind = Release::Kind::Finite;
    c.release.emission_rate_g_s = double(rate) / 60;
    c.release.duration_s = double(duration) * 60;
    c.elapsed_time_s = double(r.elapsed_time) * 60;
  }
  c.release.height_m = d.results.stack ? d.results.stack->effective_height_m : d.results.source->release_height_m;
  c.release.source_diameter_m = r.source_diameter;
  c.weather.wind_speed_m_s = r.wind_speed;
  c.weather.wind_speed_10m_m_s = in.wind_speed_10m_m_s;
  c.weather.wind_from_deg = r.wind_direction;
  c.weather.horizontal_stability = in.horizontal_stability;
  c.weather.vertical_stability = in.vertical_stability;
  if (r.sd_available == 2) c.weather.sigma_theta = SigmaTheta{r.sigma_theta, double(r.sd_averaging_time) * 60};
  if (in.inversion_height_m != kNoInversion) c.weather.inversion_height_m = in.inversion_height_m;
  c.weather.air_temperature_k = r.air_temp_k;
  c.weather.pressure_pa = double(r.pressure_mb) * 100;
  c.weather.wind_site_roughness_m = double(r.wind_roughness) / 100;
  c.weather.spill_site_roughness_m = double(r.spill_roughness) / 100;
  c.receptor_height_m = r.height_of_interest;
  c.averaging_time_s = double(r.averaging_time) * 60;
  for (int i = 1; i <= static_cast<int>(r.contour_count); ++i)
    c.levels.push_back(r.limit_units == 2 ? Level::ppm(r.contour_ppm[i]) : Level::mg_m3(r.contour_mg_m3[i]));
  return c;
}

json road(const std::string& name) {
  return parse_case_text(read_file(source_path("tests/runs/case_files/roads/" + name + ".json")));
}

json finite_leak() {
  json doc = road("typical_liquid_spill");
  doc["chemical"] = 8;
  doc["source.leak_height"] = 2;
  doc["source.rate"] = 5;
  doc["source.still_leaking"] = "N";
  doc["source.duration"] = 20;
  doc["dispersion.elapsed_time"] = 15;
  doc["dispersion.averaging_time"] = 10;
  return doc;
}

struct Road {
  const char* name;
  std::function<json()> doc;
  const char* clock;  // the road's own (by night, no cloud type is asked)
};

// The roads' own clocks: the afternoon at the station of each.
constexpr const char* kAfternoon = "06-15-1992 13:30:00";

// Metric stations: the library reports in metres as the dialogue's metric
// search does.
const Road kRoads[] = {
    {"typical liquid spill, STEL in ppm", [] { return road("typical_liquid_spill"); }, kAfternoon},
    {"gas leak under an inversion, level in mg/m3", [] { return road("inversion_gas_leak_metric"); },
     "06-15-1992 04:30:00"},
    {"stack plume by night with sigma-theta", [] { return road("stack_metric_sigma_night"); }, "06-16-1992 05:30:00"},
    {"finite ammonia leak", finite_leak, kAfternoon},
};

TEST(Library, HazardDistancesAreTheDialoguesOwnForTheSameCase) {
  for (const Road& rd : kRoads) {
    SCOPED_TRACE(rd.name);
    const DialogueRun d = run_dialogue(rd.doc(), rd.clock);
    ASSERT_FALSE(d.results.computations.empty());
    const results::Computation& dialogue = d.results.computations.front();
    ASSERT_EQ(dialogue.option, 1);

    HazardResult lib;
    try {
      lib = hazard_distances(library_case(d));
    } catch (const CaseError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    ASSERT_EQ(lib.levels.size(), dialogue.contours.size());
    bool any_reached = false;
    for (std::size_t i = 0; i < lib.levels.size(); ++i) {
      const LevelResult& got = lib.levels[i];
      const results::ContourLevel& want = dialogue.contours[i];
      EXPECT_EQ(float(got.level_mg_m3), want.level_mg_m3) << i;
      EXPECT_EQ(got.searched, want.searched) << i;
      EXPECT_EQ(got.reached, want.reached) << i;
      EXPECT_EQ(got.beyond_100km, want.beyond_100km) << i;
      if (!want.reached) continue;
      any_reached = true;
      ASSERT_TRUE(got.max_distance_m) << i;
      EXPECT_EQ(float(*got.max_distance_m), want.max_distance_m) << i;
      ASSERT_EQ(got.points.size(), want.points.size()) << i;
      for (std::size_t k = 0; k < got.points.size(); ++k) {
        EXPECT_EQ(float(got.points[k].x_km), want.points[k].x_km) << i << " " << k;
        EXPECT_EQ(float(got.points[k].y_m), want.points[k].y_m) << i << " " << k;
      }
    }
    EXPECT_TRUE(any_reached);
    ASSERT_EQ(lib.corridor.has_value(), dialogue.corridor.has_value());
    if (dialogue.corridor) {
      EXPECT_EQ(float(lib.corridor->length_m), dialogue.corridor->length_m);
      EXPECT_EQ(float(lib.corridor->bearing_deg), dialogue.corridor->bearing_deg);
      EXPECT_EQ(float(lib.corridor->half_width_deg), dialogue.corridor->half_width_deg);
      EXPECT_EQ(lib.corridor->max_extent_time_min.has_value(), dialogue.corridor->max_extent_time_min.has_value());
      if (dialogue.corridor->max_extent_time_min) {
        EXPECT_EQ(float(*lib.corridor->max_extent_time_min), *dialogue.corridor->max_extent_time_min);
      }
    }
  }
}

// The road's receptors at their places, heights and times: the
// concentrations the dialogue showed (cut for display as it cuts them).
TEST(Library, ConcentrationsAtALocationAreTheDialoguesOwn) {
  const DialogueRun d = run_dialogue(road("point_and_maximum_finite_leak"), kAfternoon);
  int compared = 0;
  for (const results::Computation& comp : d.results.computations) {
    if (!comp.location) continue;
    const results::LocationFigures& want = *comp.location;
    SCOPED_TRACE(comp.number);
    Case c = library_case(d);
    c.elapsed_time_s = double(comp.elapsed_time_min) * 60;
    c.receptor_height_m = want.z_m;
    const LocationResult got = concentration_at_location(c, want.x_m, want.y_m);
    EXPECT_EQ(got.beyond_inversion, want.beyond_inversion);
    EXPECT_EQ(cut_location_shown(float(got.concentration_mg_m3)), want.concentration_mg_m3);
    ASSERT_TRUE(got.concentration_ppm && want.concentration_ppm);
    EXPECT_EQ(cut_location_shown(float(*got.concentration_ppm)), *want.concentration_ppm);
    EXPECT_GT(want.concentration_mg_m3, 0);
    ++compared;
  }
  EXPECT_GE(compared, 2);
}

// A still-going gas leak with every value given.
Case valid_case() {
  Case c;
  c.chemical = Chemical{"AMMONIA", 17.03, 35, 0, 25, 0};
  c.release.kind = Release::Kind::StillGoingOn;
  c.release.emission_rate_g_s = 20;
  c.release.source_diameter_m = 1;
  c.weather.wind_speed_m_s = 3;
  c.weather.wind_from_deg = 270;
  c.weather.horizontal_stability = 4;
  c.weather.vertical_stability = 4;
  c.weather.air_temperature_k = 293.15;
  c.weather.pressure_pa = 101325;
  c.weather.wind_site_roughness_m = 0.1;
  c.levels = {Level::ppm(35)};
  return c;
}

TEST(Library, AMissingOrImpossibleValueIsRefusedByName) {
  struct Row {
    const char* words;
    std::function<void(Case&)> change;
  };
  const Row rows[] = {
      {"chemical is missing", [](Case& c) { c.chemical.reset(); }},
      {"chemical.molecular_weight_g_mol must be above 0", [](Case& c) { c.chemical->molecular_weight_g_mol = 0; }},
      {"release.kind is missing", [](Case& c) { c.release.kind.reset(); }},
      {"release.emission_rate_g_s is missing", [](Case& c) { c.release.emission_rate_g_s.reset(); }},
      {"release.emission_rate_g_s must be above 0", [](Case& c) { c.release.emission_rate_g_s = -1; }},
      {"release.emission_rate_g_s must be above 0", [](Case& c) { c.release.emission_rate_g_s = NAN; }},
      {"release.total_mass_g is missing", [](Case& c) { c.release.kind = Release::Kind::Instantaneous; }},
      {"release.duration_s is missing", [](Case& c) { c.release.kind = Release::Kind::Finite; }},
      // 10000 minutes would read as a release that goes on.
      {"release.duration_s must be above 15 s and below 600000 s",
       [](Case& c) {
         c.release.kind = Release::Kind::Finite;
         c.release.duration_s = 600000;
       }},
      {"release.height_m must be 0 or more", [](Case& c) { c.release.height_m = -2; }},
      {"release.source_diameter_m is missing", [](Case& c) { c.release.source_diameter_m.reset(); }},
      {"weather.wind_speed_m_s is missing", [](Case& c) { c.weather.wind_speed_m_s.reset(); }},
      {"weather.wind_speed_m_s must be above 0", [](Case& c) { c.weather.wind_speed_m_s = 0; }},
      {"weather.wind_from_deg must be 0 to 360", [](Case& c) { c.weather.wind_from_deg = 361; }},
      {"weather.horizontal_stability is missing", [](Case& c) { c.weather.horizontal_stability.reset(); }},
      {"weather.vertical_stability must be 0.5 to 6", [](Case& c) { c.weather.vertical_stability = 7; }},
      {"weather.inversion_height_m must be above 0", [](Case& c) { c.weather.inversion_height_m = 0; }},
      {"weather.air_temperature_k is missing", [](Case& c) { c.weather.air_temperature_k.reset(); }},
      {"weather.pressure_pa is missing", [](Case& c) { c.weather.pressure_pa.reset(); }},
      {"weather.wind_site_roughness_m is missing", [](Case& c) { c.weather.wind_site_roughness_m.reset(); }},
      {"averaging_time_s must be at least 60 s", [](Case& c) { c.averaging_time_s = 30; }},
      {"averaging_time_s must not be longer than the release",
       [](Case& c) {
         c.release.kind = Release::Kind::Finite;
         c.release.duration_s = 300;
       }},
      {"elapsed_time_s is given for a release that goes on", [](Case& c) { c.elapsed_time_s = 600; }},
      {"levels must hold 1 to 3 levels of concern", [](Case& c) { c.levels.clear(); }},
      {"levels must hold 1 to 3 levels of concern", [](Case& c) { c.levels.assign(4, Level::ppm(1)); }},
      {"levels[1] must be above 0", [](Case& c) { c.levels.push_back(Level::mg_m3(0)); }},
      {"levels[0] is in ppm, which needs the chemical's molecular weight",
       [](Case& c) { c.chemical->molecular_weight_g_mol.reset(); }},
      {"levels[0] is too large to convert between ppm and mg/m3", [](Case& c) { c.levels = {Level::mg_m3(3e38)}; }},
  };
  EXPECT_EQ(validate(valid_case()), "");
  for (const Row& row : rows) {
    Case c = valid_case();
    row.change(c);
    EXPECT_NE(validate(c).find(row.words), std::string::npos) << row.words << ": " << validate(c);
    try {
      hazard_distances(c);
      ADD_FAILURE() << "computed with: " << row.words;
    } catch (const CaseError& e) {
      EXPECT_EQ(e.what(), validate(c));
    }
  }
}

// Without a molecular weight the levels in mg/m3 still work, without ppm;
// the receptor above an inversion gets no pollutant, and a release above it
// with the receptor there too is computed without it.
TEST(Library, UnknownWeightAndInversionSides) {
  Case c = valid_case();
  c.chemical->molecular_weight_g_mol.reset();
  c.levels = {Level::mg_m3(20), Level::mg_m3(2)};
  const HazardResult r = hazard_distances(c);
  EXPECT_FALSE(r.ppm_per_mg_m3);
  ASSERT_EQ(r.levels.size(), 2u);
  EXPECT_EQ(r.levels[0].level_mg_m3, 2);  // ascending
  EXPECT_FALSE(r.levels[0].level_ppm);
  ASSERT_TRUE(r.levels[0].reached && r.levels[1].reached);
  EXPECT_GT(*r.levels[0].max_distance_m, *r.levels[1].max_distance_m);

  Case above = valid_case();
  above.weather.inversion_height_m = 100;
  above.receptor_height_m = 150;
  EXPECT_THROW(hazard_distances(above), CaseError);
  above.release.height_m = 120;
  EXPECT_TRUE(hazard_distances(above).inversion_ignored);
  Case below = above;
  below.receptor_height_m = 2;
  EXPECT_THROW(hazard_distances(below), CaseError);
  // At a place: no pollutant on the other side of the lid, and some on the
  // release's side.
  const LocationResult across = concentration_at_location(below, 500, 0);
  EXPECT_TRUE(across.beyond_inversion);
  EXPECT_EQ(across.concentration_mg_m3, 0);
  below.release.height_m = 0;
  EXPECT_GT(concentration_at_location(below, 500, 0).concentration_mg_m3, 0);
  EXPECT_THROW(concentration_at_location(below, 0, 0), CaseError);
}

// CH.DAT's chemical by name, with its weight and limits; an unknown name is
// none.
TEST(Library, FindsAChemicalOfTheShippedFileByName) {
  const auto benzene = find_chemical(source_path("data/CH.DAT"), "BENZENE");
  ASSERT_TRUE(benzene);
  EXPECT_NEAR(*benzene->molecular_weight_g_mol, 78.11, 0.01);  // C6H6
  EXPECT_GT(benzene->stel_ppm, 0);
  EXPECT_FALSE(find_chemical(source_path("data/CH.DAT"), "benzene"));
  EXPECT_THROW(find_chemical(source_path("data/none.DAT"), "BENZENE"), std::runtime_error);
}

}  // namespace
}  // namespace korva::testing
