// After a hazard computation: the change menu with its hand-overs, re-asked
// questions and replays, and the end of the case (printout, another case,
// quitting).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/files/number_format.h"
#include "test_option1_fixture.h"
#include "test_option1_parse.h"

namespace korva {
namespace {

using testing::contour_sections;
using testing::line_with;
using testing::number_after;
using testing::Option1Run;

// A continuous spill, one contour of 10 mg/m3 at 2 m, then `rest`.
std::vector<std::string> computed_then(std::initializer_list<std::string> rest) {
  std::vector<std::string> a{"10", "1", "1", "1", "10", ""};
  a.insert(a.end(), rest.begin(), rest.end());
  return a;
}

int sentences(const std::vector<std::string>& report) {
  int n = 0;
  for (const std::string& l : report)
    if (l.find("THE MAXIMUM DISTANCE FOR") != std::string::npos) ++n;
  return n;
}

TEST(Option1Change, CodeOneHandsTheCaseToCaseInputAndTheReturnRecomputesAtOnce) {
  Option1Run run(computed_then({"Y", "1"}));
  EXPECT_EQ(run.run(), StageId::Casein);
  EXPECT_EQ(run.record().change_mode, 1);
  EXPECT_EQ(run.report().back(), " ");  // one empty line on the report file
  const std::string first = run.contour_file();
  ASSERT_EQ(contour_sections(first).size(), 1u);

  // Back from case input with the weather unchanged: no question before
  // the end of the case, and the new sections follow the old ones.
  run.console.add_answer("N");
  run.console.add_answer("N");
  const std::size_t asked_before = run.console.prompts().size();
  DispoutContext again(run.session);
  EXPECT_EQ(run_dispout(again), StageId::End);
  ASSERT_EQ(run.console.prompts().size(), asked_before + 2);
  const std::string both = run.contour_file();
  EXPECT_EQ(both, first + first);
  const auto report = run.report();
  EXPECT_EQ(sentences(report), 2);
  EXPECT_EQ(std::count(report.begin(), report.end(), "CONCENTRATION AVERAGING TIME IS 10 MIN"), 1);
}

TEST(Option1Change, CodeTwoGoesToTheSourceStageOfTheReleaseType) {
  struct Case {
    float release_type;
    StageId next;
  } cases[] = {{1, StageId::Sourceq}, {2, StageId::Sourceq}, {3, StageId::Stackq}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release_type);
    Option1Run run(computed_then({"Y", "2"}));
    run.record().release_type = c.release_type;
    EXPECT_EQ(run.run(), c.next);
    EXPECT_EQ(run.record().change_mode, 2);
    EXPECT_EQ(run.report().back(), " ");
  }
  // Back from the source stage the whole set-up runs again, and the file is
  // appended to.
  Option1Run run(computed_then({"Y", "2"}));
  EXPECT_EQ(run.run(), StageId::Sourceq);
  for (const char* a : {"10", "1", "1", "1", "20", "", "N", "N"}) run.console.add_answer(a);
  DispoutContext again(run.session);
  EXPECT_EQ(run_dispout(again), StageId::End);
  EXPECT_EQ(run.times_asked("PRESS <ENTER> TO CONTINUE OR INPUT NEW TIME"), 2);
  const auto sections = contour_sections(run.contour_file());
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[1].head[2], "CONC (mg/m3) = 20 :  CONTINUOUS RELEASE");
}

TEST(Option1Change, CodeThreePutsTheLoweredStabilityBack) {
  // Class F without sigma-theta and 10-minute averaging: the set-up uses
  // the neutral value for sigma-y.  Code 3 with 1 minute keeps class F.
  Option1Run run(computed_then({"Y", "3", "1", "N", "N"}));
  CaseRecord& r = run.record();
  r.horizontal_stability = 6;
  r.vertical_stability = 6;
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_TRUE(run.ctx.sigma_setup.stability_lowered);
  EXPECT_EQ(r.horizontal_stability, 6);
  const auto report = run.report();
  ASSERT_EQ(sentences(report), 2);
  EXPECT_NE(line_with(report, "CONCENTRATION AVERAGING TIME IS 1 MIN"), "");
  // Narrower in class F: the level reaches farther.
  std::vector<double> km;
  for (const std::string& l : report)
    if (l.find("THE MAXIMUM DISTANCE FOR") != std::string::npos) km.push_back(number_after(l, "10 MG/M3 IS"));
  EXPECT_GT(km[1], km[0]);
  EXPECT_EQ(contour_sections(run.contour_file()).size(), 2u);
}

TEST(Option1Change, CodesThatReaskOneQuestionAndRecompute) {
  struct Case {
    const char* code;
    std::vector<std::string> answers;  // after the code
    const char* asked;                 // the question of the code
    const char* not_asked;
  } cases[] = {
      {"4", {"25"}, "INPUT ELAPSED TIME IN MIN? ", "ENTER NO. OF CONTOURS"},
      {"5", {"1", "2", "5", "20"}, "ENTER NO. OF CONTOURS", "INPUT NEW HEIGHT(M)"},
      {"6", {"5"}, "INPUT NEW HEIGHT(M)", "ENTER NO. OF CONTOURS"},
      {"8", {"1", "", "1", "1", "30", ""}, "CHOOSE ONE OF THE ABOVE OPTIONS ", "INPUT NEW TIME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A 30-minute release at 20 minutes, so that every code has a question.
    std::vector<std::string> answers{"10", "1", "20", "1", "1", "10", "", "Y", c.code};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    answers.push_back("N");
    answers.push_back("N");
    Option1Run run(answers);
    run.record().release_duration = 30;
    run.record().elapsed_time = 0;
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_EQ(run.console.answers_left(), 0u);
    EXPECT_EQ(run.times_asked(c.asked), 2);
    EXPECT_EQ(run.times_asked(c.not_asked), 1);
    EXPECT_GE(sentences(run.report()), 2);
    EXPECT_GE(contour_sections(run.contour_file()).size(), 2u);
  }
}

TEST(Option1Change, ReplaysWriteNothingNewAndShowTheSameRows) {
  Option1Run plain(computed_then({"N", "N"}));
  EXPECT_EQ(plain.run(), StageId::End);

  // Code 7 does not apply without graphics; code 9 replays.
  Option1Run replayed(computed_then({"Y", "7", "9", "N", "N"}));
  EXPECT_EQ(replayed.run(), StageId::End);
  EXPECT_TRUE(replayed.screen_has("\nDOES NOT APPLY, ENTER ANOTHER NUMBER.\n"));
  EXPECT_EQ(replayed.times_asked("ENTER THE CHANGE CODE NUMBER "), 2);
  EXPECT_EQ(replayed.times_asked("NEW SCALE"), 0);
  EXPECT_EQ(replayed.contour_file(), plain.contour_file());
  EXPECT_EQ(replayed.report(), plain.report());
  const std::string row = line_with(testing::split_lines(plain.console.transcript()), " 10 MG/M3  ");
  ASSERT_NE(row, "");
  const std::string shown = replayed.console.transcript();
  const std::size_t first = shown.find(row);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(shown.find(row, first + 1), std::string::npos);
  EXPECT_EQ(replayed.console.beeps(), plain.console.beeps() + 1);  // the change-anything beep
}

TEST(Option1Change, ScaleOnAGraphicsScreenReplaysAtTheNewScale) {
  Option1Run run(computed_then({"Y", "7", "0", "50", "N", "N"}));
  run.record().graphics_code = 1;
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_EQ(run.ctx.plot_scale, 50);
  EXPECT_EQ(run.times_asked("NEW SCALE (distance to outer circle of plot)? "), 2);
  EXPECT_EQ(sentences(run.report()), 1);
  EXPECT_EQ(contour_sections(run.contour_file()).size(), 1u);
  // The replay labels the outer circle with the new scale.
  EXPECT_TRUE(run.screen_has(" 50 km"));
  EXPECT_TRUE(run.screen_has(" 25 km"));
}

TEST(Option1Change, CodesOutsideOneToNineShowTheMenuAgain) {
  Option1Run run(computed_then({"Y", "12", "0", "2.5", "", "9", "N", "N"}));
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_EQ(run.times_asked("ENTER THE CHANGE CODE NUMBER "), 5);
  // The change-anything beep and one for each refused code.
  Option1Run plain(computed_then({"Y", "9", "N", "N"}));
  EXPECT_EQ(plain.run(), StageId::End);
  EXPECT_EQ(run.console.beeps(), plain.console.beeps() + 4);
}

// The end of a case.

TEST(Option1End, ReportFileGoesStraightToAnotherCaseAndPrinterWithoutGraphicsAsksChangesOnRow23) {
  {
    Option1Run run(computed_then({"N", "N"}));
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_EQ(run.times_asked("PRINTOUT"), 0);
    EXPECT_EQ(run.times_asked("CHANGE ANYTHING(Y/N)? <N>"), 1);
    const auto* q = run.console.find("DO YOU WISH TO RUN ANOTHER CASE(Y/N)? <N> ");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->row, 23);
    EXPECT_EQ(q->column, 1);
  }
  {
    Option1Run run(computed_then({"N", "N", "N"}));
    run.record().output_route = 1;
    EXPECT_EQ(run.run(), StageId::End);
    const auto* q = run.console.find("DO YOU WISH TO CHANGE ANYTHING(Y/N)? <N>");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->row, 23);
    EXPECT_EQ(q->column, 1);
    EXPECT_EQ(run.times_asked("PRINTOUT"), 0);
    EXPECT_EQ(run.times_asked("DO YOU WISH TO RUN ANOTHER CASE"), 1);
    // The report went to the printer.
    EXPECT_EQ(sentences(run.printed()), 1);
  }
}

TEST(Option1End, PrintoutRedrawsThePlotForThePrintScreenKey) {
  Option1Run run(computed_then({"N", "Y", "", "", "N", "N"}));
  CaseRecord& r = run.record();
  r.output_route = 1;
  r.graphics_code = 1;
  r.monitor_code = 1;
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_EQ(run.console.answers_left(), 0u);
  const auto* q = run.console.find("DO YOU WANT A PRINTOUT");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->row, 22);
  EXPECT_TRUE(run.asked("    OF THE PLUME PLOT(Y/N)? <N> "));
  const auto* press = run.console.find("PRESS <ENTER> <Print Scrn> <ENTER>");
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->row, 23);
  EXPECT_EQ(run.ctx.printout_mode, 1);
  // White on black for the printer, and the dump of the redrawn screen.
  EXPECT_EQ(run.console.background_color(), 0);
  EXPECT_TRUE(run.dir.exists("PLOT1.SVG"));
  const auto printed = run.printed();
  EXPECT_NE(line_with(printed, "PLOT1.SVG"), "");
  // The replay wrote no report lines.
  EXPECT_EQ(sentences(printed), 1);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), std::string(52, '-')), 2);
}

TEST(Option1End, PrintoutQuestionAnswers) {
  struct Case {
    std::vector<std::string> after;  // after the printout question
    const char* next;                // the question that follows it
  } cases[] = {
      {{"N", "N"}, "DO YOU WISH TO RUN ANOTHER CASE"},
      {{"", "N"}, "DO YOU WISH TO RUN ANOTHER CASE"},
      {{"999", "N", "N", "N"}, "CHANGE ANYTHING(Y/N)? <N>"},  // back to the question on row 22
  };
  for (const Case& c : cases) {
    std::vector<std::string> answers = computed_then({"N"});
    answers.insert(answers.end(), c.after.begin(), c.after.end());
    Option1Run run(answers);
    run.record().output_route = 1;
    run.record().graphics_code = 1;
    EXPECT_EQ(run.run(), StageId::End);
    EXPECT_EQ(run.console.answers_left(), 0u);
    const auto& prompts = run.console.prompts();
    std::size_t k = 0;
    while (k < prompts.size() && prompts[k].find("OF THE PLUME PLOT") == std::string::npos) ++k;
    ASSERT_LT(k + 1, prompts.size());
    EXPECT_NE(prompts[k + 1].find(c.next), std::string::npos) << prompts[k + 1];
    EXPECT_FALSE(run.dir.exists("PLOT1.SVG"));
  }
}

TEST(Option1End, AnyOtherAnswerToAnotherCaseBeepsAndAsksAboutChanges) {
  Option1Run run(computed_then({"N", "X", "N", "N"}));
  EXPECT_EQ(run.run(), StageId::End);
  const auto& prompts = run.console.prompts();
  ASSERT_EQ(prompts.size(), 10u);
  EXPECT_NE(prompts[7].find("DO YOU WISH TO RUN ANOTHER CASE"), std::string::npos);
  EXPECT_NE(prompts[8].find("DO YOU WISH TO CHANGE ANYTHING(Y/N)? <N>"), std::string::npos);
  EXPECT_NE(prompts[9].find("DO YOU WISH TO RUN ANOTHER CASE"), std::string::npos);
  Option1Run plain(computed_then({"N", "N"}));
  EXPECT_EQ(plain.run(), StageId::End);
  EXPECT_EQ(run.console.beeps(), plain.console.beeps() + 1);
}

// Not saving a case takes only its own lines out of KRV.DAT: the cases
// saved before stay, and the file stays open for the next case's heading.
TEST(Option1End, AnotherCaseKeepsOrDropsOnlyThisCasesOutput) {
  struct Case {
    float route;
    std::vector<std::string> answers;
    bool kept;
  } cases[] = {
      {2, {"N", "Y", ""}, true},
      {2, {"N", "Y", "Y"}, true},
      {2, {"N", "Y", "N"}, false},
      {1, {"N", "N", "Y"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.back());
    std::vector<std::string> answers = computed_then({});
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    Option1Run run(answers);
    run.record().output_route = c.route;
    if (c.route == 1) {
      run.session.report.close_file();  // no report file with the printer
    } else {
      run.session.report.write_line(2, "AN EARLIER CASE");
      run.session.report.mark_case_start();
      run.session.report.write_line(2, "THIS CASE'S HEADING");
    }
    EXPECT_EQ(run.run(), StageId::Korva);
    EXPECT_EQ(run.console.answers_left(), 0u);
    EXPECT_EQ(run.session.report.file_open(), c.route == 2);
    EXPECT_EQ(run.record().report_file_open, c.route == 2 ? 1 : 0);
    EXPECT_EQ(run.times_asked("DO YOU WISH TO SAVE THE OUTPUT FROM THIS CASE(Y/N)? <Y>"), c.route == 2 ? 1 : 0);
    EXPECT_FALSE(run.session.contour_file_created);
    if (c.route != 2) continue;
    const std::vector<std::string> lines = run.report();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "AN EARLIER CASE");
    if (c.kept) {
      EXPECT_EQ(lines[1], "THIS CASE'S HEADING");
      EXPECT_EQ(sentences(lines), 1);
    } else {
      EXPECT_EQ(lines.size(), 1u);
      // The next line follows the earlier case.
      run.session.report.write_line(2, "NEXT CASE");
      EXPECT_EQ(run.report(), (std::vector<std::string>{"AN EARLIER CASE", "NEXT CASE"}));
    }
  }
}

TEST(Option1End, CgaScreenReturnsToTextForTheNextCase) {
  Option1Run run(computed_then({"N", "Y", ""}));
  run.record().graphics_code = 0;
  run.record().monitor_code = 0;
  EXPECT_EQ(run.run(), StageId::Korva);
  EXPECT_FALSE(run.console.graphics_mode());
  // The plot frame was drawn on the graphics screen before.
  EXPECT_TRUE(run.ctx.frame_drawn);
  EXPECT_TRUE(run.screen_has(format_number(run.ctx.plot_scale) + "km"));
}

TEST(Option1End, NextCaseStartsANewContourFile) {
  Option1Run run(computed_then({"N", "Y", ""}));
  EXPECT_EQ(run.run(), StageId::Korva);
  // The next case, as KORVA and the earlier stages leave it.
  run.record().change_mode = 0;
  for (const char* a : {"10", "1", "1", "1", "20", "", "N", "N"}) run.console.add_answer(a);
  DispoutContext next(run.session);
  EXPECT_EQ(run_dispout(next), StageId::End);
  const auto sections = contour_sections(run.contour_file());
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].head[2], "CONC (mg/m3) = 20 :  CONTINUOUS RELEASE");
  // Both cases are in the kept report.
  EXPECT_EQ(sentences(run.report()), 2);
}

TEST(Option1End, NewCaseReplacesTheFileEvenWhenTheLastCaseLeftItOpen) {
  // The last case left through the stack stage, not through this stage's
  // end of case.
  Option1Run run(computed_then({"N", "N"}));
  run.dir.write("CONCXY.DAT", "OLD CASE\r\n");
  run.session.contour_file_created = true;
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_EQ(run.contour_file().find("OLD CASE"), std::string::npos);
  EXPECT_EQ(contour_sections(run.contour_file()).size(), 1u);
}

TEST(Option1End, ChangeAfterAnInversionMessageCreatesTheContourFile) {
  // No computation before the hand-over to case input: the first one after
  // it starts the file.
  Option1Run run({"10", "1", "1", "1", "1", "100", "Y", "1"});
  run.record().inversion_height = 60;
  EXPECT_EQ(run.run(), StageId::Casein);
  EXPECT_FALSE(run.dir.exists("CONCXY.DAT"));
  run.record().inversion_height = kNoInversion;
  run.record().height_of_interest = 2;
  run.console.add_answer("N");
  run.console.add_answer("N");
  DispoutContext again(run.session);
  EXPECT_EQ(run_dispout(again), StageId::End);
  EXPECT_EQ(contour_sections(run.contour_file()).size(), 1u);
}

TEST(Option1End, QuittingFromTheLocationOptionClosesTheReport) {
  Option1Run run({"10", "2", "2", "500", "0", "Q"});
  EXPECT_EQ(run.run(), StageId::End);
  EXPECT_FALSE(run.session.report.file_open());
  // C there starts a new case with the save question.
  Option1Run next({"10", "2", "2", "500", "0", "C", "N"});
  EXPECT_EQ(next.run(), StageId::Korva);
  // Not saved: the case's lines are gone, the file is open for the next.
  EXPECT_TRUE(next.session.report.file_open());
  EXPECT_TRUE(next.report().empty());
}

}  // namespace
}  // namespace korva
