// The check of the include lines against the layers: what it lets through,
// what it refuses and how it names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_support.h"
#include "tools/layer_check.h"

namespace korva::testing {
namespace {

namespace ly = korva::layers;

ly::Layers sample_layers() {
  std::string error;
  const auto layers = ly::parse_layers(
      "# bottom to top\n"
      "include: korva\n"
      "model: files physics   # rooms\n"
      "console\n"
      "dialogues: korva chain\n"
      "programs: start\n",
      error);
  EXPECT_TRUE(layers) << error;
  return layers.value_or(ly::Layers{});
}

TEST(LayerCheck, IncludesDownwardOrInTheRoomPassAndUpwardOnesAreRefused) {
  const ly::Layers layers = sample_layers();
  struct Case {
    const char* file;
    const char* target;
    const char* refusal;  // part of the reason; nullptr: allowed
  };
  const Case cases[] = {
      {"console/console.h", "console/accepts.h", nullptr},
      {"console/console.h", "model/files/line.h", nullptr},
      {"model/physics/a.cpp", "model/files/line.h", nullptr},
      {"model/physics/a.cpp", "model/version.h", nullptr},
      {"dialogues/chain/p.cpp", "dialogues/korva/korva.h", nullptr},
      {"programs/start/main.cpp", "dialogues/chain/program.h", nullptr},
      {"model/physics/a.cpp", "console/console.h", "the model layer may not include the console layer above it"},
      {"model/files/line.cpp", "model/physics/a.h", "the room model/files may not include model/physics"},
      {"model/version.h", "model/files/line.h", "the room model may not include model/files"},
      {"dialogues/korva/korva.cpp", "dialogues/chain/program.h",
       "the room dialogues/korva may not include dialogues/chain"},
      {"dialogues/chain/p.cpp", "programs/start/command_line.h",
       "the dialogues layer may not include the programs layer above it"},
      {"console/plain.cpp", "support/test_console.h", "the file included is in no room"},
      {"dialogues/editor/e.cpp", "console/console.h", "the file is in no room"},
  };
  for (const Case& c : cases) {
    const auto why = ly::refusal(layers, c.file, c.target);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(why) << c.file << " -> " << c.target << ": " << why.value_or("");
    } else {
      ASSERT_TRUE(why) << c.file << " -> " << c.target;
      EXPECT_NE(why->find(c.refusal), std::string::npos) << *why;
    }
  }
}

TEST(LayerCheck, RefusesAMalformedLayerFile) {
  for (const char* text : {"", "# only a comment\n", "model:\n", "model\nmodel\n", "model: a a\n", "two words\n"}) {
    std::string error;
    EXPECT_FALSE(ly::parse_layers(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(LayerCheck, FindsQuotedIncludesOnly) {
  const auto found = ly::quoted_includes(
      "#include \"a/b.h\"\n"
      "#include <vector>\n"
      "// #include \"commented/out.h\"\n"
      "  #  include \"c/d.h\"\n"
      "#if __has_include(\"e/f.h\")\n"
      "const char* s = \"#include \\\"not/one.h\\\"\";\n");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], (std::pair<int, std::string>{1, "a/b.h"}));
  EXPECT_EQ(found[1], (std::pair<int, std::string>{4, "c/d.h"}));
  EXPECT_EQ(found[2], (std::pair<int, std::string>{5, "e/f.h"}));
}

// A planted upward include in a small tree is named with its file and line;
// the allowed ones become the arrows of the picture.
TEST(LayerCheck, TreeCheckNamesThePlantedIncludeAndCountsTheArrows) {
  ScratchDir root;
  const auto put = [&](const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root.path() / path).parent_path());
    std::ofstream(root.path() / path, std::ios::binary) << text;
  };
  put("include/korva/case.h", "#pragma once\n");
  put("model/files/line.h", "#include \"korva/case.h\"\n");
  put("model/physics/sun.cpp", "#include \"model/files/line.h\"\n#include \"console/console.h\"\n");
  put("console/console.h", "#include \"model/files/line.h\"\n#include \"model/physics/sun.h\"\n");
  std::filesystem::create_directories(root.path() / "dialogues" / "korva");
  std::filesystem::create_directories(root.path() / "programs");
  const ly::TreeCheck tree = ly::check_tree(root.path(), sample_layers());
  ASSERT_EQ(tree.errors.size(), 1u);
  EXPECT_EQ(tree.errors[0],
            "model/physics/sun.cpp:2: includes \"console/console.h\": "
            "the model layer may not include the console layer above it");
  // "korva/case.h" is the public header under include/.
  const ly::Place korva{0, 0}, files{1, 0}, physics{1, 1}, console{2, -1};
  EXPECT_EQ(tree.arrows.size(), 4u);
  EXPECT_EQ(tree.arrows.at({files, korva}), 1);
  EXPECT_EQ(tree.arrows.at({physics, files}), 1);
  EXPECT_EQ(tree.arrows.at({console, files}), 1);
  EXPECT_EQ(tree.arrows.at({console, physics}), 1);
  const std::string svg = ly::picture(sample_layers(), tree);
  EXPECT_NE(svg.find("<title>console includes model/physics (1)</title>"), std::string::npos) << svg;
}

}  // namespace
}  // namespace korva::testing
