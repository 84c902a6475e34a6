#include "start/korva.h"
#include "start/program.h"

namespace korva {

StageTable all_stages() {
  StageTable t;
  t.korva = run_korva;
  return t;
}

}  // namespace korva
