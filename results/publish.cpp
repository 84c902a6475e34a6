#include "results/publish.h"

#include "common/atomic_file.h"
#include "maps/map_files.h"
#include "platform/printer.h"
#include "results/results_json.h"

namespace korva {

namespace {

void replace_checked(const Settings& settings, const std::string& name, std::string_view contents,
                     const char* what) {
  try {
    replace_file(settings.file(name), contents);
  } catch (const ReplaceError& e) {
    throw OutputError(std::string("THE ") + what + " " + name + " CANNOT BE WRITTEN\n" + e.what());
  }
}

}  // namespace

void publish_results(Session& s) {
  replace_checked(s.settings, "RESULTS.JSON", results::results_to_json(s.results).dump(1) + "\n",
                  "RESULTS FILE");
  if (s.settings.map_files) maps::write_map_files(s.settings, s.results);
}

}  // namespace korva
