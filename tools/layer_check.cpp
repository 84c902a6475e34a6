#include "tools/layer_check.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace korva::layers {

namespace {

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::string w;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!w.empty()) out.push_back(w), w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::optional<Layers> parse_layers(std::string_view text, std::string& error) {
  Layers out;
  std::set<std::string> seen;
  int number = 0;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto colon = line.find(':');
    const std::vector<std::string> head = words(std::string_view(line).substr(0, colon));
    if (head.empty() && colon == std::string::npos) continue;
    if (head.size() != 1) {
      error = "line " + std::to_string(number) + ": one layer folder before the rooms";
      return std::nullopt;
    }
    Layer layer{head[0], {}};
    if (colon != std::string::npos) {
      layer.rooms = words(std::string_view(line).substr(colon + 1));
      if (layer.rooms.empty()) {
        error = "line " + std::to_string(number) + ": no rooms after the colon";
        return std::nullopt;
      }
    }
    std::set<std::string> rooms(layer.rooms.begin(), layer.rooms.end());
    if (!seen.insert(layer.folder).second || rooms.size() != layer.rooms.size()) {
      error = "line " + std::to_string(number) + ": a layer or room named twice";
      return std::nullopt;
    }
    out.layers.push_back(std::move(layer));
  }
  if (out.layers.empty()) {
    error = "no layers";
    return std::nullopt;
  }
  return out;
}

std::optional<Place> place_of(const Layers& layers, std::string_view path) {
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view folder = path.substr(0, slash);
  const std::string_view rest = path.substr(slash + 1);
  for (std::size_t l = 0; l < layers.layers.size(); ++l) {
    const Layer& layer = layers.layers[l];
    if (layer.folder != folder) continue;
    const auto next = rest.find('/');
    if (layer.rooms.empty() || next == std::string_view::npos) return Place{static_cast<int>(l), -1};
    const std::string_view room = rest.substr(0, next);
    for (std::size_t r = 0; r < layer.rooms.size(); ++r)
      if (layer.rooms[r] == room) return Place{static_cast<int>(l), static_cast<int>(r)};
    return std::nullopt;
  }
  return std::nullopt;
}

std::string room_name(const Layers& layers, const Place& place) {
  const Layer& layer = layers.layers[static_cast<std::size_t>(place.layer)];
  if (place.room < 0) return layer.folder;
  return layer.folder + "/" + layer.rooms[static_cast<std::size_t>(place.room)];
}

std::vector<std::pair<int, std::string>> quoted_includes(std::string_view text) {
  std::vector<std::pair<int, std::string>> out;
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    auto end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '#') continue;
    for (std::string_view key : {"include", "__has_include("}) {
      const auto k = line.find(key);
      if (k == std::string_view::npos) continue;
      const auto open = line.find('"', k + key.size());
      if (open == std::string_view::npos) continue;
      const auto close = line.find('"', open + 1);
      if (close == std::string_view::npos) continue;
      out.emplace_back(number, std::string(line.substr(open + 1, close - open - 1)));
      break;
    }
  }
  return out;
}

std::optional<std::string> refusal(const Layers& layers, std::string_view file, std::string_view target) {
  const auto from = place_of(layers, file);
  if (!from) return "the file is in no room of tools/layers.txt";
  const auto to = place_of(layers, target);
  if (!to) return "the file included is in no room of tools/layers.txt (a source file includes only source files)";
  const std::string& from_layer = layers.layers[static_cast<std::size_t>(from->layer)].folder;
  const std::string& to_layer = layers.layers[static_cast<std::size_t>(to->layer)].folder;
  if (to->layer > from->layer)
    return "the " + from_layer + " layer may not include the " + to_layer + " layer above it";
  if (to->layer == from->layer && to->room > from->room)
    return "the room " + room_name(layers, *from) + " may not include " + room_name(layers, *to) +
           ", a room above it in tools/layers.txt";
  return std::nullopt;
}

TreeCheck check_tree(const std::filesystem::path& root, const Layers& layers) {
  TreeCheck out;
  std::vector<std::filesystem::path> files;
  for (const Layer& layer : layers.layers) {
    const auto dir = root / layer.folder;
    if (!std::filesystem::is_directory(dir)) {
      out.errors.push_back(layer.folder + ": no such folder");
      continue;
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    const std::string file = p.lexically_relative(root).generic_string();
    const auto from = place_of(layers, file);
    if (!from) {
      out.errors.push_back(file + ": in no room of tools/layers.txt");
      continue;
    }
    if (from->room < 0 && !layers.layers[static_cast<std::size_t>(from->layer)].rooms.empty())
      out.loose_files[from->layer].push_back(p.filename().string());
    for (auto [line, target] : quoted_includes(read_text(p))) {
      // The public headers are included as "korva/...", from include/.
      if (!std::filesystem::exists(root / target) && std::filesystem::exists(root / "include" / target))
        target = "include/" + target;
      const std::string where = file + ":" + std::to_string(line) + ": includes \"" + target + "\": ";
      if (const auto why = refusal(layers, file, target)) {
        out.errors.push_back(where + *why);
        continue;
      }
      const Place to = *place_of(layers, target);
      if (to != *from) ++out.arrows[{*from, to}];
    }
  }
  return out;
}

namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

std::string picture(const Layers& layers, const TreeCheck& tree) {
  constexpr int kWidth = 1000, kLabel = 110, kBand = 64, kGap = 30, kBoxH = 30, kMargin = 10;
  const int n = static_cast<int>(layers.layers.size());
  const int height = kMargin * 2 + n * kBand + (n - 1) * kGap;
  std::map<Place, Box> boxes;
  for (int l = 0; l < n; ++l) {
    const Layer& layer = layers.layers[static_cast<std::size_t>(l)];
    const int top = kMargin + (n - 1 - l) * (kBand + kGap);
    // A layer with rooms shows its loose files (if any) as a room before the first.
    std::vector<int> rooms;
    if (layer.rooms.empty() || tree.loose_files.count(l)) rooms.push_back(-1);
    for (int r = 0; r < static_cast<int>(layer.rooms.size()); ++r) rooms.push_back(r);
    const int span = (kWidth - kLabel - kMargin) / static_cast<int>(rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i)
      boxes[Place{l, rooms[i]}] =
          Box{kLabel + static_cast<int>(i) * span + 4, top + (kBand - kBoxH) / 2, span - 8, kBoxH};
  }
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << height << "\" viewBox=\"0 0 "
    << kWidth << " " << height << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  s << "<defs><marker id=\"head\" viewBox=\"0 0 8 8\" refX=\"8\" refY=\"4\" markerWidth=\"6\" markerHeight=\"6\" "
       "orient=\"auto\"><path d=\"M0,0 L8,4 L0,8 z\" fill=\"#5a6f8a\"/></marker></defs>\n";
  s << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  for (int l = 0; l < n; ++l) {
    const int top = kMargin + (n - 1 - l) * (kBand + kGap);
    s << "<rect x=\"" << kMargin << "\" y=\"" << top << "\" width=\"" << kWidth - 2 * kMargin << "\" height=\"" << kBand
      << "\" rx=\"6\" fill=\"#eef2f7\"/>\n";
    s << "<text x=\"" << kMargin + 8 << "\" y=\"" << top + kBand / 2 + 4 << "\" font-weight=\"bold\">"
      << escaped(layers.layers[static_cast<std::size_t>(l)].folder) << "/</text>\n";
  }
  // Arrows first, so the boxes sit over their ends.
  for (const auto& [arrow, count] : tree.arrows) {
    const Box& a = boxes.at(arrow.first);
    const Box& b = boxes.at(arrow.second);
    const std::string title = room_name(layers, arrow.first) + " includes " + room_name(layers, arrow.second) + " (" +
                              std::to_string(count) + ")";
    const int x1 = a.x + a.w / 2, x2 = b.x + b.w / 2;
    s << "<path d=\"";
    if (arrow.first.layer == arrow.second.layer) {
      // A room on a room before it in its layer: an arc over the boxes.
      const int lift = 8 + std::abs(x1 - x2) / 40;
      s << "M" << x1 << "," << a.y << " Q" << (x1 + x2) / 2 << "," << a.y - lift << " " << x2 << "," << b.y;
    } else {
      s << "M" << x1 << "," << a.y + a.h << " L" << x2 << "," << b.y;
    }
    s << "\" fill=\"none\" stroke=\"#5a6f8a\" stroke-opacity=\"0.45\" stroke-width=\"" << (count > 4 ? 2 : 1)
      << "\" marker-end=\"url(#head)\"><title>" << escaped(title) << "</title></path>\n";
  }
  for (const auto& [place, box] : boxes) {
    const Layer& layer = layers.layers[static_cast<std::size_t>(place.layer)];
    std::string name = place.room < 0 ? layer.folder : layer.rooms[static_cast<std::size_t>(place.room)];
    if (place.room < 0 && !layer.rooms.empty()) {
      name.clear();
      for (const std::string& f : tree.loose_files.at(place.layer)) name += (name.empty() ? "" : " ") + f;
    }
    s << "<rect x=\"" << box.x << "\" y=\"" << box.y << "\" width=\"" << box.w << "\" height=\"" << box.h
      << "\" rx=\"4\" fill=\"#ffffff\" stroke=\"#2f4a6d\"/>\n";
    s << "<text x=\"" << box.x + box.w / 2 << "\" y=\"" << box.y + box.h / 2 + 4 << "\" text-anchor=\"middle\">"
      << escaped(name) << "</text>\n";
  }
  s << "</svg>\n";
  return s.str();
}

}  // namespace korva::layers
