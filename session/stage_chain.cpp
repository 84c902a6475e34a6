#include "session/stage_chain.h"

namespace korva {

const char* stage_name(StageId id) {
  switch (id) {
    case StageId::Korva: return "KORVA";
    case StageId::Casein: return "CASEIN";
    case StageId::Sourceq: return "SOURCEQ";
    case StageId::Stackq: return "STACKQ";
    case StageId::Dispout: return "DISPOUT";
    case StageId::End: return "END";
  }
  return "END";
}

void run_chain(Session& session, const StageTable& stages, StageId first) {
  for (StageId next = first; next != StageId::End;) {
    if (next != StageId::Korva && !start_guard(session, next)) return;
    StageFunction fn = nullptr;
    switch (next) {
      case StageId::Korva: fn = stages.korva; break;
      case StageId::Casein: fn = stages.casein; break;
      case StageId::Sourceq: fn = stages.sourceq; break;
      case StageId::Stackq: fn = stages.stackq; break;
      case StageId::Dispout: fn = stages.dispout; break;
      case StageId::End: break;
    }
    if (fn == nullptr) {
      session.console.color(session.record.warning_color == 0 ? 12 : session.record.warning_color);
      session.console.line(std::string("STAGE ") + stage_name(next) + " IS NOT AVAILABLE IN THIS VERSION");
      return;
    }
    next = fn(session);
  }
}

bool start_guard(Session& session, StageId stage) {
  if (session.record.output_route > 0) return true;
  if (stage != StageId::Dispout) session.console.clear();
  const bool beginning = stage == StageId::Casein || stage == StageId::Sourceq;
  session.console.line(beginning ? "SORRY--YOU MUST START AT THE BEGINNING OF THE PROGRAM."
                                 : "SORRY--YOU CAN NOT START IN THE MIDDLE OF THE PROGRAM.");
  session.console.line("PLEASE ENTER <KORVA>");
  if (stage != StageId::Dispout) session.console.pause(15000);
  return false;
}

}  // namespace korva
