// Every question of the key table, its key left out of a case file that
// asks it: the question either takes the default it shows or the case is
// refused naming the key, before anything is computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "runs/case_files/case_fixture.h"
#include "console/questions.h"
#include "system/road_scripts.h"

namespace korva::testing {
namespace {

using nlohmann::json;

enum class Missing { TakesTheDefault, IsRefused };

// What each question does without its key.  A new question needs a line
// here.
const std::map<std::string, Missing>& expected() {
  static const std::map<std::string, Missing> table = {
      {"start.printer", Missing::TakesTheDefault},
      {"start.screen_dump", Missing::IsRefused},
      {"station.more", Missing::TakesTheDefault},
      {"station", Missing::IsRefused},
      {"release.differs", Missing::TakesTheDefault},
      {"release.date", Missing::IsRefused},
      {"release.time", Missing::IsRefused},
      {"release.confirm", Missing::TakesTheDefault},
      {"release.type", Missing::IsRefused},
      {"chemical.more", Missing::TakesTheDefault},
      {"chemical", Missing::IsRefused},
      {"chemical.name", Missing::TakesTheDefault},
      {"chemical.mw_known", Missing::IsRefused},
      {"chemical.molecular_weight", Missing::IsRefused},
      {"chemical.phase", Missing::IsRefused},
      {"chemical.vp_known", Missing::IsRefused},
      {"chemical.vapor_pressure", Missing::IsRefused},
      {"chemical.confirm", Missing::TakesTheDefault},
      {"weather.temperature", Missing::IsRefused},
      {"weather.wind_direction", Missing::IsRefused},
      {"weather.wind_speed", Missing::IsRefused},
      {"weather.confirm", Missing::TakesTheDefault},
      {"weather.sd", Missing::TakesTheDefault},
      {"weather.sd_confirm", Missing::TakesTheDefault},
      {"weather.cloud_cover", Missing::IsRefused},
      {"weather.cloud_type", Missing::IsRefused},
      {"weather.snow", Missing::TakesTheDefault},
      {"weather.wet", Missing::TakesTheDefault},
      {"weather.inversion", Missing::TakesTheDefault},
      {"weather.inversion_height", Missing::IsRefused},
      {"weather.ground_confirm", Missing::TakesTheDefault},
      {"weather.spill_roughness", Missing::TakesTheDefault},
      {"weather.spill_roughness_help", Missing::TakesTheDefault},
      {"source.known", Missing::TakesTheDefault},
      {"source.worst_case_menu", Missing::IsRefused},
      {"source.leak_height", Missing::IsRefused},
      {"source.rate_units", Missing::IsRefused},
      {"source.amount_units", Missing::IsRefused},
      {"source.rate", Missing::IsRefused},
      {"source.still_leaking", Missing::TakesTheDefault},
      {"source.duration", Missing::IsRefused},
      {"source.amount", Missing::IsRefused},
      {"source.spill_area", Missing::TakesTheDefault},
      {"source.pool_temperature_known", Missing::TakesTheDefault},
      {"source.pool_temperature", Missing::IsRefused},
      {"stack.mw_known", Missing::IsRefused},
      {"stack.molecular_weight", Missing::IsRefused},
      {"stack.emission_rate", Missing::IsRefused},
      {"stack.still_emitted", Missing::IsRefused},
      {"stack.elapsed_time", Missing::IsRefused},
      {"stack.height", Missing::IsRefused},
      {"stack.gas_temperature", Missing::IsRefused},
      {"stack.flow_rate", Missing::IsRefused},
      {"dispersion.averaging_time", Missing::TakesTheDefault},
      {"dispersion.averaging_confirm", Missing::TakesTheDefault},
      {"dispersion.option", Missing::IsRefused},
      {"dispersion.elapsed_time", Missing::TakesTheDefault},
      {"dispersion.plot_limit", Missing::TakesTheDefault},
      {"dispersion.units", Missing::IsRefused},
      {"dispersion.contours", Missing::IsRefused},
      {"dispersion.level_1", Missing::IsRefused},
      {"dispersion.level_2", Missing::IsRefused},
      {"dispersion.level_3", Missing::IsRefused},
      {"dispersion.height", Missing::TakesTheDefault},
      {"dispersion.change_unreached", Missing::TakesTheDefault},
      {"dispersion.change", Missing::TakesTheDefault},
      {"dispersion.change_code", Missing::IsRefused},
      {"dispersion.scale", Missing::IsRefused},
      {"point.choice", Missing::IsRefused},
      {"point.height", Missing::IsRefused},
      {"point.downwind", Missing::IsRefused},
      {"point.crosswind", Missing::IsRefused},
      {"case.printout", Missing::TakesTheDefault},
      {"case.print_screen", Missing::TakesTheDefault},
      {"case.print_screen_done", Missing::TakesTheDefault},
      {"case.change", Missing::TakesTheDefault},
      {"case.another", Missing::TakesTheDefault},
      {"case.save", Missing::TakesTheDefault},
  };
  return table;
}

json read_case(const std::filesystem::path& p) { return parse_case_text(read_file(p)); }

json with(json doc, const json& changes) {
  for (const auto& item : changes.items()) doc[item.key()] = item.value();
  return doc;
}

struct Base {
  std::string name;
  json doc;
  std::string clock;               // empty: the test clock
  std::string device;              // empty: the shipped DEVICE.DAT
  bool long_station_list = false;  // eight stations, so that the listing pauses after the seventh
};

// The shipped SD.DAT with its first station (its first eight lines) again
// as stations 6 to 8.
std::string eight_stations(const std::string& shipped) {
  std::size_t end = 0;
  for (int line = 0; line < 8; ++line) end = shipped.find("\r\n", end) + 2;
  const std::string first_block = shipped.substr(2, end - 2);  // after its number " 1"
  std::string out = shipped;
  for (const char* n : {" 6", " 7", " 8"}) out += n + first_block;
  return out;
}

// Case files that together ask every question: the roads with their clocks
// and displays, the examples and a few more for the questions none of them
// asks.
std::vector<Base> bases() {
  std::vector<Base> out;
  for (const auto& road : system_test::road_scripts())
    out.push_back({road.name, read_case(source_path("tests/runs/case_files/roads/" + road.name + ".json")), road.clock,
                   road.device});
  for (const auto& e : std::filesystem::directory_iterator(source_path("data/examples")))
    if (e.path().extension() == ".json") out.push_back({e.path().filename().string(), read_case(e.path()), {}, {}});
  const json typical = typical_case();
  out.push_back({"unlisted liquid",
                 with(typical, {{"chemical", nullptr},
                                {"chemical.name", "SOLVENT X"},
                                {"chemical.mw_known", "Y"},
                                {"chemical.molecular_weight", 80},
                                {"chemical.phase", "L"},
                                {"chemical.vp_known", "Y"},
                                {"chemical.vapor_pressure", 90},
                                {"source.pool_temperature_known", "Y"},
                                {"source.pool_temperature", 25},
                                {"dispersion.units", 2},
                                {"dispersion.contours", 1},
                                {"dispersion.level_1", 5}}),
                 {},
                 {}});
  out.back().doc["chemical"] = "";
  out.push_back({"printer, change codes and another case",
                 with(typical, {{"start.printer", "Y"},
                                {"start.screen_dump", 1},
                                {"dispersion.change", {"Y", "Y", "N"}},
                                {"dispersion.change_code", {7, 3}},
                                {"dispersion.scale", 5},
                                {"dispersion.averaging_time", 30},
                                {"case.printout", "Y"},
                                {"case.another", {"Y", "N"}},
                                {"weather.spill_roughness", {"H"}},
                                {"weather.spill_roughness_help", 3}}),
                 {},
                 {}});
  out.push_back({"another case, the output saved", with(typical, {{"case.another", {"Y", "N"}}}), {}, {}});
  out.push_back({"averaging time beyond the release",
                 with(read_case(source_path("tests/runs/case_files/roads/point_and_maximum_finite_leak.json")),
                      {{"dispersion.averaging_time", 30}}),
                 {},
                 {}});
  const auto& roads = system_test::road_scripts();
  const auto stack =
      *std::find_if(roads.begin(), roads.end(), [](const auto& r) { return r.name == "stack_metric_sigma_night"; });
  out.push_back({"a finished stack",
                 with(read_case(source_path("tests/runs/case_files/roads/" + stack.name + ".json")),
                      {{"stack.still_emitted", "N"}, {"stack.elapsed_time", 30}}),
                 stack.clock, stack.device});
  out.push_back({"a long station list", typical, {}, {}, true});
  out.push_back({"a level out of reach",
                 with(typical, {{"dispersion.plot_limit", "N"},
                                {"dispersion.units", 1},
                                {"dispersion.contours", 1},
                                {"dispersion.level_1", 1e9}}),
                 {},
                 {}});
  out.push_back({"three levels",
                 with(typical, {{"dispersion.plot_limit", "N"},
                                {"dispersion.units", 1},
                                {"dispersion.contours", 3},
                                {"dispersion.level_1", 1},
                                {"dispersion.level_2", 10},
                                {"dispersion.level_3", 100}}),
                 {},
                 {}});
  return out;
}

TEST(MissingKeys, EachQuestionTakesItsShownDefaultOrIsRefusedNamingTheKey) {
  // Every question of the key table is classified above.
  std::set<std::string> keys;
  for (const Question& q : questions())
    if (q.kind != AnswerKind::Continue) keys.insert(std::string(q.key));
  std::set<std::string> classified;
  for (const auto& [k, m] : expected()) classified.insert(k);
  EXPECT_EQ(classified, keys);

  ScratchDir dir;
  copy_data_files(dir);
  const std::string shipped_device = dir.read("DEVICE.DAT");
  const std::string shipped_stations = dir.read("SD.DAT");
  const auto run = [&](const Base& base, const json& doc) {
    dir.write("DEVICE.DAT", base.device.empty() ? shipped_device : base.device);
    dir.write("SD.DAT", base.long_station_list ? eight_stations(shipped_stations) : shipped_stations);
    CaseSettings cs = case_settings(dir);
    cs.keep_files = false;
    if (!base.clock.empty()) cs.settings.fixed_clock = base.clock;
    return run_case(doc, cs);
  };
  // The first base that asks each question.
  std::map<std::string, Base> asking;
  for (const Base& base : bases()) {
    const CaseFileOutcome o = run(base, base.doc);
    ASSERT_EQ(o.status, 0) << base.name << ": " << o.error_message;
    for (const std::string& k : o.asked_keys) asking.emplace(k, base);
  }
  for (const auto& [key, missing] : expected()) {
    SCOPED_TRACE(key);
    const auto base = asking.find(key);
    if (base == asking.end()) {
      ADD_FAILURE() << "no case file here asks " << key;
      continue;
    }
    json doc = base->second.doc;
    doc.erase(key);
    const CaseFileOutcome o = run(base->second, doc);
    const bool refused_here = o.status == 2 && o.error_key == key;
    if (missing == Missing::IsRefused) {
      EXPECT_TRUE(refused_here) << base->second.name << ": status " << o.status << " " << o.error_message;
      EXPECT_EQ(o.error_message.rfind(key + " (", 0), 0u) << o.error_message;
      EXPECT_NE(o.error_message.find("the question has no default; the case file needs this key; the question takes"),
                std::string::npos)
          << o.error_message;
      EXPECT_TRUE(o.results.is_null());
    } else {
      EXPECT_FALSE(refused_here) << base->second.name << ": " << o.error_message;
    }
  }
}

}  // namespace
}  // namespace korva::testing
