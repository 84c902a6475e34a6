// Every answer of every case road, and of a few more roads that reach the
// questions the golden roads pass by, in turn replaced by each extreme
// answer: 0, -0, the smallest floats, the largest, one beyond any float and
// three that are no number.  Whatever the dialogue does with it (refuse it,
// bound it or work with it), no INF, NAN or exponent beyond E+38 or E-38 may
// reach KRV.DAT, CONCXY.DAT, PRINTER.TXT or the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

// KORVA_SWEEP_ANSWERS="1e-30;-1E+20" sweeps other answers by hand.
std::vector<std::string> extreme_answers() {
  std::vector<std::string> v = {"0", "-0", "1e-45", "1e-40", "1e+38", "-1e+38", "1e309", "abc", "1e", "."};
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
// temperature typed; a special chemical's pool energy balance; an unlisted
// gas and the change menu's scale; a finished stack in English units with
// the point and maximum options; the worst-case corridor.
const std::vector<Script>& sweep_roads() {
  static const std::vector<Script> roads = {
      {"unlisted_liquid_pool_temperature", "korva", kDay, kNone,
       {"", "", "N", "1", "",                      // NORTH RIVER WORKS (English)
        "2", "", "",                               // instantaneous, past the list, not on it
        "MYSTERY LIQUID", "Y", "100", "L", "Y", "50", "",  // weight 100, liquid, 50 mm Hg
        "68", "270", "6", "", "4", "2", "", "", "", "",    // 68 F, 270 degrees, 6 knots, 4/8 middle
        "", "",                                    // roughness, source known
        "1", "2000", "500",                        // 2000 LBS on 500 sq ft
        "Y", "80",                                 // the pool at 80 F
        "", "1", "10", "2", "1", "5",              // option 1 at 10 min, one contour of 5 ppm
        "", "", ""}},
      {"hydrazine_pool_energy_balance", "korva", kDay, kNone,
       {"", "", "N", "5", "",                      // VALLEY FERTILIZER PLANT
        "1", "27",                                 // continuous, HYDRAZINE
        "25", "200", "2", "", "2", "1", "", "", "",  // 25 C, 200 degrees, 2 m/s, 2/8 high
        "10", "",                                  // roughness 10 cm, source known
        "3", "20", "N", "30",                      // 20 KG/MIN for 30 minutes
        "40",                                      // a 40 sq m pool
        "", "3", "", "", "Q"}},                    // option 3 at the end of the pool
      {"unlisted_gas_scale_change", "korva", kDay, kEga,
       {"", "", "N", "5", "",
        "1", "", "",                               // continuous, not on the list
        "MYSTERY GAS", "Y", "44", "V", "",         // weight 44, a vapour
        "20", "90", "5", "", "6", "3", "", "", "", "",
        "", "", "3", "2", "12", "",                // leak 3 m up, 12 KG/MIN, still leaking
        "", "1", "1", "1", "5", "",                // option 1, one contour of 5 mg/m3
        "Y", "7", "20",                            // the plot's scale changed to 20 km
        "", ""}},
      {"finished_stack_english_point_maximum", "korva", kDay, kNone,
       {"", "", "N", "1", "",
        "3",                                       // stack
        "50", "45", "10", "", "4", "1", "", "", "", "",
        "N",                                       // molecular weight unknown
        "2", "N", "60",                            // 2 LBS/MIN for 60 minutes
        "100", "300", "5000",                      // 100 ft, 300 F, 5000 ft3/min
        "", "2", "", "6", "3000", "100",           // option 2: 6 ft high, 3000 ft, 100 ft aside
        "T", "90",                                 // 30 minutes after the end
        "O", "3", "", "6", "H", "20", "Q"}},       // the maximum at 6 ft, then 20 ft
      {"worst_case_then_source", "korva", kDay, kEga,
       {"", "", "N", "5", "", "1", "8",            // AMMONIA
        "15", "180", "4", "", "6", "3", "", "", "", "",
        "",                                        // roughness
        "N",                                       // nothing known of the source: the worst case
        "",                                        // then a source after all
        "1", "2", "30", "",                        // leak 1 m up, 30 KG/MIN, still leaking
        "", "1", "", "", "", ""}},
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

struct SweepRoad {
  const Script* script;
};
void PrintTo(const SweepRoad& r, std::ostream* os) { *os << r.script->name; }

class ExtremeAnswerSweep : public ::testing::TestWithParam<SweepRoad> {};

TEST_P(ExtremeAnswerSweep, NoInfinityNanOrAbsurdExponentReachesAFileOrTheScreen) {
  const Script& road = *GetParam().script;
  {
    // The road as written goes through to its end.
    Workspace w;
    w.set_clock(road.clock);
    if (!road.device.empty()) w.write("DEVICE.DAT", road.device);
    const RunResult r = w.run(road.program, road.answers);
    ASSERT_EQ(r.exit_status, 0) << r.describe();
    ASSERT_EQ(r.output.find("?REDO FROM START"), std::string::npos) << r.output;
  }
  const std::vector<std::string> extremes = extreme_answers();
  int runs = 0;
  for (std::size_t i = 0; i < road.answers.size(); ++i) {
    for (const std::string& extreme : extremes) {
      Workspace w;
      w.set_clock(road.clock);
      if (!road.device.empty()) w.write("DEVICE.DAT", road.device);
      std::vector<std::string> answers = road.answers;
      answers[i] = extreme;
      const RunResult r = w.run(road.program, answers);
      ++runs;
      const std::string where = road.name + ", answer " + std::to_string(i) + " (" + road.answers[i] + ") as \"" +
                                extreme + "\"";
      if (!r.ended_cleanly()) {
        ADD_FAILURE() << where << "\n" << r.describe();
        continue;
      }
      const std::set<std::string> typed(answers.begin(), answers.end());
      for (const char* file : {"KRV.DAT", "CONCXY.DAT", "PRINTER.TXT"}) {
        if (const auto bad = first_fault(w.read(file), typed)) {
          ADD_FAILURE() << where << ": " << file << " holds \"" << *bad << "\"\n" << w.read(file);
        }
      }
      if (const auto bad = first_fault(r.output, typed)) {
        ADD_FAILURE() << where << ": the screen shows \"" << *bad << "\"\n" << r.output;
      }
    }
  }
  EXPECT_EQ(runs, static_cast<int>(road.answers.size() * extremes.size()));
}

std::vector<SweepRoad> every_road() {
  std::vector<SweepRoad> v;
  for (const auto& r : road_scripts()) v.push_back({&r});
  for (const auto& r : sweep_roads()) v.push_back({&r});
  return v;
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ExtremeAnswerSweep, ::testing::ValuesIn(every_road()),
                         [](const ::testing::TestParamInfo<SweepRoad>& info) { return info.param.script->name; });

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
  finished[20] = "N";                   // no longer leaking:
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
}

}  // namespace
}  // namespace korva::system_test
