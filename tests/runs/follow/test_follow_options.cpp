// The command line of korva --follow.
#include <gtest/gtest.h>

#include "programs/start/command_line.h"

namespace korva {
namespace {

TEST(FollowOptions, BelongToTheCaseAndOnceToTheFollowing) {
  CommandLine c = parse_command_line("korva", {"--case", "c.json", "--follow", "-", "--once", "--out", "o"});
  EXPECT_EQ(c.mode, CommandLine::Mode::Case);
  EXPECT_EQ(c.follow_feed, "-");
  EXPECT_TRUE(c.once);
  EXPECT_EQ(c.out_dir, "o");
  c = parse_command_line("korva", {"--follow", "feed.csv", "--case", "c.json"});
  EXPECT_EQ(c.mode, CommandLine::Mode::Case);
  EXPECT_FALSE(c.once);

  struct Refused {
    std::vector<std::string> args;
    const char* why;
  };
  const Refused refused[] = {
      {{"--follow", "feed.csv"}, "--follow belongs to --case"},
      {{"--case", "c.json", "--once"}, "--once belongs to --follow"},
      {{"--case", "c.json", "--follow"}, "--follow needs a feed"},
      {{"--case", "c.json", "--follow", ""}, "--follow needs a feed"},
      {{"--batch", "b.jsonl", "--follow", "f"}, "--follow belongs to --case"},
  };
  for (const Refused& r : refused) {
    const CommandLine l = parse_command_line("korva", r.args);
    EXPECT_EQ(l.mode, CommandLine::Mode::Refused) << r.why;
    EXPECT_EQ(l.refusal.rfind(r.why, 0), 0u) << l.refusal;
  }
  EXPECT_NE(help_text("korva").find("--follow FEED"), std::string::npos);
}

}  // namespace
}  // namespace korva
