// Random and hostile answers to every interactive program of the suite.
// Each run gets a bounded sequence of answers and must end by itself within
// its time bound (at the latest when the input ends), never crash, never
// write a non-finite or malformed number to KRV.DAT, CONCXY.DAT or the
// printer file, and leave every data file readable.  The editors work on
// the same scratch copy of the shipped files one run after another, and the
// case runs then read what they left.
//
// The runs go inside the test process (system/in_process.h), with the plain
// console; RandomAnswers.ThroughTheProgramsEveryRunEndsCleanly sends one
// seed through the real programs, one run in five on the terminal back-end.
//
// Fixed seeds by default; more by hand, for example
//   KORVA_RANDOM_SEEDS=1000 KORVA_RANDOM_FIRST_SEED=1 build/tests/test_system --gtest_filter='RandomAnswers*'
// KORVA_RANDOM_ANSWERS sets the longest answer sequence of a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/files/chemical_file.h"
#include "model/files/device_file.h"
#include "session/session.h"
#include "model/files/evap_file.h"
#include "model/files/station_file.h"
#include "system/in_process.h"
#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  const int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

// Answers that an operator (or a cat on the keyboard) may give anywhere.
const std::vector<std::string> kHostile = {"",           "",
                                           "",           "999",
                                           "999",        "0",
                                           "-1",         "-999",
                                           "-0",         ".",
                                           "-",          "+",
                                           "1.",         ".5",
                                           "1e38",       "-1e38",
                                           "3.4E+38",    "1E+39",
                                           "-1E+39",     "1e-45",
                                           "1E-38",      "99999999999999999999",
                                           "2147483648", "65535",
                                           "1D2",        "nan",
                                           "INF",        "-inf",
                                           "0x10",       "1e",
                                           "E5",         "ABC",
                                           "yes",        "no",
                                           "Q",          "q",
                                           "M",          "h",
                                           "H",          "1,2",
                                           ",",          ",5",
                                           "  7  ",      "\t3",
                                           "Y,N",        "999,1",
                                           "12-31-1992", "00-00-0000",
                                           "13-13-9999", "2400",
                                           "2359",       "9999",
                                           "-2400",      "\x07",
                                           "\"QUOTED",   "NAME, WITH COMMA",
                                           "  ",         "0.000001",
                                           "-0.5",       "1000000",
                                           "360",        "361",
                                           "100000"};

// Answers that move each dialogue on, so that random runs get deep.
const std::vector<std::string> kKorvaWords = {"N",    "n",   "Y",   "y",          "1",          "2",    "3",    "4",
                                              "5",    "6",   "7",   "8",          "9",          "10",   "12",   "15",
                                              "20",   "25",  "30",  "40",         "-40",        "50",   "49.8", "0.5",
                                              "100",  "270", "180", "06-15-1992", "02-31-1992", "1200", "0300", "1075",
                                              "2360", "C",   "F",   "K",          "M",          "Q",    "h",    "S",
                                              "P",    "1.5", "0.1"};
const std::vector<std::string> kStneditWords = {"1",     "2",  "3", "4", "5", "6", "S",         "s",
                                                "P",     "p",  "Y", "y", "N", "n", "TEST SITE", "38.5",
                                                "-77.2", "10", "3", "5", "1", "2", "15",        "0"};
const std::vector<std::string> kChemeditWords = {
    "1",     "2",     "3",     "4",     "5",    "6",    "S",      "s",
    "P",     "p",     "Y",     "y",     "N",    "n",    "Q",      "NEW CHEMICAL",
    "17.03", "239.7", "405.6", "111.3", "72.5", "4.48", "2132.5", "-32.98",
    "0.68",  "0",     "2",     "7",     "40",   "41"};
const std::vector<std::string> kSetupWords = {"E", "e", "C", "c", "N", "n", "M", "m", "X", "1"};

std::string random_answer(std::mt19937& rng, const std::vector<std::string>& words) {
  const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
  auto pick = [&](const std::vector<std::string>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
  };
  if (kind < 45) return pick(words);
  if (kind < 75) return pick(kHostile);
  if (kind < 85) return std::to_string(std::uniform_int_distribution<int>(-5, 40)(rng));
  if (kind < 92) {
    const float v = std::uniform_real_distribution<float>(-100.0f, 1000.0f)(rng);
    return std::to_string(v);
  }
  if (kind < 95) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(256, 6000)(rng);
    return std::string(n, kind % 2 ? '9' : 'X');
  }
  // A few random printable characters.
  std::string s;
  const int n = std::uniform_int_distribution<int>(1, 12)(rng);
  for (int i = 0; i < n; ++i) s += static_cast<char>(std::uniform_int_distribution<int>(32, 126)(rng));
  return s;
}

// A road script with some answers replaced, some dropped and some hostile
// ones put in between: most of the dialogue is reached, then it goes astray.
std::vector<std::string> mutated(std::mt19937& rng, const std::vector<std::string>& script,
                                 const std::vector<std::string>& words) {
  std::vector<std::string> out;
  std::uniform_int_distribution<int> percent(0, 99);
  const int rate = std::uniform_int_distribution<int>(3, 20)(rng);
  for (const auto& a : script) {
    const int p = percent(rng);
    if (p < rate / 3) continue;                              // dropped
    if (p < rate) out.push_back(random_answer(rng, words));  // replaced
    else out.push_back(a);
    if (percent(rng) < rate / 3) out.push_back(random_answer(rng, words));  // inserted
  }
  return out;
}

struct Tally {
  int runs = 0;
  long answers = 0;
  std::map<std::string, int> by_program;
  std::chrono::milliseconds slowest{0};
  std::string slowest_run;
};

Tally& tally() {
  static Tally t;
  return t;
}

// Input as the program gets it: LF lines, sometimes CR LF, sometimes a last
// line without its end.
std::string as_input(std::mt19937& rng, const std::vector<std::string>& answers) {
  const int style = std::uniform_int_distribution<int>(0, 9)(rng);
  std::string in;
  for (const auto& a : answers) in += a + (style == 0 ? "\r\n" : "\n");
  if (style == 1 && !in.empty()) in.pop_back();
  return in;
}

void expect_finite(const std::string& what, const std::string& text, const std::set<std::string>& typed,
                   const std::string& context) {
  std::string rest = text;
  // Skip items the operator typed himself (a chemical named "INF" is his).
  for (;;) {
    const auto bad = non_finite_item(rest);
    if (!bad) return;
    if (!typed.count(*bad)) {
      ADD_FAILURE() << what << " holds \"" << *bad << "\"\n" << context;
      return;
    }
    rest = rest.substr(rest.find(*bad) + bad->size());
  }
}

void expect_data_files_readable(const Workspace& w, const std::string& context) {
  const auto readable = [&](const char* name, auto read) {
    EXPECT_TRUE(w.exists(name)) << name << " is gone\n" << context;
    try {
      read(w.file(name));
    } catch (const DataFileError& e) {
      ADD_FAILURE() << name << " no longer reads: " << e.what() << "\n" << context;
    }
  };
  readable("SD.DAT", [](const auto& p) { read_station_file(p); });
  readable("CH.DAT", [](const auto& p) { read_chemical_file(p); });
  readable("EVAP.DAT", [](const auto& p) { read_evap_file(p); });
  readable("DEVICE.DAT", [](const auto& p) { read_device_file(p); });
}

std::string show_answers(const std::vector<std::string>& answers) {
  std::string s;
  for (const auto& a : answers)
    s += "[" + (a.size() > 40 ? a.substr(0, 40) + "...(" + std::to_string(a.size()) + ")" : a) + "] ";
  return s;
}

// A scratch folder and every answer typed into it so far: a station or a
// chemical named "nan" by the operator may show up again in a later run.
// The runs go inside the test process unless `programs` is set.
struct Scratch {
  Workspace w;
  std::set<std::string> typed;
  bool programs = false;
};

RunResult run_and_check(Scratch& s, std::mt19937& rng, const std::string& program,
                        const std::vector<std::string>& answers, int seed) {
  Workspace& w = s.w;
  s.typed.insert(answers.begin(), answers.end());
  const std::set<std::string>& typed = s.typed;
  // A real program takes one run in five through the terminal back-end
  // (escape codes, cursor positions, the graphics view) instead of the
  // plain transcript; the draw is made either way, so a seed gives the same
  // answers both ways.
  const bool terminal = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
  const std::string input = as_input(rng, answers);
  RunResult r;
  if (s.programs) {
    w.set_env("KORVA_CONSOLE", terminal ? "terminal" : "plain");
    r = w.run_raw(program, input, std::chrono::seconds(20));
  } else {
    r = run_in_process(w, program, input, "seed " + std::to_string(seed) + ": " + show_answers(answers));
  }
  auto& t = tally();
  ++t.runs;
  ++t.by_program[program];
  t.answers += static_cast<long>(answers.size());
  if (r.elapsed > t.slowest) {
    t.slowest = r.elapsed;
    t.slowest_run = program + ", seed " + std::to_string(seed) + ": " + show_answers(answers);
  }
  const std::string context = "folder " + w.path().string() + ", program " + program + ", seed " +
                              std::to_string(seed) + ", " + std::to_string(answers.size()) +
                              " answers: " + show_answers(answers) + "\n" + r.describe();
  if (r.output.find("NOT AVAILABLE IN THIS VERSION") != std::string::npos && r.exit_status == 1) {
    return r;  // a program still to come in this build
  }
  if (!r.ended_cleanly()) {
    ADD_FAILURE() << context;
    return r;
  }
  expect_finite("KRV.DAT", w.read("KRV.DAT"), typed, context);
  expect_finite("PRINTER.TXT", w.read("PRINTER.TXT"), typed, context);
  expect_finite("the screen", r.output, typed, context);
  const std::string concxy = w.read("CONCXY.DAT");
  expect_finite("CONCXY.DAT", concxy, typed, context);
  for (const auto& f : concxy_faults(concxy)) ADD_FAILURE() << "CONCXY.DAT: " << f << "\n" << context;
  expect_data_files_readable(w, context);
  return r;
}

class RandomAnswers : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    const auto& t = tally();
    std::cout << "[ random   ] " << t.runs << " runs, " << t.answers << " answers (";
    for (const auto& [p, n] : t.by_program) std::cout << " " << p << " " << n;
    std::cout << " )\n[ random   ] slowest run " << t.slowest.count() << " ms (" << t.slowest_run.substr(0, 300)
              << ")\n";
  }
  int first_seed = env_int("KORVA_RANDOM_FIRST_SEED", 1);
  int seeds = env_int("KORVA_RANDOM_SEEDS", 3);
  int max_answers = env_int("KORVA_RANDOM_ANSWERS", 80);

  std::vector<std::string> random_sequence(std::mt19937& rng, const std::vector<std::string>& words) {
    const int n = std::uniform_int_distribution<int>(0, max_answers)(rng);
    std::vector<std::string> a;
    for (int i = 0; i < n; ++i) a.push_back(random_answer(rng, words));
    return a;
  }
};

TEST_F(RandomAnswers, EditorsKeepTheirFilesReadable) {
  for (int seed = first_seed; seed < first_seed + seeds; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    Scratch w;
    for (int round = 0; round < 3; ++round) {
      run_and_check(w, rng, "stnedit", random_sequence(rng, kStneditWords), seed);
      run_and_check(w, rng, "chemedit", random_sequence(rng, kChemeditWords), seed);
      run_and_check(w, rng, "setup", random_sequence(rng, kSetupWords), seed);
      for (const auto& script : editor_scripts()) {
        const auto& words = script.program == "stnedit" ? kStneditWords : kChemeditWords;
        run_and_check(w, rng, script.program, mutated(rng, script.answers, words), seed);
      }
    }
    // A case on whatever the editors left.
    run_and_check(w, rng, "korva", random_sequence(rng, kKorvaWords), seed);
    for (const auto& road : road_scripts()) {
      w.w.set_clock(road.clock);
      run_and_check(w, rng, "korva", mutated(rng, road.answers, kKorvaWords), seed);
    }
  }
}

TEST_F(RandomAnswers, CasesOnTheShippedFilesEndCleanly) {
  for (int seed = first_seed; seed < first_seed + seeds; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed) * 7919u);
    Scratch w;
    for (int i = 0; i < 3; ++i) run_and_check(w, rng, "korva", random_sequence(rng, kKorvaWords), seed);
    for (const auto& road : road_scripts()) {
      w.w.set_clock(road.clock);
      if (!road.device.empty()) w.w.write("DEVICE.DAT", road.device);
      run_and_check(w, rng, "korva", mutated(rng, road.answers, kKorvaWords), seed);
    }
  }
}

// One seed of the editors' and the cases' runs above through the real
// programs, the terminal back-end among them.
TEST_F(RandomAnswers, ThroughTheProgramsEveryRunEndsCleanly) {
  std::mt19937 rng(static_cast<unsigned>(first_seed));
  Scratch w;
  w.programs = true;
  run_and_check(w, rng, "stnedit", random_sequence(rng, kStneditWords), first_seed);
  run_and_check(w, rng, "chemedit", random_sequence(rng, kChemeditWords), first_seed);
  run_and_check(w, rng, "setup", random_sequence(rng, kSetupWords), first_seed);
  for (const auto& script : editor_scripts()) {
    const auto& words = script.program == "stnedit" ? kStneditWords : kChemeditWords;
    run_and_check(w, rng, script.program, mutated(rng, script.answers, words), first_seed);
  }
  run_and_check(w, rng, "korva", random_sequence(rng, kKorvaWords), first_seed);
  for (const auto& road : road_scripts()) {
    w.w.set_clock(road.clock);
    run_and_check(w, rng, "korva", mutated(rng, road.answers, kKorvaWords), first_seed);
  }
}

// Every answer of every road in turn replaced by an extreme number: the
// largest and smallest floats, a huge and a tiny value.  No wind, rate,
// amount, height or time the dialogue takes may turn into a non-finite
// number in a report or on the screen.
TEST_F(RandomAnswers, ExtremeNumbersAtEveryAnswerOfEveryRoad) {
  // KORVA_EXTREMES="0;-1;ABC" puts other answers in by hand.
  std::vector<std::string> extremes = {"3.4E+38", "-3.4E+38", "1E+20", "1E-38"};
  if (const char* more = std::getenv("KORVA_EXTREMES"); more && *more) {
    extremes.clear();
    std::string item;
    for (const char* p = more;; ++p) {
      if (*p == ';' || *p == 0) {
        extremes.push_back(item);
        item.clear();
        if (*p == 0) break;
      } else {
        item += *p;
      }
    }
  }
  std::mt19937 rng(5);
  for (const auto& road : road_scripts()) {
    for (std::size_t i = 0; i < road.answers.size(); ++i) {
      for (const auto& extreme : extremes) {
        Scratch w;
        w.w.set_clock(road.clock);
        if (!road.device.empty()) w.w.write("DEVICE.DAT", road.device);
        auto answers = road.answers;
        answers[i] = extreme;
        run_and_check(w, rng, "korva", answers, static_cast<int>(i));
      }
    }
  }
}

// The typical case on a station file and a chemical file in which one field
// of the chosen station or chemical holds an extreme number: the editors
// take any number, so the case must refuse the record or work it to finite
// results.
TEST_F(RandomAnswers, ExtremeNumbersInEveryFieldOfTheChosenStationAndChemical) {
  const Script* typical = nullptr;
  for (const auto& r : road_scripts())
    if (r.name == "typical_liquid_spill") typical = &r;
  ASSERT_NE(typical, nullptr);
  const std::vector<float> extremes = {0, -1, 1e-38f, 1e38f, -1e38f, 3.4e38f, -3.4e38f, 1e-45f};
  std::mt19937 rng(11);
  Workspace shipped;
  const auto stations = read_station_file(shipped.file("SD.DAT"));
  const auto chemicals = read_chemical_file(shipped.file("CH.DAT"));
  for (int field = 0; field < 9 + ChemicalRecord::kNumbers; ++field) {
    for (float extreme : extremes) {
      auto sd = stations;
      auto ch = chemicals;
      StationRecord& st = sd[4];  // the station and chemical the case picks
      float* station_fields[] = {&st.station_units, &st.sd_available,  &st.sd_averaging_time,
                                 &st.latitude,      &st.longitude,     &st.wind_roughness,
                                 &st.wind_height,   &st.gmt_minus_lst, &st.elevation};
      if (field < 9) {
        *station_fields[field] = extreme;
      } else {
        *ch[9].numbers()[static_cast<std::size_t>(field - 9)] = extreme;
      }
      Scratch w;
      std::string sd_text, ch_text;
      for (const auto& x : sd) sd_text += station_joined_layout(x);
      for (const auto& x : ch) ch_text += chemical_joined_layout(x);
      w.w.write("SD.DAT", sd_text);
      w.w.write("CH.DAT", ch_text);
      w.w.write("DEVICE.DAT", typical->device);
      w.w.set_clock(typical->clock);
      run_and_check(w, rng, "korva", typical->answers, field);
    }
  }
}

// Every change code at the last change question of every road, followed by
// random answers: the hand-overs back to the case input and the source
// stages, the re-asked questions, the replays and the new computations.
TEST_F(RandomAnswers, EveryChangeCodeOfEveryRoad) {
  for (const auto& road : road_scripts()) {
    for (int code = 1; code <= 9; ++code) {
      for (int seed = first_seed; seed < first_seed + seeds; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed * 100 + code));
        Scratch w;
        w.w.set_clock(road.clock);
        if (!road.device.empty()) w.w.write("DEVICE.DAT", road.device);
        // The answer before the last one is a change question on every road.
        std::vector<std::string> answers(road.answers.begin(), road.answers.end() - 2);
        answers.push_back("Y");
        answers.push_back(std::to_string(code));
        for (int i = 0; i < 30; ++i) answers.push_back(random_answer(rng, kKorvaWords));
        run_and_check(w, rng, "korva", answers, seed);
      }
    }
  }
}

// Every road cut short after each of its answers: the input ends at every
// prompt of a case once.  The run stops with status 3, the report so far is
// kept and CONCXY.DAT holds only whole sections.
TEST_F(RandomAnswers, EndOfInputAtEveryPromptOfEveryRoad) {
  std::mt19937 rng(3);
  for (const auto& road : road_scripts()) {
    for (std::size_t n = 0; n < road.answers.size(); ++n) {
      Scratch w;
      w.w.set_clock(road.clock);
      if (!road.device.empty()) w.w.write("DEVICE.DAT", road.device);
      const std::vector<std::string> answers(road.answers.begin(), road.answers.begin() + static_cast<long>(n));
      const RunResult r = run_and_check(w, rng, "korva", answers, static_cast<int>(n));
      EXPECT_EQ(r.exit_status, 3) << road.name << " cut after " << n << " answers: " << r.describe();
      if (n > 3) {
        EXPECT_TRUE(w.w.exists("KRV.DAT") || w.w.exists("PRINTER.TXT")) << road.name << " " << n;
      }
    }
  }
}

// The stage programs started on their own refuse at once, whatever is typed.
TEST_F(RandomAnswers, StagesStartedOnTheirOwnRefuse) {
  std::mt19937 rng(99);
  Workspace w;
  for (const char* stage : {"casein", "sourceq", "stackq", "dispout"}) {
    const auto answers = random_sequence(rng, kKorvaWords);
    const RunResult r = w.run(stage, answers);
    ASSERT_TRUE(r.ended_cleanly()) << stage << ": " << r.describe();
    EXPECT_EQ(r.exit_status, 0) << stage;
    EXPECT_NE(r.output.find("PLEASE ENTER <KORVA>"), std::string::npos) << stage << ": " << r.output;
    EXPECT_FALSE(w.exists("KRV.DAT")) << stage;
    EXPECT_FALSE(w.exists("CONCXY.DAT")) << stage;
  }
}

}  // namespace
}  // namespace korva::system_test
