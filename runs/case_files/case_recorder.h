// korva --record: the interactive dialogue, typed as usual, with every answer
// kept by its question's key, written at the end of the run as a case file
// that korva --case replays to the same KRV.DAT, CONCXY.DAT and PRINTER.TXT.
//
// What is kept follows how a case file is answered (scripted_console.h):
// - an answer the dialogue refused (the same question asked again at once)
//   is dropped, the answer it took in the end is kept;
// - a back-up (999) that returns to a question already answered drops the
//   answers from that question to the back-up, so the file holds the road
//   the case finally took, unless the files of the case (the report, the
//   print file, CONCXY.DAT) grew on the road left: then the answers stay as
//   typed, so that the replay writes what the typed run wrote;
// - continue prompts are not kept (their answers are thrown away);
// - a key answered once gets its answer, a key answered several times (a
//   second option, another case) the list of its answers in order.
// An answer is written as typed: a JSON number where the number reads back
// to exactly the typed text ("5", "1.5"), a string otherwise ("0117", "",
// "Y").
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/console.h"
#include "platform/settings.h"

namespace korva {

class CaseRecorder {
 public:
  // What the case has written so far (compared, never read); without it a
  // back-up is always dropped.
  using OutputState = std::function<std::string()>;
  CaseRecorder() = default;
  explicit CaseRecorder(OutputState output_state) : output_state_(std::move(output_state)) {}

  // A question is being answered with the typed line (continue prompts are
  // not passed on).  An earlier answer that this ask shows refused or backed
  // up from is dropped here.
  void answered(std::string_view key, std::string_view typed);

  // The case file of the answers kept so far, keys in the order first asked.
  nlohmann::ordered_json case_file() const;

  struct Answer {
    std::string key;
    std::string typed;
    std::string output_before;  // the output state when the question was asked
  };
  const std::vector<Answer>& answers() const { return answers_; }

 private:
  OutputState output_state_;
  std::vector<Answer> answers_;
};

// The console the settings choose (terminal or plain transcript) with every
// answer passed to the recorder.
std::unique_ptr<Console> make_recording_console(const Settings& settings, CaseRecorder& recorder);

// korva --record CASE.json: runs the dialogue and, when the run ends
// normally, replaces CASE.json with the recorded case; returns the exit
// status (that of the dialogue, 4 when the case file cannot be written, 2
// when its folder cannot take it).
int record_command(const std::filesystem::path& case_file);

}  // namespace korva
