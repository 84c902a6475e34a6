#include "dialogues/case_input/casein.h"
#include "dialogues/dispersion/dispout.h"
#include "output/publish/publish.h"
#include "dialogues/source/sourceq.h"
#include "dialogues/stack/stackq.h"
#include "dialogues/korva/korva.h"
#include "dialogues/chain/program.h"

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
