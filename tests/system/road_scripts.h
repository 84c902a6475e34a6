// Scripted answers of whole dialogues, shared by the road tests and the
// random-answer tests (which mutate them to get deep into a dialogue).
#pragma once

#include <string>
#include <vector>

namespace korva::system_test {

struct Script {
  std::string name;     // also the stem of the golden files
  std::string program;  // executable in the build folder
  std::string clock;    // fixed clock of the run
  std::string device;   // DEVICE.DAT contents for the run; empty keeps the shipped one
  std::vector<std::string> answers;
};

// Cases through korva, one per road.
const std::vector<Script>& road_scripts();

// Complete changes made with the station and chemical editors.
const std::vector<Script>& editor_scripts();

}  // namespace korva::system_test
