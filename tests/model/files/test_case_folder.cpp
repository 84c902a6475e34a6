// A batch case's folder: in memory nothing reaches the disk and the report
// keeps its cut-back; unflushed files are written in place, whole, and a
// link is still refused.  Files outside the folder are written as always.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "model/files/atomic_file.h"
#include "model/files/case_folder.h"
#include "session/report.h"
#include "support/test_support.h"

namespace korva {
namespace {

using testing::ScratchDir;

TEST(CaseFolder, InMemoryEveryWriterKeepsItsFileAndNothingReachesTheDisk) {
  ScratchDir dir;
  const std::filesystem::path folder = dir.file("case");
  CaseFolder memory(folder, CaseFolder::Kind::Memory);
  {
    ReportStream report(folder / "KRV.DAT", folder / "PRINTER.TXT");
    report.set_flush_each_line(true);
    report.create_file();
    report.write_line(2, "KEPT");
    report.mark_case_start();
    report.write_line(2, "DROPPED");
    report.discard_case();  // back to the mark, open for the next lines
    report.write_line(2, "NEXT");
    report.write_line(1, "PRINTED");
    report.close_file();
  }
  write_output_file(folder / "PLOT.SVG", "first", "THE PLOT IMAGE");
  write_output_file(folder / "PLOT.SVG", "second", "THE PLOT IMAGE");
  append_output_file(folder / "CONCXY.DAT", "a", "THE CONTOUR FILE");
  append_output_file(folder / "CONCXY.DAT", "b", "THE CONTOUR FILE");
  // Outside the folder (below it, or beside it): on disk as always.
  write_output_file(dir.file("BESIDE.TXT"), "disk", "THE FILE");
  ASSERT_NE(memory.text("KRV.DAT"), nullptr);
  EXPECT_EQ(*memory.text("KRV.DAT"), "KEPT\r\nNEXT\r\n");
  EXPECT_EQ(*memory.text("PRINTER.TXT"), "PRINTED\r\n");
  EXPECT_EQ(*memory.text("PLOT.SVG"), "second");
  EXPECT_EQ(*memory.text("CONCXY.DAT"), "ab");
  EXPECT_EQ(memory.text("RESULTS.JSON"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(dir.read("BESIDE.TXT"), "disk");
  // The next case starts with no files.
  memory.reset();
  EXPECT_EQ(memory.text("KRV.DAT"), nullptr);
  append_output_file(folder / "CONCXY.DAT", "c", "THE CONTOUR FILE");
  EXPECT_EQ(*memory.text("CONCXY.DAT"), "c");
}

TEST(CaseFolder, OnlyTheThreadThatMadeItAndOnlyWhileItLives) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("case"));
  {
    CaseFolder memory(dir.file("case"), CaseFolder::Kind::Memory);
    std::thread([&] { replace_file(dir.file("case") / "OTHER.TXT", "other thread"); }).join();
  }
  replace_file(dir.file("case") / "AFTER.TXT", "after");
  EXPECT_EQ(dir.read("case/OTHER.TXT"), "other thread");
  EXPECT_EQ(dir.read("case/AFTER.TXT"), "after");
}

TEST(CaseFolder, UnflushedFilesAreWrittenInPlaceAndMadeDurableTogether) {
  ScratchDir dir;
  const std::filesystem::path folder = dir.file("case");
  std::filesystem::create_directory(folder);
  std::filesystem::create_symlink(dir.file("elsewhere"), folder / "HAZARD.KML");
  CaseFolder built(folder, CaseFolder::Kind::Unflushed);
  replace_file(folder / "RESULTS.JSON", "a longer first text");
  replace_file(folder / "RESULTS.JSON", "second");
  EXPECT_EQ(dir.read("case/RESULTS.JSON"), "second");
  // Written in place: no work file beside it.
  EXPECT_EQ(dir.names().size(), 1u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"HAZARD.KML", "RESULTS.JSON"}));
  // A link in a file's place is refused, and nothing is written through it.
  EXPECT_THROW(write_output_file(folder / "HAZARD.KML", "map", "THE MAP FILE"), OutputError);
  EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
  EXPECT_EQ(built.make_durable(), 0);
  const CaseFolder gone(dir.file("no such folder"), CaseFolder::Kind::Unflushed);
  EXPECT_EQ(gone.make_durable(), ENOENT);
}

}  // namespace
}  // namespace korva
