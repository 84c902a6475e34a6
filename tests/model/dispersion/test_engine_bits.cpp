// Guard of the engine's arithmetic: a few thousand concentrations (plume,
// puff series, image sums, crosswind sweeps; releases going on, finished and
// instantaneous; under and without an inversion; both stability methods) and
// the outputs of the hazard search, the corridor marches and the maximum
// search, compared bit for bit with the values in engine_bits.txt.  A change
// made for speed must keep every one of them; a change of the physics
// rewrites the file on purpose:
//
//   KORVA_UPDATE_ENGINE_BITS=1 build-test/tests/test_dispersion --gtest_filter='EngineBits*'
//
// and the diff of the file shows what moved.  The values are kept as hex
// floats, so they read back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/case/case_record.h"
#include "model/dispersion/concentration_at.h"
#include "model/dispersion/corridor.h"
#include "model/dispersion/hazard_search.h"
#include "model/dispersion/maximum_search.h"
#include "model/dispersion/record_input.h"
#include "model/dispersion/sigma_setup.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

fs::path values_file() { return fs::path(KORVA_SOURCE_DIR) / "tests" / "model" / "dispersion" / "engine_bits.txt"; }

// Named groups of values, in the order they were computed.
struct Group {
  std::string name;
  std::vector<float> values;
};

class Values {
 public:
  void start(std::string name) { groups_.push_back({std::move(name), {}}); }
  void add(float v) { groups_.back().values.push_back(v); }
  const std::vector<Group>& groups() const { return groups_; }

  std::string text() const {
    std::string out;
    for (const Group& g : groups_) {
      out += g.name + ":";
      char buf[40];
      for (const float v : g.values) {
        std::snprintf(buf, sizeof buf, " %a", static_cast<double>(v));
        out += buf;
      }
      out += "\n";
    }
    return out;
  }

  static std::vector<Group> parse(const std::string& text) {
    std::vector<Group> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      const auto colon = line.find(':');
      if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
      Group g{line.substr(0, colon), {}};
      std::istringstream items(line.substr(colon + 1));
      std::string item;
      while (items >> item) g.values.push_back(static_cast<float>(std::strtod(item.c_str(), nullptr)));
      out.push_back(std::move(g));
    }
    return out;
  }

 private:
  std::vector<Group> groups_;
};

std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
// Loop counters and codes, written as the float they stand for.
std::string num(int v) { return num(static_cast<float>(v)); }

// A release still going on at steady state, no inversion, with the
// stability parameter, wind (m/s), release height and height of interest (m).
CaseRecord release(float stability, float wind, float release_height, float seen_at) {
  CaseRecord r;
  r.pi = 3.141593f;
  r.station_units = 1;
  r.horizontal_stability = stability;
  r.vertical_stability = stability;
  r.averaging_time = 10;
  r.spill_roughness = 10;
  r.wind_roughness = 3;
  r.sd_available = 1;
  r.wind_speed = wind;
  r.wind_speed_10m = wind;
  r.emission_rate = 60000;
  r.release_duration = kStillLeaking;
  r.elapsed_time = kSteadyState;
  r.release_height = release_height;
  r.height_of_interest = seen_at;
  r.inversion_height = kNoInversion;
  r.source_diameter = 2;
  return r;
}

// The second stability method: a measured wind-direction spread picks the
// horizontal class, the averaging time is short and the roughness of the
// wind measurement differs from the spill's.
CaseRecord measured_spread(CaseRecord r, float horizontal) {
  r.sd_available = 2;
  r.horizontal_stability = horizontal;
  r.sigma_theta = 9;
  r.sd_averaging_time = 15;
  r.wind_roughness = 30;
  r.averaging_time = 1;
  return r;
}

const std::vector<float> kDistances{0.01f, 0.03f, 0.1f, 0.25f, 0.5f, 1.0f, 2.2f, 5.0f, 9.0f, 20.0f, 45.0f, 99.0f};

void axis_and_off_axis(Values& v, CaseRecord r, int option, const std::vector<float>& xs,
                       const std::vector<float>& ys) {
  CaseEvaluator e(first_stage_input(r));
  for (const float x : xs)
    for (const float y : ys) v.add(e.at(option, x, y, false));
}

void plume_values(Values& v) {
  const float stabilities[] = {1, 2.5f, 3.5f, 4.7f, 6};
  const float heights[][2] = {{0, 0}, {2, 2}, {20, 0}, {10, 30}};
  for (const float p : stabilities) {
    for (const auto& hz : heights) {
      for (int method = 1; method <= 2; ++method) {
        CaseRecord r = release(p, 3, hz[0], hz[1]);
        if (method == 2) r = measured_spread(r, std::max(1.0f, p - 1));
        for (const int option : {1, 3}) {
          v.start("plume p=" + num(p) + " H=" + num(hz[0]) + " z=" + num(hz[1]) + " method=" + num(method) +
                  " option=" + num(option));
          axis_and_off_axis(v, r, option, kDistances, {0, 50, 300});
        }
      }
    }
  }
  // A point source, a calm-ish and a strong wind, and a plume front that has
  // not yet passed the far receptors (30 minutes after the start).
  for (const float diameter : {0.0f, 40.0f}) {
    CaseRecord r = release(4, 1.2f, 0, 1.5f);
    r.source_diameter = diameter;
    v.start("plume diameter=" + num(diameter));
    axis_and_off_axis(v, r, 1, kDistances, {0, 25});
  }
  CaseRecord strong = release(3, 18, 5, 2);
  v.start("plume wind 18");
  axis_and_off_axis(v, strong, 1, kDistances, {0, 100});
  CaseRecord arriving = release(3, 2, 0, 2);
  arriving.elapsed_time = 30;
  v.start("plume arrival");
  axis_and_off_axis(v, arriving, 2, kDistances, {0, 60});
  // A stable class with long averaging (sigma-y from the neutral class).
  CaseRecord meander = release(6, 1.5f, 0, 0);
  meander.averaging_time = 60;
  v.start("plume meander");
  axis_and_off_axis(v, meander, 1, kDistances, {0, 40});
}

void puff_values(Values& v) {
  // Releases that have ended: the receptor behind, inside and ahead of the cloud.
  for (const float duration : {30.0f, 60.0f}) {
    for (const float after : {2.0f, 20.0f, 90.0f}) {
      for (const int option : {1, 2, 3}) {
        CaseRecord r = release(4, 2.5f, 1, 2);
        r.release_duration = duration;
        r.elapsed_time = duration + after;
        v.start("finished T=" + num(duration) + " after=" + num(after) + " option=" + num(option));
        axis_and_off_axis(v, r, option, {0.2f, 0.9f, 2.5f, 4.0f, 6.0f, 9.0f, 14.0f, 20.0f, 30.0f, 45.0f}, {0, 120});
      }
    }
  }
  // An elevated release seen at the ground near the source, where the
  // cloud's terms are tiny, and a receptor far above the cloud.
  for (const float seen_at : {2.0f, 400.0f}) {
    CaseRecord r = release(4.5f, 3, 30, seen_at);
    r.release_duration = 40;
    r.elapsed_time = 41;
    v.start("finished elevated z=" + num(seen_at));
    axis_and_off_axis(v, r, 1, {0.02f, 0.05f, 0.08f, 0.12f, 0.2f, 0.35f, 0.6f, 1.2f, 3.0f}, {0, 20, 70});
  }
  // Measured spread and a fast wind (more puffs a minute for option 1).
  {
    CaseRecord r = measured_spread(release(2, 7, 0, 0), 3);
    r.release_duration = 20;
    r.elapsed_time = 35;
    v.start("finished measured spread wind 7");
    axis_and_off_axis(v, r, 1, {0.1f, 0.5f, 1.0f, 3.0f, 5.0f, 8.0f, 12.0f}, {0, 30, 200});
  }
  // Instantaneous releases, around the puff centre.
  for (const float t : {5.0f, 20.0f, 60.0f}) {
    for (const int option : {1, 2}) {
      CaseRecord r = release(3.5f, 3, 0, 1);
      r.release_duration = kInstantaneous;
      r.elapsed_time = t;
      r.emission_rate = 4.0e6f;
      const float centre = 3 * t * 0.06f;
      std::vector<float> xs;
      for (int k = -5; k <= 5; ++k) xs.push_back(centre * (1 + 0.04f * static_cast<float>(k)));
      v.start("instantaneous t=" + num(t) + " option=" + num(option));
      axis_and_off_axis(v, r, option, xs, {0, 40});
    }
  }
  // A release going on, not yet steady: the window of puffs since the start.
  {
    CaseRecord r = release(3, 2, 0, 2);
    r.inversion_height = 300;
    r.elapsed_time = 25;
    v.start("going on t=25 under 300 m");
    axis_and_off_axis(v, r, 1, {0.1f, 0.5f, 1.0f, 2.0f, 2.8f, 3.0f, 3.2f, 5.0f}, {0, 50});
  }
}

void image_sum_values(Values& v) {
  // Under lids of 50, 120 and 600 m the image sum, and far out its
  // well-mixed form; options 2 and 3 keep the plume while the lid is high.
  for (const float lid : {50.0f, 120.0f, 600.0f}) {
    for (const float h : {0.0f, 30.0f}) {
      for (const int option : {1, 2, 3}) {
        CaseRecord r = release(4, 3, h, 2);
        r.inversion_height = lid;
        v.start("inversion lid=" + num(lid) + " H=" + num(h) + " option=" + num(option));
        axis_and_off_axis(v, r, option, kDistances, {0, 80});
      }
    }
  }
  CaseRecord r = measured_spread(release(5, 2, 0, 1), 4);
  r.inversion_height = 80;
  r.release_duration = 45;
  r.elapsed_time = 70;
  v.start("inversion finished measured spread");
  axis_and_off_axis(v, r, 1, {0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 7.0f, 10.0f}, {0, 60});
}

// The hazard search's crosswind walk: the first point at a distance computes
// the sigmas, the rest reuse them.
void sweep(Values& v, CaseRecord r, const std::string& name) {
  CaseEvaluator e(first_stage_input(r));
  v.start(name);
  for (const float x : {0.3f, 2.0f, 15.0f})
    for (int i = 0; i < 60; ++i) v.add(e.at(1, x, 15.0f * static_cast<float>(i), i > 0));
}

void sweep_values(Values& v) {
  sweep(v, release(3.5f, 4, 2, 2), "sweep plume");
  CaseRecord finished = release(3.5f, 4, 2, 2);
  finished.release_duration = 60;
  finished.elapsed_time = 75;
  sweep(v, finished, "sweep finished");
  CaseRecord lid = release(4, 3, 0, 2);
  lid.inversion_height = 60;
  sweep(v, lid, "sweep inversion");
  CaseRecord puff = release(2, 3, 0, 2);
  puff.release_duration = kInstantaneous;
  puff.elapsed_time = 12;
  sweep(v, puff, "sweep instantaneous");
}

void add_result(Values& v, const ContourSearchResult& res) {
  v.add(static_cast<float>(res.outcome));
  v.add(res.max_distance);
  v.add(res.beyond_x_km);
  v.add(res.peak_mg_m3);
  v.add(res.peak_x_km);
  v.add(res.stop_x_km);
  v.add(res.plot_scale);
  v.add(res.fine_restart ? 1.0f : 0.0f);
  for (const ContourPoint& p : res.points) {
    v.add(p.x_km);
    v.add(p.y_m);
  }
}

// A whole option-1 computation as the stage runs it: the set-up, the scan,
// every contour on one field, the axis peaks of the first contour's points
// and the corridor march.
void option1(Values& v, CaseRecord r, const std::string& name) {
  SigmaSetup setup;
  const EngineInput input = stage_input(r, setup);
  v.start(name + " scan");
  const float scan_km = preliminary_scan_km(input, r.contour_mg_m3[1]);
  float plot_scale = plot_scale_from_scan(scan_km, r.station_units);
  v.add(scan_km);
  v.add(plot_scale);
  CaseField field(input);
  const int n = static_cast<int>(r.contour_count);
  for (int i = 1; i <= n; ++i) {
    const ContourSearchInput in = contour_search_input(r, i, plot_scale);
    const ContourSearchResult res = search_contour(field, in);
    plot_scale = res.plot_scale;
    v.start(name + " contour " + num(i));
    add_result(v, res);
    if (res.outcome == ContourOutcome::NotReached) break;
    if (i == 1) {
      v.start(name + " peaks");
      CaseField peaks(stage_input(r, setup));
      for (const ContourPoint& p : res.points) v.add(peaks.at(p.x_km, 0, false));
      if (r.release_duration != kStillLeaking) {
        const CorridorMarch m = r.release_duration <= kInstantaneous
                                    ? instantaneous_march(stage_input(r, setup), r.lowest_contour_mg_m3)
                                    : finite_march(stage_input(r, setup), r.lowest_contour_mg_m3, plot_scale);
        v.start(name + " corridor");
        v.add(m.distance_km);
        v.add(m.time_min);
      }
    }
  }
}

CaseRecord with_contours(CaseRecord r, float a, float b, float c) {
  r.contour_count = 3;
  r.contour_mg_m3[1] = a;
  r.contour_mg_m3[2] = b;
  r.contour_mg_m3[3] = c;
  r.lowest_contour_mg_m3 = a;
  return r;
}

void search_values(Values& v) {
  option1(v, with_contours(release(3.5f, 2, 0, 2), 10, 40, 100), "option1 continuous");
  option1(v, with_contours(measured_spread(release(2, 4, 3, 1.5f), 2), 5, 50, 500), "option1 measured spread");
  CaseRecord english = with_contours(release(5, 1.5f, 0, 2), 20, 60, 200);
  english.station_units = 2;
  option1(v, english, "option1 english");
  CaseRecord finished = with_contours(release(3.5f, 2, 0, 2), 10, 30, 90);
  finished.release_duration = 30;
  finished.elapsed_time = 50;
  finished.emission_rate = 6e5f;
  option1(v, finished, "option1 finished");
  CaseRecord far = with_contours(release(6, 2, 0, 2), 1, 10, 100);
  far.emission_rate = 6e6f;
  far.release_duration = 30;
  far.elapsed_time = 40;
  option1(v, far, "option1 finished to the limit");
  CaseRecord lid = with_contours(release(4, 3, 0, 2), 10, 40, 100);
  lid.inversion_height = 100;
  option1(v, lid, "option1 inversion");
  CaseRecord puff = with_contours(release(3, 3, 0, 1), 5, 20, 80);
  puff.release_duration = kInstantaneous;
  puff.elapsed_time = 10;
  puff.emission_rate = 4.0e6f;
  option1(v, puff, "option1 instantaneous");
  CaseRecord beyond = with_contours(release(6, 2, 0, 2), 1, 5, 50);
  beyond.emission_rate = 6e6f;
  option1(v, beyond, "option1 beyond 100 km");
  // An elevated release seen at the ground: near the source the cloud
  // barely reaches down, and its puffs are many orders below the smallest
  // result kept.
  CaseRecord raised = with_contours(release(4, 3, 30, 2), 0.01f, 0.1f, 1);
  raised.release_duration = 40;
  raised.elapsed_time = 55;
  option1(v, raised, "option1 finished elevated");
  CaseRecord high = with_contours(release(3.5f, 5, 0, 2), 1e6f, 2e6f, 3e6f);
  option1(v, high, "option1 too high");
  CaseRecord near = with_contours(release(1, 1, 0, 0), 2000, 5000, 9000);
  near.source_diameter = 0;
  option1(v, near, "option1 fine restart");
}

void maximum(Values& v, CaseRecord r, const std::string& name) {
  const MaximumSearchInput in = maximum_search_input(r);
  CaseEvaluator e(first_stage_input(r));
  const MaximumSearchResult found =
      search_maximum(in, [&](float x_km) { return 1000.0f * e.at(3, x_km, 0.0f, false); });
  v.start(name);
  v.add(static_cast<float>(found.outcome));
  v.add(found.c_max_mg_m3);
  v.add(found.x_max_km);
  v.add(found.limit_km);
}

void maximum_values(Values& v) {
  maximum(v, release(3.5f, 3, 20, 0), "maximum steady");
  CaseRecord lid = release(3.5f, 3, 20, 0);
  lid.inversion_height = 40;
  maximum(v, lid, "maximum inversion");
  CaseRecord finished = release(3.5f, 3, 20, 0);
  finished.release_duration = 60;
  finished.elapsed_time = 90;
  maximum(v, finished, "maximum finished");
  maximum(v, measured_spread(release(5, 2, 40, 2), 4), "maximum measured spread");
  finished.height_of_interest = 3000;
  maximum(v, finished, "maximum finished out of reach");
}

Values compute_all() {
  Values v;
  plume_values(v);
  puff_values(v);
  image_sum_values(v);
  sweep_values(v);
  search_values(v);
  maximum_values(v);
  return v;
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EngineBits, EveryValueIsTheStoredOneBitForBit) {
  const Values now = compute_all();
  const char* update = std::getenv("KORVA_UPDATE_ENGINE_BITS");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(values_file(), std::ios::binary | std::ios::trunc);
    out << "# Engine values bit for bit (hex floats); see tests/dispersion/test_engine_bits.cpp\n" << now.text();
    ASSERT_TRUE(out.good());
    GTEST_SKIP() << "rewrote " << values_file().filename();
  }
  const std::vector<Group> stored = Values::parse(read_text(values_file()));
  ASSERT_EQ(stored.size(), now.groups().size()) << "the stored groups do not match the computed ones";
  int differing = 0;
  std::size_t total = 0;
  for (std::size_t g = 0; g < stored.size(); ++g) {
    const Group& want = stored[g];
    const Group& got = now.groups()[g];
    ASSERT_EQ(want.name, got.name);
    ASSERT_EQ(want.values.size(), got.values.size()) << want.name;
    total += want.values.size();
    for (std::size_t i = 0; i < want.values.size(); ++i) {
      // Compared as bit patterns, so a change of sign of 0 counts too.
      if (std::bit_cast<std::uint32_t>(want.values[i]) == std::bit_cast<std::uint32_t>(got.values[i])) continue;
      if (++differing <= 20)
        ADD_FAILURE() << want.name << " #" << i << ": stored " << want.values[i] << " (" << std::hexfloat
                      << want.values[i] << "), now " << std::defaultfloat << got.values[i] << " (" << std::hexfloat
                      << got.values[i] << ")";
    }
  }
  EXPECT_EQ(differing, 0) << "of " << total << " values";
  // A guard that compares next to nothing guards nothing.
  EXPECT_GT(total, 2000u);
}

}  // namespace
}  // namespace korva
