// A batch line: any bytes give one result line that is a JSON object with
// an id and either results or an error (a key or null, and a message);
// never an exception, a crash or a "KORVA STOPPED".
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runs/batch/batch_run.h"
#include "runs/batch/keyed_case.h"
#include "model/files/data_set.h"

namespace {

struct Batch {
  Batch() {
    options.settings.work_dir = std::filesystem::path(KORVA_SOURCE_DIR) / "data";
    options.settings.fixed_clock = "06-15-1992 14:30:00";
    data = korva::load_data_set(options.settings.work_dir);
    env.settings = options.settings;
    env.settings.plot_images = false;
    env.settings.map_files = false;
    env.settings.results_file = false;
    env.settings.flush_report_lines = false;
    env.data_set = data.get();
  }
  korva::BatchOptions options;
  std::shared_ptr<const korva::DataSet> data;
  korva::CaseEnvironment env;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Batch batch;
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\n'));
  const std::string out = korva::run_batch_line(line, 1, batch.env, batch.options, korva::run_keyed_case);
  if (out.find('\n') != std::string::npos) std::abort();
  const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  if (!j.is_object() || !j.contains("id")) std::abort();
  if (j.contains("results")) return 0;
  const auto error = j.find("error");
  if (error == j.end() || !error->is_object()) std::abort();
  const auto key = error->find("key");
  const auto message = error->find("message");
  if (key == error->end() || !(key->is_null() || key->is_string())) std::abort();
  if (message == error->end() || !message->is_string()) std::abort();
  // An internal failure has no key; a refused key may itself read "KORVA
  // STOPPED..." and is named at the start of its message.
  if (key->is_null() && message->get<std::string>().rfind("KORVA STOPPED", 0) == 0) std::abort();
  return 0;
}
