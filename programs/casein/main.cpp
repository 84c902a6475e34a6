#include "programs/start/command_line.h"
#include "dialogues/chain/program.h"

int main(int argc, char** argv) {
  if (const auto status = korva::answer_common_options("casein", argc, argv)) return *status;
  return korva::run_program(korva::StageId::Casein);
}
