// A case file: any bytes either run as a case or end with one fault of the
// case file (status 2, or 4 for an output) whose message a terminal and a
// JSON line can carry; never an exception out of the reader, a crash or a
// "KORVA STOPPED".
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runs/case_files/case_answers.h"
#include "runs/case_files/case_runner.h"
#include "model/files/data_set.h"
#include "console/visible_text.h"

namespace {

const korva::DataSet& shipped_data() {
  static const auto data = korva::load_data_set(std::filesystem::path(KORVA_SOURCE_DIR) / "data");
  return *data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc;
  try {
    doc = korva::parse_case_text(text);
  } catch (const korva::CaseFileError& e) {
    if (korva::holds_control_characters(e.what())) std::abort();
    return 0;
  }
  korva::CaseSettings cs;
  cs.settings.work_dir = std::filesystem::path(KORVA_SOURCE_DIR) / "data";
  cs.settings.fixed_clock = "06-15-1992 14:30:00";
  cs.settings.plot_images = false;
  cs.settings.map_files = false;
  cs.settings.results_file = false;
  cs.settings.flush_report_lines = false;
  cs.data_set = &shipped_data();
  cs.keep_files = false;
  const korva::CaseFileOutcome o = korva::run_case(doc, cs);
  if (o.status == 0) {
    if (!o.error_message.empty() || o.results.is_null()) std::abort();
    return 0;
  }
  if (o.status != 2 && o.status != 4) std::abort();
  if (o.error_message.empty() || korva::holds_control_characters(o.error_message)) std::abort();
  return 0;
}
