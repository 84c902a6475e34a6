#include "start/program.h"

int main() { return korva::run_program(korva::StageId::Korva); }
