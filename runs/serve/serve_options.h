// What `korva --serve` serves and where it listens, from the command line
// and the environment.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korva::serve {

// The port the map is served on when KORVA_PORT does not say.
constexpr int kDefaultPort = 8470;

struct ServeOptions {
  std::filesystem::path folder = ".";  // the case's folder (HAZARD.GEOJSON, RESULTS.JSON)
  std::string address = "127.0.0.1";
  int port = kDefaultPort;  // 0: any free port
  // Without --listen a port that is taken gives way to a free one; a port
  // given with --listen is used or the server stops.
  bool free_port_when_taken = true;
  std::string tiles;                 // KORVA_TILES: a tile URL template, "" for none
  std::string tiles_attribution;     // KORVA_TILES_ATTRIBUTION
  std::filesystem::path web_folder;  // the page's files and Leaflet
};

// Arguments after `--serve`: [DIR] [--listen ADDRESS:PORT], with KORVA_DIR,
// KORVA_PORT, KORVA_TILES and KORVA_TILES_ATTRIBUTION from `environment`
// (a lookup, so tests give their own).  A fault gives its message in `error`.
struct ParsedServe {
  ServeOptions options;
  std::string error;
};
ParsedServe parse_serve_arguments(const std::vector<std::string>& args,
                                  const std::function<const char*(const char*)>& environment);

// "ADDRESS:PORT" ("[::1]:8080" for IPv6); nullopt when it is not one.
struct ListenAddress {
  std::string address;
  int port = 0;
};
std::optional<ListenAddress> parse_listen_address(const std::string& text);

// The scheme and host of a tile URL template ("https://*.tile.example.org"
// for "https://{s}.tile.example.org/{z}/{x}/{y}.png"), for the page's
// Content-Security-Policy; nullopt when the template is not an http(s) URL.
std::optional<std::string> tile_origin(const std::string& url_template);

}  // namespace korva::serve
