#include "output/publish/publish.h"

#include "model/files/atomic_file.h"
#include "output/maps/map_files.h"
#include "output/results_json/results_json.h"

namespace korva {

void publish_results(Session& s) {
  if (!s.settings.results_file || s.settings.results_at_end) return;
  std::string text = results::results_to_json(s.results).dump(1) + "\n";
  if (text == s.results_written) return;
  write_output_file(s.settings.file("RESULTS.JSON"), text, "THE RESULTS FILE", s.settings.files());
  if (s.settings.map_files) maps::write_map_files(s.settings, s.results);
  s.results_written = std::move(text);
}

}  // namespace korva
