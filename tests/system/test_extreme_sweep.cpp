// Every answer of every case road, and of a few more roads that reach the
// questions the golden roads pass by, in turn replaced by each extreme
// answer: 0, -0, the smallest floats, the largest, one beyond any float and
// three that are no number; and the same for every answer of every case
// file (the roads', the shipped examples' and a few more).  The sweeps run
// korva inside the test process (system/in_process.h); one test sends a few
// extremes through the real program.  Whatever the
// dialogue does with it (refuse it, bound it or work with it), no INF, NAN
// or exponent beyond E+38 or E-38 may reach KRV.DAT, CONCXY.DAT,
// PRINTER.TXT, RESULTS.JSON, HAZARD.GEOJSON, HAZARD.KML or the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "runs/case_files/case_runner.h"
#include "system/in_process.h"
#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

// KORVA_SWEEP_ANSWERS="1e-30;-1E+20" sweeps other answers by hand.
std::vector<std::string> extreme_answers() {
  std::vector<std::string> v = {"0",       "-0",       "1e-45", "1e-40", "1e+38", "-1e+38",
                                "3.4e+38", "-3.4e+38", "1e309", "abc",   "1e",    "."};
  if (const char* more = std::getenv("KORVA_SWEEP_ANSWERS"); more && *more) {
    v.clear();
    std::string item;
    for (const char* p = more;; ++p) {
      if (*p == ';' || *p == 0) {
        v.push_back(item);
        item.clear();
        if (*p == 0) break;
      } else {
        item += *p;
      }
    }
  }
  return v;
}

const char* kDay = "06-15-1992 14:30:00";
const char* kEga = " 1            1 \r\n";
const char* kNone = " 2            1 \r\n";

// Roads past the questions the golden roads do not ask: an unlisted liquid
// with its weight and vapour pressure, poured out at once, with a pool
// temperature typed; a listed liquid poured out at once at a metric station
// (its evaporation in KG/MIN); a special chemical's pool energy balance; an
// unlisted gas and the change menu's scale; a stack with its levels in ppm;
// a finished stack in English units with the point and maximum options; the
// worst-case corridor.
const std::vector<Script>& sweep_roads() {
  static const std::vector<Script> roads = {
      {"unlisted_liquid_pool_temperature",
       "korva",
       kDay,
       kNone,
       {"",
        "",
        "N",
        "1",
        "",  // NORTH RIVER WORKS (English)
        "2",
        "",
        "",  // instantaneous, past the list, not on it
        "MYSTERY LIQUID",
        "Y",
        "100",
        "L",
        "Y",
        "50",
        "",  // weight 100, liquid, 50 mm Hg
        "68",
        "270",
        "6",
        "",
        "4",
        "2",
        "",
        "",
        "",
        "",  // 68 F, 270 degrees, 6 knots, 4/8 middle
        "",
        "",  // roughness, source known
        "1",
        "2000",
        "500",  // 2000 LBS on 500 sq ft
        "Y",
        "80",  // the pool at 80 F
        "",
        "1",
        "10",
        "2",
        "1",
        "5",  // option 1 at 10 min, one contour of 5 ppm
        "",
        "",
        ""}},
      {"instantaneous_liquid_kilograms",
       "korva",
       kDay,
       kNone,
       {"",   "",    "N", "5", "",                    // VALLEY FERTILIZER PLANT
        "2",  "10",                                   // instantaneous, BENZENE
        "20", "270", "3", "",  "8", "3", "", "", "",  // 20 C, 270 degrees, 3 m/s, overcast
        "3",  "",                                     // roughness 3 cm, source known
        "3",  "100", "",                              // 100 KG on the default area
        "",   "1",   "",  "",                         // option 1 at 10 min, the STEL
        "",   "",    ""}},
      {"hydrazine_pool_energy_balance",
       "korva",
       kDay,
       kNone,
       {"",   "",    "N", "5",  "",                    // VALLEY FERTILIZER PLANT
        "1",  "27",                                    // continuous, HYDRAZINE
        "25", "200", "2", "",   "2", "1", "", "", "",  // 25 C, 200 degrees, 2 m/s, 2/8 high
        "10", "",                                      // roughness 10 cm, source known
        "3",  "20",  "N", "30",                        // 20 KG/MIN for 30 minutes
        "40",                                          // a 40 sq m pool
        "",   "3",   "",  "",   "Q"}},                 // option 3 at the end of the pool
      {"unlisted_gas_scale_change",
       "korva",
       kDay,
       kEga,
       {"",
        "",
        "N",
        "5",
        "",
        "1",
        "",
        "",  // continuous, not on the list
        "MYSTERY GAS",
        "Y",
        "44",
        "V",
        "",  // weight 44, a vapour
        "20",
        "90",
        "5",
        "",
        "6",
        "3",
        "",
        "",
        "",
        "",
        "",
        "",
        "3",
        "2",
        "12",
        "",  // leak 3 m up, 12 KG/MIN, still leaking
        "",
        "1",
        "1",
        "1",
        "5",
        "",  // option 1, one contour of 5 mg/m3
        "Y",
        "7",
        "20",  // the plot's scale changed to 20 km
        "",
        ""}},
      {"stack_levels_in_ppm",
       "korva",
       "06-16-1992 05:30:00",
       kNone,                                   // 23:30 at LAKESIDE TERMINAL
       {"",   "",    "N",   "2", "",      "3",  // LAKESIDE TERMINAL, stack
        "15", "90",  "2",   "",  "6",     "",    "3", "",
        "",   "",    "",    "Y", "30",    "0.5", "Y",  // weight 30, 0.5 kg/min still emitted
        "30", "150", "300",                            // 30 m, 150 C, 300 m3/min
        "",   "1",   "2",   "1", "0.005",              // option 1, one contour of 0.005 ppm
        "",   "",    ""}},
      {"finished_stack_english_point_maximum",
       "korva",
       kDay,
       kNone,
       {"",    "",    "N",    "1", "",
        "3",  // stack
        "50",  "45",  "10",   "",  "4",    "1",   "", "", "", "",
        "N",                                              // molecular weight unknown
        "2",   "N",   "60",                               // 2 LBS/MIN for 60 minutes
        "100", "300", "5000",                             // 100 ft, 300 F, 5000 ft3/min
        "",    "2",   "",     "6", "3000", "100",         // option 2: 6 ft high, 3000 ft, 100 ft aside
        "T",   "90",                                      // 30 minutes after the end
        "O",   "3",   "",     "6", "H",    "20",  "Q"}},  // the maximum at 6 ft, then 20 ft
      {"worst_case_then_source", "korva", kDay, kEga, {"",   "",    "N",  "5", "",  "1", "8",  // AMMONIA
                                                       "15", "180", "4",  "",  "6", "3", "",  "", "", "",
                                                       "",   // roughness
                                                       "N",  // nothing known of the source: the worst case
                                                       "",   // then a source after all
                                                       "1",  "2",   "30", "",  // leak 1 m up, 30 KG/MIN, still leaking
                                                       "",   "1",   "",   "",  "",  ""}},
  };
  return roads;
}

// An exponent beyond what a float holds (E+39 and more, E-39 and less): the
// number format never writes one for a value that is shown.
std::optional<std::string> absurd_exponent(const std::string& text) {
  std::string word;
  const auto check = [&]() -> bool {
    if (!is_number_item(word)) return false;
    const std::size_t e = word.find_first_of("Ee");
    if (e == std::string::npos) return false;
    return std::abs(std::atoi(word.c_str() + e + 1)) > 38;
  };
  for (char c : text + " ") {
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == '=' || c == ':' || c == '<' || c == '>' ||
        c == '(' || c == ')') {
      if (!word.empty() && check()) return word;
      word.clear();
    } else {
      word += c;
    }
  }
  return std::nullopt;
}

// The first INF, NAN or absurd exponent of a text that is not one of the
// answers typed (the screen echoes every answer, and the report repeats a
// typed time).
std::optional<std::string> first_fault(const std::string& text, const std::set<std::string>& typed) {
  std::string rest = text;
  for (;;) {
    std::optional<std::string> bad = non_finite_item(rest);
    const std::optional<std::string> exp = absurd_exponent(rest);
    if (!bad || (exp && rest.find(*exp) < rest.find(*bad))) bad = exp;
    if (!bad) return std::nullopt;
    if (!typed.count(*bad)) return bad;
    rest = rest.substr(rest.find(*bad) + bad->size());
  }
}

// The first fault of a JSON file (RESULTS.JSON, HAZARD.GEOJSON): a number
// that is no finite float held to full precision, a string holding INF,
// NAN or an absurd exponent (a list of levels in one string), or a file
// that does not parse.
std::optional<std::string> json_fault(const std::string& text, const std::set<std::string>& typed) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    return std::string("no JSON: ") + e.what();
  }
  std::optional<std::string> found;
  const auto walk = [&](const auto& self, const nlohmann::json& v) -> void {
    if (found) return;
    if (v.is_number_float()) {
      const double d = v.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > FLT_MAX || (d != 0 && std::fabs(d) < FLT_MIN)) found = v.dump();
    } else if (v.is_string()) {
      found = first_fault(v.get<std::string>(), typed);
    } else if (v.is_structured()) {
      for (const nlohmann::json& e : v) self(self, e);
    }
  };
  walk(walk, doc);
  return found;
}

// Every fault of the files a run left in the folder, one line each.
std::vector<std::string> file_faults(const Workspace& w, const std::set<std::string>& typed) {
  std::vector<std::string> faults;
  for (const char* file : {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT", "HAZARD.KML"}) {
    if (const auto bad = first_fault(w.read(file), typed))
      faults.push_back(std::string(file) + " holds \"" + *bad + "\"");
  }
  for (const char* file : {"RESULTS.JSON", "HAZARD.GEOJSON"}) {
    if (!w.exists(file)) continue;
    if (const auto bad = json_fault(w.read(file), typed)) faults.push_back(std::string(file) + " holds " + *bad);
  }
  return faults;
}

struct SweepRoad {
  const Script* script;
};
void PrintTo(const SweepRoad& r, std::ostream* os) { *os << r.script->name; }

// How a sweep runs the program: inside the test process or the real one.
enum class Runner { InProcess, Program };

// One run of the road with answer i replaced by the extreme, and its checks.
void sweep_one(const Script& road, std::size_t i, const std::string& extreme, Runner runner) {
  Workspace w;
  w.set_clock(road.clock);
  if (!road.device.empty()) w.write("DEVICE.DAT", road.device);
  std::vector<std::string> answers = road.answers;
  answers[i] = extreme;
  const std::string where =
      road.name + ", answer " + std::to_string(i) + " (" + road.answers[i] + ") as \"" + extreme + "\"";
  const RunResult r =
      runner == Runner::Program ? w.run(road.program, answers) : run_in_process(w, road.program, answers, where);
  if (!r.ended_cleanly()) {
    ADD_FAILURE() << where << "\n" << r.describe();
    return;
  }
  const std::set<std::string> typed(answers.begin(), answers.end());
  for (const std::string& fault : file_faults(w, typed)) ADD_FAILURE() << where << ": " << fault;
  if (const auto bad = first_fault(r.output, typed)) {
    ADD_FAILURE() << where << ": the screen shows \"" << *bad << "\"\n" << r.output;
  }
}

class ExtremeAnswerSweep : public ::testing::TestWithParam<SweepRoad> {};

TEST_P(ExtremeAnswerSweep, NoInfinityNanOrAbsurdExponentReachesAFileOrTheScreen) {
  const Script& road = *GetParam().script;
  {
    // The road as written goes through to its end.
    Workspace w;
    w.set_clock(road.clock);
    if (!road.device.empty()) w.write("DEVICE.DAT", road.device);
    const RunResult r = run_in_process(w, road.program, road.answers, road.name);
    ASSERT_EQ(r.exit_status, 0) << r.describe();
    ASSERT_EQ(r.output.find("?REDO FROM START"), std::string::npos) << r.output;
  }
  for (std::size_t i = 0; i < road.answers.size(); ++i) {
    for (const std::string& extreme : extreme_answers()) sweep_one(road, i, extreme, Runner::InProcess);
  }
}

std::vector<SweepRoad> every_road() {
  std::vector<SweepRoad> v;
  for (const auto& r : road_scripts()) v.push_back({&r});
  for (const auto& r : sweep_roads()) v.push_back({&r});
  return v;
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ExtremeAnswerSweep, ::testing::ValuesIn(every_road()),
                         [](const ::testing::TestParamInfo<SweepRoad>& p) { return p.param.script->name; });

// The same checks through the real korva, on the answers of the typical
// road that reach the source, the weather and the dispersion: the sweep's
// path through a started program stays covered.
TEST(ExtremeAnswerSweepThroughTheProgram, NoInfinityNanOrAbsurdExponentReachesAFileOrTheScreen) {
  const Script* typical = nullptr;
  for (const auto& r : road_scripts())
    if (r.name == "typical_liquid_spill") typical = &r;
  ASSERT_NE(typical, nullptr);
  const std::vector<std::string> all = extreme_answers();
  const std::vector<std::string> extremes = all.size() > 3 ? std::vector<std::string>{all[2], all[6], all[8]} : all;
  // The wind speed, the leak rate and the height of interest.
  ASSERT_EQ(typical->answers[9], "3");
  ASSERT_EQ(typical->answers[19], "50");
  for (const std::size_t i : {std::size_t{9}, std::size_t{19}, typical->answers.size() - 3}) {
    for (const std::string& extreme : extremes) sweep_one(*typical, i, extreme, Runner::Program);
  }
}

// The case-file sweep: each answer of a case file (each item of a list) in
// turn replaced by each extreme, numbers as JSON numbers, the rest as
// strings, run through korva --case's own runner.  A refused answer ends
// the case (status 2) with nothing written; any other end but 0 is a fault.
struct SweepCase {
  std::string name;
  nlohmann::json doc;
  std::string clock;
  std::string device;
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

nlohmann::json read_case(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return nlohmann::json::parse(in);
}

// Cases past what the roads' and examples' files reach: a listed liquid
// poured out at once at a metric station (evaporation in KG/MIN), a stack
// with its levels in ppm, an English pool of an unlisted liquid with its
// temperature typed.
std::vector<SweepCase> more_sweep_cases() {
  return {
      {"instantaneous_liquid_kilograms",
       {{"station", 5},
        {"release.type", 2},
        {"chemical", 10},
        {"weather.temperature", 20},
        {"weather.wind_direction", 270},
        {"weather.wind_speed", 3},
        {"weather.cloud_cover", 8},
        {"weather.cloud_type", 3},
        {"weather.spill_roughness", 3},
        {"source.amount_units", 3},
        {"source.amount", 100},
        {"source.spill_area", 50},
        {"dispersion.option", 1},
        {"dispersion.elapsed_time", 10}},
       kDay,
       kNone},
      {"stack_levels_in_ppm",
       {{"station", 2},
        {"release.type", 3},
        {"weather.temperature", 15},
        {"weather.wind_direction", 90},
        {"weather.wind_speed", 2},
        {"weather.sd", 6},
        {"weather.cloud_cover", 3},
        {"stack.mw_known", "Y"},
        {"stack.molecular_weight", 30},
        {"stack.emission_rate", 0.5},
        {"stack.still_emitted", "Y"},
        {"stack.height", 30},
        {"stack.gas_temperature", 150},
        {"stack.flow_rate", 300},
        {"dispersion.option", 1},
        {"dispersion.units", 2},
        {"dispersion.contours", 1},
        {"dispersion.level_1", 0.005}},
       "06-16-1992 05:30:00",
       kNone},
      {"english_unlisted_pool_temperature",
       {{"station", 1},
        {"release.type", 2},
        {"chemical", nullptr},
        {"chemical.name", "MYSTERY LIQUID"},
        {"chemical.mw_known", "Y"},
        {"chemical.molecular_weight", 100},
        {"chemical.phase", "L"},
        {"chemical.vp_known", "Y"},
        {"chemical.vapor_pressure", 50},
        {"weather.temperature", 68},
        {"weather.wind_direction", 270},
        {"weather.wind_speed", 6},
        {"weather.cloud_cover", 4},
        {"weather.cloud_type", 2},
        {"source.amount_units", 1},
        {"source.amount", 2000},
        {"source.spill_area", 500},
        {"source.pool_temperature_known", "Y"},
        {"source.pool_temperature", 80},
        {"dispersion.option", 1},
        {"dispersion.elapsed_time", 10},
        {"dispersion.units", 2},
        {"dispersion.contours", 1},
        {"dispersion.level_1", 5}},
       kDay,
       kNone},
  };
}

std::vector<SweepCase> every_case_file() {
  std::vector<SweepCase> v;
  const std::filesystem::path source(KORVA_SOURCE_DIR);
  for (const auto& r : road_scripts()) {
    if (r.program != "korva") continue;
    v.push_back({r.name, read_case(source / "tests/runs/case_files/roads" / (r.name + ".json")), r.clock, r.device});
  }
  std::vector<std::filesystem::path> examples;
  for (const auto& e : std::filesystem::directory_iterator(source / "data/examples"))
    if (e.path().extension() == ".json") examples.push_back(e.path());
  std::sort(examples.begin(), examples.end());
  for (const auto& e : examples) v.push_back({"example_" + e.stem().string(), read_case(e), kDay, kNone});
  for (auto& c : more_sweep_cases()) v.push_back(std::move(c));
  return v;
}

// The extreme as a case file's answer: a number where it is one.
nlohmann::json extreme_value(const std::string& text) {
  if (text == "1e309" || !is_number_item(text)) return text;
  return nlohmann::json::parse(text);
}

// Every place of an answer in a case: a key's value, or one item of a list.
struct AnswerPlace {
  std::string key;
  std::optional<std::size_t> item;
};
std::vector<AnswerPlace> answer_places(const nlohmann::json& doc) {
  std::vector<AnswerPlace> v;
  for (const auto& item : doc.items()) {
    if (item.key() == "id" || item.key() == "comment") continue;
    if (item.value().is_array()) {
      for (std::size_t i = 0; i < item.value().size(); ++i) v.push_back({item.key(), i});
    } else {
      v.push_back({item.key(), std::nullopt});
    }
  }
  return v;
}

// The answers of a case as the console is given them.
std::set<std::string> answer_texts(const nlohmann::json& doc) {
  std::set<std::string> typed;
  const auto add = [&](const nlohmann::json& v) {
    if (v.is_string()) typed.insert(v.get<std::string>());
    if (v.is_number()) typed.insert(v.dump());
  };
  for (const auto& item : doc.items()) {
    if (item.value().is_array()) {
      for (const nlohmann::json& v : item.value()) add(v);
    } else {
      add(item.value());
    }
  }
  return typed;
}

CaseFileOutcome run_sweep_case(const Workspace& w, const SweepCase& c, const nlohmann::json& doc, std::string* screen) {
  if (!c.device.empty()) w.write("DEVICE.DAT", c.device);
  CaseSettings cs;
  cs.settings.work_dir = w.path();
  cs.settings.pause_ms_per_1000 = 0;
  cs.settings.fixed_clock = c.clock;
  cs.settings.console = ConsoleKind::Plain;
  std::ostringstream transcript;
  cs.transcript = &transcript;
  CaseFileOutcome o = run_case(doc, cs);
  *screen = transcript.str();
  return o;
}

class CaseFileExtremeAnswerSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(CaseFileExtremeAnswerSweep, NoInfinityNanOrAbsurdExponentReachesAnyOutput) {
  const SweepCase& c = GetParam();
  {
    // The case as written runs to its end with every key asked.
    Workspace w;
    std::string screen;
    const CaseFileOutcome o = run_sweep_case(w, c, c.doc, &screen);
    ASSERT_EQ(o.status, 0) << o.error_message;
    EXPECT_TRUE(o.unused_keys.empty()) << o.unused_keys.front();
  }
  const std::vector<std::string> extremes = extreme_answers();
  int runs = 0;
  for (const AnswerPlace& place : answer_places(c.doc)) {
    for (const std::string& extreme : extremes) {
      nlohmann::json doc = c.doc;
      nlohmann::json& answer = place.item ? doc[place.key][*place.item] : doc[place.key];
      answer = extreme_value(extreme);
      const std::string where = c.name + ", " + place.key +
                                (place.item ? "[" + std::to_string(*place.item) + "]" : "") + " as " + answer.dump();
      Workspace w;
      std::string screen;
      const CaseFileOutcome o = run_sweep_case(w, c, doc, &screen);
      ++runs;
      if (o.status != 0 && o.status != 2) {
        ADD_FAILURE() << where << ": status " << o.status << ": " << o.error_message;
        continue;
      }
      const std::set<std::string> typed = answer_texts(doc);
      for (const std::string& fault : file_faults(w, typed)) ADD_FAILURE() << where << ": " << fault;
      if (const auto bad = first_fault(screen, typed))
        ADD_FAILURE() << where << ": the screen shows \"" << *bad << "\"";
      if (const auto bad = first_fault(o.error_message, typed))
        ADD_FAILURE() << where << ": the message holds \"" << *bad << "\"";
      if (o.status == 0) {
        if (const auto bad = json_fault(o.results.dump(), typed))
          ADD_FAILURE() << where << ": the results hold " << *bad;
      }
    }
  }
  EXPECT_EQ(runs, static_cast<int>(answer_places(c.doc).size() * extremes.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryCaseFile, CaseFileExtremeAnswerSweep, ::testing::ValuesIn(every_case_file()),
                         [](const ::testing::TestParamInfo<SweepCase>& p) { return p.param.name; });

const Script& road_named(const std::string& name) {
  for (const auto& r : road_scripts())
    if (r.name == name) return r;
  throw std::runtime_error("no road " + name);
}

struct CaseRun {
  RunResult run;
  std::string report;
};

CaseRun run_case(const Script& road, const std::vector<std::string>& answers) {
  Workspace w;
  w.set_clock(road.clock);
  if (!road.device.empty()) w.write("DEVICE.DAT", road.device);
  RunResult r = w.run(road.program, answers);
  return {r, w.read("KRV.DAT") + w.read("PRINTER.TXT")};
}

// A pool of 1E-45 sq m evaporated "IN INF MIN", one of 1E-30 sq m at
// "0 KG/MIN" "IN 1.672538E+27 MIN".  A number under the smallest full
// float is 0, the empty answer (the default area); a typed area under 1 sq m
// is refused with the beep like one of 0 or less.
TEST(ExtremeAnswerFaults, APoolTooSmallToHoldTheSpillIsRefused) {
  const Script& typical = road_named("typical_liquid_spill");
  ASSERT_EQ(typical.answers[20], "");  // still leaking
  ASSERT_EQ(typical.answers[21], "");  // the default area
  std::vector<std::string> finished = typical.answers;
  finished[20] = "N";                            // no longer leaking:
  finished.insert(finished.begin() + 21, "20");  // it lasted 20 minutes
  finished.insert(finished.begin() + 25, "");    // and option 1 asks the elapsed time
  const std::size_t area = 22;
  const CaseRun plain = run_case(typical, finished);
  ASSERT_EQ(plain.run.exit_status, 0) << plain.run.describe();
  ASSERT_NE(plain.report.find("THE CHEMICAL WILL EVAPORATE IN"), std::string::npos) << plain.report;
  const std::string prompt = "ENTER SPILL AREA IN SQ M, OR PRESS <ENTER> FOR DEFAULT AREA ";

  for (const char* tiny : {"1e-45", "-1E-40"}) {
    std::vector<std::string> answers = finished;
    answers[area] = tiny;
    const CaseRun r = run_case(typical, answers);
    EXPECT_EQ(r.report, plain.report) << tiny;
    EXPECT_EQ(r.report.find("INF"), std::string::npos) << r.report;
  }
  for (const char* small : {"1e-30", "0.5", "-3"}) {
    std::vector<std::string> answers = finished;
    answers.insert(answers.begin() + static_cast<long>(area), small);
    const CaseRun r = run_case(typical, answers);
    EXPECT_EQ(r.run.exit_status, 0) << small << r.run.describe();
    EXPECT_EQ(r.report, plain.report) << small;
    std::size_t asked = 0;
    for (std::size_t at = r.run.output.find(prompt); at != std::string::npos; at = r.run.output.find(prompt, at + 1))
      ++asked;
    EXPECT_EQ(asked, 2u) << small << "\n" << r.run.output;
  }
}

// Option 2 at a downwind distance of 1E-40 m said "THE CONCENTRATION IS INF
// PPM( INF MG M-3)": the distance, under the smallest full float, is 0 and
// the case goes on as at the source.
TEST(ExtremeAnswerFaults, APointUnderTheSmallestFloatIsAtTheSource) {
  const Script& road = road_named("point_and_maximum_finite_leak");
  ASSERT_EQ(road.answers[27], "1000");  // downwind distance (m)
  std::vector<std::string> at_source = road.answers;
  at_source[27] = "0";
  const CaseRun zero = run_case(road, at_source);
  ASSERT_EQ(zero.run.exit_status, 0) << zero.run.describe();
  for (const char* tiny : {"1E-40", "-1e-45"}) {
    std::vector<std::string> answers = road.answers;
    answers[27] = tiny;
    const CaseRun r = run_case(road, answers);
    EXPECT_EQ(r.report, zero.report) << tiny;
    EXPECT_FALSE(non_finite_item(r.run.output + r.report)) << r.run.output;
  }
}

// The sweep's own check finds what it looks for.
TEST(ExtremeAnswerSweepCheck, FindsInfinityNanAndExponentsBeyondAFloat) {
  const std::set<std::string> typed = {"1e309"};
  EXPECT_EQ(first_fault("THE CHEMICAL WILL EVAPORATE IN INF MIN", typed), "INF");
  EXPECT_EQ(first_fault("THE CONCENTRATION IS INF PPM( INF MG M-3)", typed), "INF");
  EXPECT_EQ(first_fault("HEIGHT = NAN M", typed), "NAN");
  EXPECT_EQ(first_fault("DIST = 1.401298E-45 M", typed), "1.401298E-45");
  EXPECT_EQ(first_fault("RATE(=9.99995E-41)", typed), "9.99995E-41");
  EXPECT_FALSE(first_fault("AT 3.402823E+38 M AND 1.175494E-38 KG", typed));
  EXPECT_FALSE(first_fault("TIME: 1e309 LST", typed));  // the operator's own text
  EXPECT_FALSE(first_fault("INFORMATION ON SOURCE, A NANOGRAM", typed));
  // JSON: numbers beyond a float or under its full precision, strings of
  // INF and lists of levels in one string; the typed text may stand.
  EXPECT_EQ(json_fault(R"({"p":{"unreached_levels_mg_m3":"inf"}})", typed), "inf");
  EXPECT_EQ(json_fault(R"({"p":["5","1.4e+37,inf"]})", typed), "inf");
  EXPECT_EQ(json_fault(R"({"x_km":1e-40})", typed), "1e-40");
  EXPECT_EQ(json_fault(R"({"rate":1e+39})", typed), "1e+39");
  EXPECT_TRUE(json_fault(R"({"rate":)", typed));
  EXPECT_FALSE(json_fault(R"({"rate":3.4e+38,"x":1.2e-38,"zero":0.0,"date":"1e309","n":[1,2]})", typed));
}

}  // namespace
}  // namespace korva::system_test
