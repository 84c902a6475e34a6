#include <iostream>

#include "programs/start/batch_command.h"
#include "runs/case_files/case_recorder.h"
#include "runs/case_files/case_runner.h"
#include "runs/follow/follower.h"
#include "programs/start/command_line.h"
#include "programs/start/init_files.h"
#include "platform/printer.h"
#include "dialogues/chain/program.h"
#include "programs/start/serve_command.h"

int main(int argc, char** argv) {
  korva::ignore_file_size_signal();  // a file-size limit is a write failure like any other
  const korva::CommandLine line = korva::parse_command_line("korva", korva::arguments(argc, argv));
  if (const auto status = korva::answer_command_line("korva", line)) return *status;
  switch (line.mode) {
    case korva::CommandLine::Mode::Init:
      return korva::init_work_folder(korva::shipped_data_folder(), korva::settings_from_environment().work_dir,
                                     std::cout);
    case korva::CommandLine::Mode::Batch: return korva::run_batch_command(line);
    case korva::CommandLine::Mode::Serve: return korva::serve_command(line);
    case korva::CommandLine::Mode::Case:
      if (!line.follow_feed.empty())
        return korva::follow::follow_command(line.case_file, line.follow_feed, line.out_dir, line.once,
                                             line.show_screen);
      return korva::case_command(line.case_file, line.out_dir, line.show_screen);
    case korva::CommandLine::Mode::Record: return korva::record_command(line.case_file);
    default: return korva::run_program(korva::StageId::Korva);
  }
}
