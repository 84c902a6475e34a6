// korva --follow as a process: a feed written by another process while it
// follows, a partial line, bad lines, a rotated file, stale weather, SIGTERM
// and kills at random moments, with every file whole afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include "support/test_support.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kKorva = fs::path(KORVA_BINARY_DIR) / "korva";
const fs::path kSimulator = fs::path(KORVA_BINARY_DIR) / "tools" / "feed_simulator";
const fs::path kCase = fs::path(KORVA_SOURCE_DIR) / "data/examples/continuous_liquid_spill.json";

// A program started with the folder's settings; standard input from
// `stdin_file` (empty: /dev/null), output to files in the folder.
pid_t start(const ScratchDir& dir, const fs::path& exe, const std::vector<std::string>& args,
            const std::vector<std::string>& env_extra = {}, const std::string& stdin_file = "") {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int in = open(stdin_file.empty() ? "/dev/null" : stdin_file.c_str(), O_RDONLY);
  const int out = open(dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int err = open(dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  std::vector<std::string> env = {"KORVA_DIR=" + dir.path().string(), "KORVA_PAUSE_MS=0", "KORVA_CONSOLE=plain",
                                  "KORVA_CLOCK=06-15-1992 14:30:00", "PATH=/usr/bin:/bin"};
  env.insert(env.end(), env_extra.begin(), env_extra.end());
  std::vector<std::string> all = {exe.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  execve(exe.c_str(), argv.data(), envp.data());
  _exit(127);
}

// Waits for the process at most `limit`; its exit status, or -1 (then it is killed).
int wait_for(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
}

bool eventually(const std::function<bool()>& what, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (what()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return what();
}

nlohmann::json results(const fs::path& out) {
  std::error_code ec;
  if (!fs::exists(out / "RESULTS.JSON", ec)) return nullptr;
  return nlohmann::json::parse(read_file(out / "RESULTS.JSON"), nullptr, false);
}

std::size_t computations(const fs::path& out) {
  const nlohmann::json j = results(out);
  return j.is_object() ? j["computations"].size() : 0;
}

void append(const fs::path& p, const std::string& text) {
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

std::string observation(int minute, double temperature = 20) {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "{\"time\":\"1992-06-15T13:%02d:00Z\",\"wind_speed_m_s\":3,\"wind_from_deg\":%d,\"temperature_c\":%g}",
                minute, 250 + minute, temperature);
  return buf;
}

// Every file the follower published reads whole.
void expect_whole(const fs::path& out) {
  for (const auto& e : fs::directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    const std::string text = read_file(e.path());
    // A kill between writing a work file and renaming it leaves the work
    // file; the file it was to replace is whole.
    if (name.find(".copy-") != std::string::npos) continue;
    if (name == "RESULTS.JSON" || name == "HAZARD.GEOJSON") {
      EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << name;
    } else if (name == "HAZARD.KML") {
      EXPECT_NE(text.rfind("</kml>"), std::string::npos) << name;
    } else if (name == "PLOT.SVG") {
      EXPECT_NE(text.rfind("</svg>"), std::string::npos) << name;
    } else if (name == "KRV.DAT" || name == "CONCXY.DAT") {
      ASSERT_GE(text.size(), 2u) << name;
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    }
  }
}

// The complaints of the shipped RESULTS.JSON schema; empty when valid.
std::string schema_problems(const nlohmann::json& doc) {
  const nlohmann::json schema_doc =
      nlohmann::json::parse(read_file(fs::path(KORVA_SOURCE_DIR) / "output" / "results_json" / "results.schema.json"));
  valijson::Schema schema;
  valijson::SchemaParser parser;
  valijson::adapters::NlohmannJsonAdapter schema_adapter(schema_doc);
  parser.populateSchema(schema_adapter, schema);
  valijson::Validator validator;
  valijson::ValidationResults results;
  valijson::adapters::NlohmannJsonAdapter adapter(doc);
  if (validator.validate(schema, adapter, &results)) return {};
  std::string out;
  valijson::ValidationResults::Error error;
  while (results.popError(error)) {
    for (const std::string& c : error.context) out += c;
    out += ": " + error.description + "\n";
  }
  return out;
}

class FollowProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"}) dir.copy_shipped(name);
    out = dir.file("out");
    feed = dir.file("feed.jsonl");
  }
  ScratchDir dir;
  fs::path out, feed;
};

TEST_F(FollowProcess, FollowsAFileAsItIsWrittenAndEndsWholeOnSigterm) {
  dir.write("feed.jsonl", "");
  const pid_t korva = start(dir, kKorva, {"--case", kCase.string(), "--follow", feed.string(), "--out", out.string()});
  ASSERT_TRUE(eventually([&] { return computations(out) == 1; })) << read_file(dir.file("stderr.txt"));

  // Another process appends three observations, a line every 200 ms.
  const pid_t sim = start(dir, kSimulator,
                          {"--append", feed.string(), "--start", "1992-06-15T13:31:00Z", "--count", "3", "--step-min",
                           "1", "--delay-ms", "200"});
  EXPECT_EQ(wait_for(sim, 10s), 0);
  ASSERT_TRUE(eventually([&] { return computations(out) == 4; }, 5s));

  // A line is picked up within a second of its newline.
  const auto t0 = std::chrono::steady_clock::now();
  append(feed, observation(45) + "\n");
  ASSERT_TRUE(eventually([&] { return computations(out) == 5; }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);

  // A partial line waits for its newline.
  const std::string partial = observation(46);
  append(feed, partial.substr(0, 30));
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(computations(out), 5u);
  append(feed, partial.substr(30) + "\n");
  ASSERT_TRUE(eventually([&] { return computations(out) == 6; }, 5s));

  // Bad lines among good ones: skipped, one message each, nothing changed.
  const std::string before = read_file(out / "KRV.DAT");
  append(feed, "not an observation\n" + observation(47, 55) + "\n" + observation(46) + "\n");
  ASSERT_TRUE(
      eventually([&] { return read_file(dir.file("stderr.txt")).find("line 8: time:") != std::string::npos; }, 5s));
  EXPECT_EQ(read_file(out / "KRV.DAT"), before);
  EXPECT_EQ(computations(out), 6u);
  append(feed, observation(48) + "\n");
  ASSERT_TRUE(eventually([&] { return computations(out) == 7; }, 5s));

  // Rotation: the file is moved away and a new one takes its name.
  fs::rename(feed, dir.file("feed.jsonl.1"));
  append(feed, observation(50) + "\n");
  ASSERT_TRUE(eventually([&] { return computations(out) == 8; }, 5s));

  kill(korva, SIGTERM);
  EXPECT_EQ(wait_for(korva, 10s), 0);
  const std::string err = read_file(dir.file("stderr.txt"));
  EXPECT_NE(err.find("line 6: line: not valid JSON; the line is skipped"), std::string::npos) << err;
  EXPECT_NE(err.find("line 7: temperature_c:"), std::string::npos) << err;
  EXPECT_NE(err.find("line 8: time: 1992-06-15T13:46:00Z is not after the observation before"), std::string::npos)
      << err;
  EXPECT_NE(err.find("following the new file"), std::string::npos) << err;
  expect_whole(out);
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_EQ(e.path().filename().string().find(".copy-"), std::string::npos) << "a work file left behind";
  const nlohmann::json r = results(out);
  EXPECT_EQ(r["computations"].back()["observation_time"], "1992-06-15T13:50:00Z");
  EXPECT_EQ(r["computations"].back()["wind_from_deg"], 300);
  EXPECT_EQ(r["weather_stale"], false);
  EXPECT_EQ(schema_problems(r), "");
  // One summary line per computation, the last with the last observation.
  std::vector<std::string> lines;
  std::istringstream s(read_file(dir.file("stdout.txt")));
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 8u);
  const nlohmann::json last = nlohmann::json::parse(lines.back());
  EXPECT_EQ(last["time"], "1992-06-15T13:50:00Z");
  EXPECT_EQ(last["wind_from_deg"], 300);
  EXPECT_GT(last["levels"][0]["max_distance_m"].get<double>(), 0);
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_EQ(e.path().filename().string().rfind(".korva-follow-", 0), std::string::npos);
}

TEST_F(FollowProcess, StaleWeatherIsToldUntilTheNextObservation) {
  dir.write("feed.jsonl", observation(35) + "\n");
  const pid_t korva = start(dir, kKorva, {"--case", kCase.string(), "--follow", feed.string(), "--out", out.string()},
                            {"KORVA_WEATHER_STALE_MIN=0.01"});
  ASSERT_TRUE(eventually([&] {
    const nlohmann::json r = results(out);
    return r.is_object() && r["computations"].size() == 2 && r["weather_stale"] == true;
  }));
  const nlohmann::json map = nlohmann::json::parse(read_file(out / "HAZARD.GEOJSON"));
  ASSERT_FALSE(map["features"].empty());
  for (const nlohmann::json& f : map["features"]) EXPECT_EQ(f["properties"]["weather_stale"], true);
  EXPECT_GE(results(out)["weather_age_min"].get<double>(), 0.0);
  EXPECT_NE(read_file(dir.file("stderr.txt")).find("weather stale: no observation for 0.01 minutes"),
            std::string::npos);
  append(feed, observation(40) + "\n");
  ASSERT_TRUE(eventually([&] { return computations(out) == 3; }));
  // Fresh right after it arrived (the limit is 0.6 s: read at once).
  const nlohmann::json map2 = nlohmann::json::parse(read_file(out / "HAZARD.GEOJSON"));
  EXPECT_EQ(map2["features"][0]["properties"]["observation_time"].is_string() ||
                map2["features"][0]["properties"]["observation_time"].is_null(),
            true);
  kill(korva, SIGINT);
  EXPECT_EQ(wait_for(korva, 10s), 0);
  expect_whole(out);
}

TEST_F(FollowProcess, OnceReadsStandardInputToItsEnd) {
  // A killed follower's work folder goes; a running one's stays.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const fs::path dead = out / (".korva-follow-" + std::to_string(ended) + "-0123abcd");
  const fs::path live = out / (".korva-follow-" + std::to_string(getpid()) + "-0123abcd");
  fs::create_directories(dead);
  fs::create_directories(live);
  dir.write("feed.csv",
            "time,wind_from_deg,temperature_c\n1992-06-15T13:35:00Z,280,21\n"
            "1992-06-15T13:40:00Z,290,99\n1992-06-15T13:45:00Z,300,22");  // no newline at the end
  const pid_t korva = start(dir, kKorva, {"--case", kCase.string(), "--follow", "-", "--once", "--out", out.string()},
                            {}, dir.file("feed.csv").string());
  EXPECT_EQ(wait_for(korva, 20s), 0) << read_file(dir.file("stderr.txt"));
  const nlohmann::json r = results(out);
  ASSERT_EQ(r["computations"].size(), 3u);
  EXPECT_EQ(r["computations"][2]["wind_from_deg"], 300);
  EXPECT_EQ(r["computations"][2]["kept_fields"],
            nlohmann::json({"wind_speed_m_s", "wind_sd_deg", "cloud_cover_eighths", "cloud_type", "inversion_base_m"}));
  EXPECT_NE(read_file(dir.file("stderr.txt")).find("-: line 3: temperature_c:"), std::string::npos);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
}

TEST_F(FollowProcess, RefusesACaseWithoutAHazardComputation) {
  const fs::path point = fs::path(KORVA_SOURCE_DIR) / "data/examples/concentration_at_point.json";
  dir.write("feed.jsonl", observation(35) + "\n");
  const pid_t korva =
      start(dir, kKorva, {"--case", point.string(), "--follow", feed.string(), "--once", "--out", out.string()});
  EXPECT_EQ(wait_for(korva, 20s), 2);
  EXPECT_NE(read_file(dir.file("stderr.txt")).find("without a hazard computation"), std::string::npos);

  // A feed that cannot be read stops the case before it writes anything.
  const fs::path out2 = dir.file("out2");
  const pid_t missing =
      start(dir, kKorva,
            {"--case", kCase.string(), "--follow", dir.file("none.jsonl").string(), "--once", "--out", out2.string()});
  EXPECT_EQ(wait_for(missing, 20s), 2);
  EXPECT_NE(read_file(dir.file("stderr.txt")).find("none.jsonl: the feed cannot be read"), std::string::npos);
  EXPECT_TRUE(!fs::exists(out2) || fs::is_empty(out2));
}

TEST_F(FollowProcess, AKillAtAnyMomentLeavesEveryFileWhole) {
  std::mt19937 random(20270103);
  for (int round = 0; round < 6; ++round) {
    const fs::path out_r = dir.file("out" + std::to_string(round));
    const fs::path feed_r = dir.file("feed" + std::to_string(round) + ".jsonl");
    // A feed that keeps the follower busy: a line every 2 ms.
    const pid_t sim = start(dir, kSimulator,
                            {"--append", feed_r.string(), "--start", "1992-06-15T13:31:00Z", "--count", "400",
                             "--step-min", "0.05", "--delay-ms", "2"});
    ASSERT_TRUE(eventually([&] { return fs::exists(feed_r); }));
    const pid_t korva =
        start(dir, kKorva, {"--case", kCase.string(), "--follow", feed_r.string(), "--out", out_r.string()});
    ASSERT_TRUE(eventually([&] { return computations(out_r) >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(random)));
    kill(korva, SIGKILL);
    wait_for(korva, 5s);
    wait_for(sim, 10s);
    expect_whole(out_r);
  }
}

}  // namespace
}  // namespace korva::testing
