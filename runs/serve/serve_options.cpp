#include "runs/serve/serve_options.h"

#include <cctype>
#include <charconv>

namespace korva::serve {

namespace {

std::optional<int> port_number(const std::string& text) {
  int n = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0 || n > 65535) return std::nullopt;
  return n;
}

bool host_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '*' || c == ':' || c == '[' ||
         c == ']';
}

}  // namespace

std::optional<ListenAddress> parse_listen_address(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  ListenAddress out;
  out.address = text.substr(0, colon);
  if (out.address.size() > 2 && out.address.front() == '[' && out.address.back() == ']')
    out.address = out.address.substr(1, out.address.size() - 2);
  for (char c : out.address)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != ':' && c != '-') return std::nullopt;
  const auto port = port_number(text.substr(colon + 1));
  if (!port) return std::nullopt;
  out.port = *port;
  return out;
}

std::optional<std::string> tile_origin(const std::string& url_template) {
  std::string scheme;
  if (url_template.rfind("https://", 0) == 0) {
    scheme = "https://";
  } else if (url_template.rfind("http://", 0) == 0) {
    scheme = "http://";
  } else {
    return std::nullopt;
  }
  const std::string rest = url_template.substr(scheme.size());
  std::string host = rest.substr(0, rest.find('/'));
  // A subdomain placeholder stands for any subdomain.
  if (host.rfind("{s}.", 0) == 0) host = "*." + host.substr(4);
  if (host.empty() || host == "*.") return std::nullopt;
  for (char c : host)
    if (!host_character(c)) return std::nullopt;
  return scheme + host;
}

ParsedServe parse_serve_arguments(const std::vector<std::string>& args,
                                  const std::function<const char*(const char*)>& environment) {
  ParsedServe out;
  ServeOptions& o = out.options;
  if (const char* dir = environment("KORVA_DIR"); dir && *dir) o.folder = dir;
  if (const char* port = environment("KORVA_PORT"); port && *port) {
    const auto n = port_number(port);
    if (!n) {
      out.error = std::string("KORVA_PORT takes a port number from 0 to 65535, not ") + port;
      return out;
    }
    o.port = *n;
  }
  if (const char* tiles = environment("KORVA_TILES"); tiles && *tiles) {
    o.tiles = tiles;
    if (!tile_origin(o.tiles)) {
      out.error = std::string("KORVA_TILES is not an http or https URL template: ") + tiles;
      return out;
    }
  }
  if (const char* a = environment("KORVA_TILES_ATTRIBUTION"); a) o.tiles_attribution = a;
  bool folder_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--listen") {
      if (i + 1 >= args.size()) {
        out.error = "--listen needs ADDRESS:PORT";
        return out;
      }
      const auto listen = parse_listen_address(args[++i]);
      if (!listen) {
        out.error = "--listen takes ADDRESS:PORT (for example 0.0.0.0:8470), not " + args[i];
        return out;
      }
      o.address = listen->address;
      o.port = listen->port;
      o.free_port_when_taken = false;
    } else if (!a.empty() && a[0] != '-' && !folder_given) {
      o.folder = a;
      folder_given = true;
    } else {
      out.error = "unknown option " + a;
      return out;
    }
  }
  return out;
}

}  // namespace korva::serve
