// Answers that are no number, or that make a source empty, are refused
// where they are typed, and a case carries nothing of an earlier case that
// it did not ask for.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "system/road_scripts.h"
#include "system/system_fixture.h"

namespace korva::system_test {
namespace {

const Script& road(const std::string& name) {
  for (const auto& r : road_scripts())
    if (r.name == name) return r;
  throw std::runtime_error("no road " + name);
}

struct Outcome {
  RunResult run;
  std::string report;  // KRV.DAT and PRINTER.TXT
  std::string concxy;
};

Outcome run_road(const Script& s, const std::vector<std::string>& answers) {
  Workspace w;
  w.set_clock(s.clock);
  if (!s.device.empty()) w.write("DEVICE.DAT", s.device);
  Outcome o{w.run(s.program, answers), w.read("KRV.DAT") + w.read("PRINTER.TXT"), w.read("CONCXY.DAT")};
  return o;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> inserted(std::vector<std::string> answers, std::size_t before,
                                  const std::vector<std::string>& extra) {
  answers.insert(answers.begin() + static_cast<long>(before), extra.begin(), extra.end());
  return answers;
}

// "abc" at the stack emission rate read as 0: "NO POLLUTANTS AT THIS LEVEL"
// on the screen and "EMISSION RATE(KG/MIN) = 0" in the report, a false
// all-clear; "hot" as the temperature was 0 degrees.  A non-number typed
// before any answer of a road that is a number is now refused with
// "?REDO FROM START" and the same question again, so the road's own answer
// follows and the case writes what the road writes without it.
TEST(AnswerRefusals, ANonNumberAtANumericPromptIsAskedAgainAndChangesNothing) {
  // Where each road asks for a number through a text answer or a number
  // answer; every one must refuse.
  struct Known {
    std::string road;
    std::size_t index;
    std::string what;
  };
  const std::vector<Known> must_refuse = {
      {"stack_metric_sigma_night", 19, "stack emission rate"},
      {"stack_metric_sigma_night", 22, "stack gas temperature"},
      {"stack_metric_sigma_night", 23, "stack flow"},
      {"typical_liquid_spill", 7, "temperature"},
      {"typical_liquid_spill", 16, "spill-site roughness"},
      {"typical_liquid_spill", 21, "spill area"},
      {"typical_liquid_spill", 22, "averaging time"},
      {"typical_liquid_spill", 25, "height of interest"},
      {"instantaneous_gas_english_sigma_printer", 7, "chemical number at the end of the list"},
      {"point_and_maximum_finite_leak", 27, "downwind distance"},
  };
  for (const Script& s : road_scripts()) {
    const Outcome plain = run_road(s, s.answers);
    ASSERT_EQ(plain.run.exit_status, 0) << s.name << plain.run.describe();
    ASSERT_EQ(count_of(plain.run.output, "?REDO FROM START"), 0u) << s.name;
    for (std::size_t i = 0; i < s.answers.size(); ++i) {
      const Outcome o = run_road(s, inserted(s.answers, i, {"abc"}));
      const std::string where = s.name + ", \"abc\" before answer " + std::to_string(i) + " (" + s.answers[i] + ")";
      const bool refused = count_of(o.run.output, "abc\n?REDO FROM START\n") == 1;
      bool known = false;
      for (const Known& k : must_refuse) known = known || (k.road == s.name && k.index == i);
      if (known) {
        EXPECT_TRUE(refused) << where << "\n" << o.run.output;
      }
      if (!refused) continue;
      EXPECT_EQ(o.run.exit_status, 0) << where << o.run.describe();
      EXPECT_EQ(o.report, plain.report) << where;
      EXPECT_EQ(o.concxy, plain.concxy) << where;
    }
  }
}

// The stack stage took any emission rate and flow: 0 kg/min gave an
// all-clear, a flow of 0 no plume.  Such answers are refused with a beep
// before they are reported, as the rates of the source stage are, and the
// road's answer that follows is taken.  A gas at or below absolute zero is
// colder than the air: refused with the stage's message, its value left in
// the report before the road's own.
TEST(AnswerRefusals, AStackThatReleasesNothingIsAskedAgain) {
  const Script& s = road("stack_metric_sigma_night");
  ASSERT_EQ(s.answers[19], "0.5");  // emission rate (kg/min)
  ASSERT_EQ(s.answers[21], "30");   // stack height (m)
  ASSERT_EQ(s.answers[22], "150");  // gas temperature (C)
  ASSERT_EQ(s.answers[23], "300");  // flow (m3/min)
  const Outcome plain = run_road(s, s.answers);
  ASSERT_EQ(plain.run.exit_status, 0) << plain.run.describe();
  struct Bad {
    std::size_t index;
    std::string prompt;
    std::vector<std::string> answers;
  };
  const std::vector<Bad> table = {
      {19, "EMISSION RATE(KG/MIN)? ", {"0", "-0", "-0.5", "-3E+38"}},
      {21, "STACK HEIGHT ABOVE GROUND(M)? ", {"-1"}},
      {23, "VOLUME FLOW RATE(M3/MIN)? ", {"0", "-300", "1e-45"}},  // 1E-45 m3/min is 0 m3/s
  };
  for (const Bad& b : table) {
    for (const std::string& a : b.answers) {
      const Outcome o = run_road(s, inserted(s.answers, b.index, {a}));
      const std::string where = "\"" + a + "\" before answer " + std::to_string(b.index);
      EXPECT_EQ(o.run.exit_status, 0) << where << o.run.describe();
      EXPECT_EQ(o.report, plain.report) << where;
      EXPECT_EQ(count_of(o.run.output, b.prompt), 2u) << where << "\n" << o.run.output;
    }
  }
  const std::string road_line = "GAS STACK TEMP(C) = 150 \r\n";
  ASSERT_EQ(count_of(plain.report, road_line), 1u);
  for (const std::string a : {"-273.15", "-300", "-3.4E+38"}) {
    const Outcome o = run_road(s, inserted(s.answers, 22, {a}));
    EXPECT_EQ(o.run.exit_status, 0) << a << o.run.describe();
    std::string expected = plain.report;
    expected.insert(expected.find(road_line), "GAS STACK TEMP(C) =" + a + " \r\n");
    EXPECT_EQ(o.report, expected) << a;
    EXPECT_EQ(count_of(o.run.output, "ERROR-STACK TEMP LOWER THAN AMBIENT TEMP - TRY AGAIN"), 1u) << a;
  }
}

// A stack case after a benzene spill showed BENZENE over the stack's plot on
// the screen and in PLOT.SVG: the stack stage asks no chemical, and the
// earlier case's name stayed in the record.
TEST(AnswerRefusals, AStackCaseAfterAnotherCaseCarriesNoChemicalName) {
  const Script& first = road("typical_liquid_spill");
  const Script& stack = road("stack_metric_sigma_night");
  // The first case ends at its last question; run another case, keep its
  // output, then the stack case from its title on.
  std::vector<std::string> answers(first.answers.begin(), first.answers.end() - 1);
  answers.push_back("Y");
  answers.push_back("Y");
  answers.insert(answers.end(), stack.answers.begin(), stack.answers.end());
  Workspace w;
  w.set_clock(stack.clock);
  w.write("DEVICE.DAT", first.device);  // graphics: both cases draw their plot
  const RunResult r = w.run("korva", answers);
  ASSERT_EQ(r.exit_status, 0) << r.describe();
  const std::size_t second = r.output.find("DO YOU WISH TO SAVE THE OUTPUT FROM THIS CASE");
  ASSERT_NE(second, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("   BENZENE\n"), std::string::npos) << "the first case's plot header";
  const std::string after = r.output.substr(second);
  EXPECT_NE(after.find("   LAKESIDE TERMINAL\n"), std::string::npos) << after;
  EXPECT_EQ(after.find("BENZENE"), std::string::npos) << after;
  const std::string svg = w.read("PLOT.SVG");
  EXPECT_NE(svg.find("LAKESIDE TERMINAL"), std::string::npos);
  EXPECT_EQ(svg.find("BENZENE"), std::string::npos);
}

}  // namespace
}  // namespace korva::system_test
