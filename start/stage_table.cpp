#include "case_input/casein.h"
#include "dispersion/dispout.h"
#include "results/publish.h"
#include "source/sourceq.h"
#include "stack/stackq.h"
#include "start/korva.h"
#include "start/program.h"

namespace korva {

namespace {

// Each stage leaves the results files as the case stands when it hands over.
template <StageFunction stage>
StageId then_publish(Session& session) {
  const StageId next = stage(session);
  publish_results(session);
  return next;
}

}  // namespace

StageTable all_stages() {
  StageTable t;
  t.korva = then_publish<run_korva>;
  t.casein = then_publish<run_casein>;
  t.sourceq = then_publish<run_sourceq>;
  t.stackq = then_publish<run_stackq>;
  t.dispout = then_publish<run_dispout>;
  return t;
}

}  // namespace korva
