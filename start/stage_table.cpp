#include "case_input/casein.h"
#include "dispersion/dispout.h"
#include "source/sourceq.h"
#include "stack/stackq.h"
#include "start/korva.h"
#include "start/program.h"

namespace korva {

StageTable all_stages() {
  StageTable t;
  t.korva = run_korva;
  t.casein = run_casein;
  t.sourceq = run_sourceq;
  t.stackq = run_stackq;
  t.dispout = run_dispout;
  return t;
}

}  // namespace korva
