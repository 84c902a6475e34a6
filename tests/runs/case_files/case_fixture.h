// A working folder with the shipped data files for case-file runs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "runs/case_files/case_runner.h"
#include "support/test_support.h"

namespace korva::testing {

inline std::filesystem::path source_path(const std::string& relative) {
  return std::filesystem::path(KORVA_SOURCE_DIR) / relative;
}

// The shipped SD.DAT, CH.DAT, EVAP.DAT and DEVICE.DAT copied into the folder.
inline void copy_data_files(const ScratchDir& dir) {
  for (const char* name : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"}) dir.copy_shipped(name);
}

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline CaseSettings case_settings(const ScratchDir& dir) {
  CaseSettings cs;
  cs.settings = dir.settings();
  return cs;
}

// The road "typical_liquid_spill" as a parsed case file.
inline nlohmann::json typical_case() {
  return parse_case_text(read_file(source_path("tests/runs/case_files/roads/typical_liquid_spill.json")));
}

}  // namespace korva::testing
