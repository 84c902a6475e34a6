// The layers of the source tree (tools/layers.txt) and the check that no
// include line runs from a lower layer or room to a higher one; also the
// arrows between rooms that the architecture picture draws.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::layers {

struct Layer {
  std::string folder;              // "model"
  std::vector<std::string> rooms;  // bottom to top; empty: the layer is one room
};

struct Layers {
  std::vector<Layer> layers;  // bottom to top
};

// Parses the layer file: '#' starts a comment, a line is "folder" or
// "folder: room room ...".  Nothing and a message when it is malformed.
std::optional<Layers> parse_layers(std::string_view text, std::string& error);

// Where a file (path from the source root, '/' separated) sits: its layer and
// room (-1: a file in the folder of a layer with rooms, below all of them).
struct Place {
  int layer = 0;
  int room = -1;
  friend bool operator==(const Place&, const Place&) = default;
  friend auto operator<=>(const Place&, const Place&) = default;
};
std::optional<Place> place_of(const Layers& layers, std::string_view path);
// "dialogues/dispersion", "platform", "model" (the root of a layer with rooms).
std::string room_name(const Layers& layers, const Place& place);

// The quoted include lines of a source text: line number and path (also
// those of __has_include).
std::vector<std::pair<int, std::string>> quoted_includes(std::string_view text);

// Why `file` may not include `target` (both paths from the source root), or
// nothing when it may.
std::optional<std::string> refusal(const Layers& layers, std::string_view file, std::string_view target);

struct TreeCheck {
  std::vector<std::string> errors;                // "file:line: includes \"x\": why"
  std::map<std::pair<Place, Place>, int> arrows;  // room to room, with the number of include lines
  // The files in the folder of a layer with rooms, outside them (by layer).
  std::map<int, std::vector<std::string>> loose_files;
};
// Reads every .cpp and .h under the layers' folders of `root`.
TreeCheck check_tree(const std::filesystem::path& root, const Layers& layers);

// The picture of the layers and rooms with the arrows between them (SVG).
std::string picture(const Layers& layers, const TreeCheck& tree);

}  // namespace korva::layers
