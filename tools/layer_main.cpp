// Checks the include lines of the source tree against tools/layers.txt:
//   layer_check SOURCE_ROOT                 the check; exit status 1 naming each include that breaks it
//   layer_check --picture OUT.svg SOURCE_ROOT   also writes the picture of the rooms
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/layer_check.h"

int main(int argc, char** argv) {
  std::string picture_file;
  int at = 1;
  if (argc == 4 && std::string(argv[1]) == "--picture") {
    picture_file = argv[2];
    at = 3;
  }
  if (argc != at + 1) {
    std::cerr << "usage: layer_check [--picture OUT.svg] SOURCE_ROOT\n";
    return 2;
  }
  const std::filesystem::path root = argv[at];
  std::ifstream in(root / "tools" / "layers.txt", std::ios::binary);
  if (!in) {
    std::cerr << "layer_check: cannot read tools/layers.txt\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const auto layers = korva::layers::parse_layers(text.str(), error);
  if (!layers) {
    std::cerr << "tools/layers.txt: " << error << "\n";
    return 2;
  }
  const korva::layers::TreeCheck tree = korva::layers::check_tree(root, *layers);
  for (const std::string& e : tree.errors) std::cerr << e << "\n";
  if (!picture_file.empty()) {
    std::ofstream out(picture_file, std::ios::binary);
    out << korva::layers::picture(*layers, tree);
    if (!out.flush()) {
      std::cerr << "layer_check: cannot write " << picture_file << "\n";
      return 2;
    }
  }
  return tree.errors.empty() ? 0 : 1;
}
