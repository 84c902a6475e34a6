// The map page in a real browser (headless chromium through the DevTools
// protocol): what it draws, where, how fast a new computation shows, that
// names from the data files stay text, and that it asks nothing of any
// server but its own.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "runs/serve/devtools.h"
#include "runs/serve/serve_fixture.h"

namespace korva::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

std::string case_with(const std::string& example, const json& more) {
  json c = json::parse(example_case(example));
  c.erase("comment");
  c.update(more);
  return c.dump(1);
}

// The typical case with three levels traced: 100, 25 and 5 mg/m3, wind
// from 270.
const json three_levels = {{"dispersion.plot_limit", "N"}, {"dispersion.contours", 3}, {"dispersion.units", 1},
                           {"dispersion.level_1", 100},    {"dispersion.level_2", 25}, {"dispersion.level_3", 5}};

struct Case {
  json hazard;
  json results;
};
Case made_case(const std::string& example, const json& more = json::object()) {
  ScratchDir d;
  run_case(d.path(), case_with(example, more));
  return {json::parse(d.read("HAZARD.GEOJSON")), json::parse(d.read("RESULTS.JSON"))};
}

long long epoch_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class BrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path chromium = find_chromium();
    if (chromium.empty()) return;
    browser_ = new Browser(chromium);
  }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
  }
  void SetUp() override {
    if (!browser_) GTEST_SKIP() << "chromium is not installed (or set KORVA_CHROMIUM)";
  }
  void write_case(const Case& c) {
    replace_file(served.dir().file("HAZARD.GEOJSON"), c.hazard.dump());
    replace_file(served.dir().file("RESULTS.JSON"), c.results.dump());
  }
  // Opens the page and waits for its first drawing of the case.
  void open_page() {
    browser().open(served.url("/"));
    ASSERT_TRUE(browser().wait_until("!!window.korvaMap && window.korvaMap.version > 0", 10s))
        << "the page never drew the case";
  }
  void expect_no_errors() {
    browser().pump();
    for (const std::string& e : browser().errors()) ADD_FAILURE() << e;
  }
  static Browser& browser() { return *browser_; }

  ServedFolder served;
  static Browser* browser_;
};

Browser* BrowserTest::browser_ = nullptr;

TEST_F(BrowserTest, DrawsTheTypicalCase) {
  const Case c = made_case("continuous_liquid_spill", three_levels);
  write_case(c);
  served.start();
  open_page();

  // One filled polygon per traced contour, in the map files' colour.
  std::multiset<std::string> expected;
  for (const json& f : c.hazard["features"])
    if (f["properties"]["kind"] == "contour") expected.insert(f["properties"]["fill"].get<std::string>());
  ASSERT_EQ(expected.size(), 3u);
  const json fills = browser().evaluate(
      "Array.from(document.querySelectorAll('path.korva-contour.korva-latest')).map(function (p) {"
      " return [p.getAttribute('fill'), Number(p.getAttribute('fill-opacity'))]; })");
  std::multiset<std::string> drawn;
  for (const json& f : fills) {
    drawn.insert(f[0].get<std::string>());
    EXPECT_GT(f[1].get<double>(), 0.1);
  }
  EXPECT_EQ(drawn, (std::multiset<std::string>{"#ff0000", "#ff8c00", "#ffff00"}));
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-corridor').length"), 1);
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-corridor')[0].getAttribute('fill')"), "none");

  // Wind from 270: every contour lies east of the source on the screen.
  const json places = browser().evaluate(
      "(function () { var s = document.querySelector('path.korva-source').getBoundingClientRect();"
      " return { source: [s.left + s.width / 2, s.top + s.height / 2],"
      " contours: Array.from(document.querySelectorAll('path.korva-contour')).map(function (p) {"
      " var r = p.getBoundingClientRect(); return [r.left, r.right, r.top, r.bottom]; }) }; })()");
  const double sx = places["source"][0], sy = places["source"][1];
  for (const json& r : places["contours"]) {
    EXPECT_GT(r[1].get<double>(), sx + 20);  // reaches well east of it
    EXPECT_GT(r[0].get<double>(), sx - 12);  // starts at the source, not west of it
    EXPECT_LT(r[2].get<double>(), sy);       // spans the axis north to south
    EXPECT_GT(r[3].get<double>(), sy);
  }
  // Centred on the station: the source is inside the map.
  const json map_box = browser().evaluate(
      "(function () { var r = document.getElementById('map').getBoundingClientRect();"
      " return [r.left, r.right, r.top, r.bottom]; })()");
  EXPECT_GT(sx, map_box[0].get<double>());
  EXPECT_LT(sx, map_box[1].get<double>());

  // Legend, results, orientation.
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('#legend-levels li').length"), 3);
  EXPECT_EQ(browser().evaluate("document.querySelector('#legend-levels li').textContent.indexOf('100 mg/m3') === 0"),
            true);
  EXPECT_EQ(browser().evaluate("document.getElementById('results-body').textContent.indexOf('Corridor length') >= 0"),
            true);
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-ring').length >= 2"), true);
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-graticule').length >= 2"), true);
  EXPECT_EQ(browser().evaluate(
                "!!document.querySelector('.leaflet-control-scale') && !!document.querySelector('.north-arrow')"),
            true);

  // Every request went to the server (KORVA_TILES is not set here).
  browser().pump();
  ASSERT_FALSE(browser().requests().empty());
  for (const std::string& url : browser().requests())
    EXPECT_TRUE(url.rfind(served.url("/"), 0) == 0 || url.rfind("data:", 0) == 0) << url;
  expect_no_errors();

  // The picture of the typical case, kept beside the test (and the
  // README's when asked).
  const std::string png = browser().screenshot_png();
  ASSERT_EQ(png.substr(1, 3), "PNG");
  fs::create_directories("serve-artefacts");
  replace_file("serve-artefacts/typical-case.png", png);
  if (const char* update = std::getenv("KORVA_UPDATE_DOCS_PICTURE"); update && std::string(update) == "1")
    replace_file(fs::path(KORVA_SOURCE_DIR) / "docs" / "images" / "map-page.png", png);

  // The print view: map, legend and results on one page, no buttons.
  browser().call("Emulation.setEmulatedMedia", {{"media", "print"}});
  const json print = browser().evaluate(
      "(function () { var m = document.getElementById('map').getBoundingClientRect();"
      " var s = document.getElementById('side').getBoundingClientRect();"
      " return [m.width > 200, s.width > 100, s.left >= m.right - 1,"
      " getComputedStyle(document.getElementById('print')).display]; })()");
  browser().call("Emulation.setEmulatedMedia", {{"media", ""}});
  EXPECT_EQ(print, json::parse(R"([true, true, true, "none"])"));
}

TEST_F(BrowserTest, ANewComputationShowsWithinASecond) {
  // The weather change case: its first computation alone, then both.
  const Case both = made_case("gas_leak");
  Case first = both;
  json kept = json::array();
  for (const json& f : both.hazard["features"])
    if (f["properties"]["computation"] == 1) kept.push_back(f);
  first.hazard["features"] = kept;
  first.results["computations"] = json::array({both.results["computations"][0]});
  ASSERT_LT(kept.size(), both.hazard["features"].size());
  write_case(first);
  served.start();
  open_page();
  EXPECT_EQ(browser().evaluate("window.korvaMap.computations"), 1);
  // An English station: rings every mile, the scale in miles and feet.
  EXPECT_EQ(browser().evaluate("document.querySelector('.ring-label').textContent"), "1 mi");
  EXPECT_EQ(browser().evaluate("/(mi|ft)$/.test(document.querySelector('.leaflet-control-scale-line').textContent)"),
            true);
  browser().evaluate("window.notReloaded = true");

  const long long written = epoch_ms();
  write_case(both);
  ASSERT_TRUE(browser().wait_until("window.korvaMap.computations === 2", 5s));
  const long long redrawn = browser().evaluate("window.korvaMap.redrawnAt").get<long long>();
  EXPECT_LT(redrawn - written, 1000) << "redrawn " << redrawn - written << " ms after the replacement";
  EXPECT_EQ(browser().evaluate("window.notReloaded === true"), true);
  // The latest in full, the earlier fainter, a list to pick one.
  EXPECT_EQ(browser().evaluate("window.korvaMap.selected"), 2);
  EXPECT_GT(browser().evaluate("document.querySelectorAll('path.korva-earlier').length").get<int>(), 0);
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('#computation-list input').length"), 2);
  EXPECT_EQ(
      browser().evaluate(
          "document.querySelectorAll('path.korva-contour.korva-earlier')[0].getAttribute('stroke-opacity') < 0.5"),
      true);
  // Earlier ones hidden at a click, and one picked from the list.
  browser().evaluate("document.getElementById('show-earlier').click()");
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-earlier').length"), 0);
  browser().evaluate("document.querySelector('#computation-list input[value=\"1\"]').click()");
  EXPECT_EQ(browser().evaluate("window.korvaMap.selected"), 1);

  // A new case replaces what the page shows.
  write_case(made_case("continuous_liquid_spill", three_levels));
  ASSERT_TRUE(browser().wait_until("window.korvaMap.computations === 1 && window.korvaMap.selected === 1", 5s));
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-contour').length"), 3);
  EXPECT_EQ(browser().evaluate("document.getElementById('title').textContent"),
            "KORVA hazard map: VALLEY FERTILIZER PLANT");
  expect_no_errors();
}

TEST_F(BrowserTest, PointResultsHaveMarkersWithTheirFigures) {
  write_case(made_case("concentration_at_point"));
  served.start();
  open_page();
  // Option 2 at two elapsed times: a receptor each, the latest in full.
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-point').length"), 2);
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('path.korva-point.korva-latest').length"), 1);
  browser().evaluate(
      "document.querySelector('path.korva-point.korva-latest').dispatchEvent(new MouseEvent('click', {bubbles: true}))");
  ASSERT_TRUE(browser().wait_until("!!document.querySelector('.leaflet-popup-content')", 5s));
  const std::string popup = browser().evaluate("document.querySelector('.leaflet-popup-content').textContent");
  EXPECT_NE(popup.find("concentration_mg_m3"), std::string::npos) << popup;
  EXPECT_NE(popup.find("x_m1000"), std::string::npos) << popup;
  EXPECT_NE(browser()
                .evaluate("document.getElementById('results-body').textContent")
                .get<std::string>()
                .find("Concentration there"),
            std::string::npos);
  expect_no_errors();
}

TEST_F(BrowserTest, NamesFromTheDataFilesStayText) {
  const std::string hostile = "<img src=x onerror=alert(1)>";
  Case c = made_case("continuous_liquid_spill");
  for (json& f : c.hazard["features"]) {
    f["properties"]["station"] = hostile;
    f["properties"]["chemical"] = hostile + "<script>alert(2)</script>";
    f["properties"]["name"] = hostile;
  }
  c.results["station"]["name"] = hostile;
  c.results["chemical"]["name"] = hostile + "<script>alert(2)</script>";
  write_case(c);
  served.start();
  open_page();
  EXPECT_EQ(browser().evaluate("document.getElementById('title').textContent"), "KORVA hazard map: " + hostile);
  EXPECT_EQ(browser().evaluate("document.title"), "KORVA: " + hostile);
  EXPECT_EQ(browser().evaluate("document.getElementById('results-body').textContent.indexOf('" + hostile + "') >= 0"),
            true);
  // The source's popup shows it too, as characters.
  browser().evaluate(
      "document.querySelector('path.korva-source').dispatchEvent(new MouseEvent('click', {bubbles: true}))");
  ASSERT_TRUE(browser().wait_until("!!document.querySelector('.leaflet-popup-content')", 5s));
  EXPECT_EQ(browser().evaluate("document.querySelector('.leaflet-popup-content').textContent.indexOf('" + hostile +
                               "') >= 0"),
            true);
  EXPECT_EQ(browser().evaluate("document.querySelectorAll('img, script:not([src])').length"), 0);
  expect_no_errors();  // no dialog opened, no script ran
}

TEST_F(BrowserTest, TilesComeFromTheTileServerOnly) {
  // A tile server of its own on another port: a 1 x 1 PNG for every tile.
  static const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                      0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
                                      0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00,
                                      0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49,
                                      0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  httplib::Server tiles;
  tiles.set_keep_alive_timeout(1);
  std::atomic<int> served_tiles{0};
  tiles.Get(R"(/tiles/\d+/\d+/\d+\.png)", [&](const httplib::Request&, httplib::Response& res) {
    ++served_tiles;
    res.set_content(std::string(reinterpret_cast<const char*>(png), sizeof png), "image/png");
  });
  const int tile_port = tiles.bind_to_any_port("127.0.0.1");
  ASSERT_GT(tile_port, 0);
  std::thread tile_thread([&] { tiles.listen_after_bind(); });
  const std::string tile_origin = "http://127.0.0.1:" + std::to_string(tile_port);

  serve::ServeOptions options;
  options.tiles = tile_origin + "/tiles/{z}/{x}/{y}.png";
  options.tiles_attribution = "Tiles <b onmouseover=alert(3)>here</b>";
  ServedFolder tiled(options);
  const Case c = made_case("continuous_liquid_spill");
  replace_file(tiled.dir().file("HAZARD.GEOJSON"), c.hazard.dump());
  replace_file(tiled.dir().file("RESULTS.JSON"), c.results.dump());
  tiled.start();
  browser().open(tiled.url("/"));
  const bool drawn =
      browser().wait_until("!!window.korvaMap && document.querySelectorAll('img.leaflet-tile-loaded').length > 0", 10s);
  const json attribution = browser().evaluate("document.querySelector('.leaflet-control-attribution').textContent");
  const json bold = browser().evaluate("document.querySelectorAll('.leaflet-control-attribution b').length");
  browser().pump();
  tiles.stop();
  tile_thread.join();
  ASSERT_TRUE(drawn) << "no tile was drawn";
  EXPECT_GT(served_tiles, 0);
  for (const std::string& url : browser().requests())
    EXPECT_TRUE(url.rfind(tiled.url("/"), 0) == 0 || url.rfind(tile_origin + "/tiles/", 0) == 0 ||
                url.rfind("data:", 0) == 0)
        << url;
  EXPECT_EQ(attribution, "Tiles <b onmouseover=alert(3)>here</b>");
  EXPECT_EQ(bold, 0);
  expect_no_errors();
}

}  // namespace
}  // namespace korva::testing
