// What one run of DISPOUT keeps beside the case record: the dispersion-
// coefficient set-up, the choices of the set-up dialogue, the replay and
// printout modes, the plot scale, the inversion put aside while the plume
// lies above it, the answer of the after-result menus, and the traced
// contours the change menu replays.
// Everything here is lost when the stage hands the case back to an earlier
// stage; the record and the open report travel in the Session.
#pragma once

#include <string>
#include <vector>

#include "model/case/case_record.h"
#include "session/session.h"
#include "model/dispersion/contour_point.h"
#include "model/dispersion/engine_input.h"
#include "model/dispersion/sigma_setup.h"

namespace korva {

// What the last computation of one contour left for a replay.
struct ContourSlot {
  bool searched = false;  // filled by the last computation
  bool has_row = false;   // the level was reached: a table row was shown
  std::vector<ContourPoint> points;
  int first_drawn_index = 1;  // 1-based index of the first point drawn
  float max_distance = 0;     // km metric, mi English, as the table showed it
};

// The corridor of the last computation, reused by a replay.
struct CorridorValues {
  float angle_degrees = 0;
  float angle = 0;        // radians; 6.28 or more is the full circle
  float distance_km = 0;  // D
  float time_min = 0;     // when the farthest extent occurs (finite releases)
  float length_m = 0;     // 2100 m per km of D
  float radius_pixels = 0;
  bool computed = false;
};

struct DispoutContext {
  explicit DispoutContext(Session& s) : session(s), record(s.record) {}

  Session& session;
  CaseRecord& record;
  SigmaSetup sigma_setup;

  int dispersion_option = 0;  // 1 hazard distance / corridor, 2 location, 3 maximum
  int setup_done = 0;         // 1 once the change menu was shown in this run
  int change_code = 0;        // last change-menu code; 8 = option change
  int replay_mode = 0;        // 1 while the saved contours are redrawn
  int printout_mode = 0;      // 1 while the plot is redrawn for the printer
  float plot_scale = 0;       // km metric, mi English, to the outer circle

  // 1 while the plume above the inversion is computed as if there were
  // none; the record keeps the case's inversion height.
  int inversion_suppressed = 0;

  // Last answer of the after-result menus of options 2 and 3 ("T", "L", ...).
  // "T" makes the option skip its questions; the option menu clears it, so
  // an option chosen there always asks them.
  std::string after_result_choice;
  // The receptor of option 2 (km downwind, m crosswind), kept for a change of
  // time only; option 3 leaves its peak distance and crosswind 0 here.
  float receptor_x_km = 0;
  float receptor_y_m = 0;
  // Set by an option before it returns OptionExit::ElapsedTime when only the
  // elapsed-time prompt is wanted, without the default line (answers LT and
  // 999 of options 2 and 3).  The elapsed-time step clears it.
  bool elapsed_prompt_only = false;

  // Per-contour store, contours 1 to 3.
  OneBased<ContourSlot, 3> contours;
  CorridorValues corridor;
  bool frame_drawn = false;  // the plot frame was drawn in this run
  float previous_max_distance = 0;

  // The engine's input of a computation starting now: the set-up when it is
  // due (it settles horizontal_stability in the record), the record's
  // values, and no lid while the inversion is put aside.
  EngineInput computation_input() {
    EngineInput in = stage_input(record, sigma_setup);
    if (inversion_suppressed == 1) {
      in.has_inversion = false;
      in.inversion_height_m = 0;
    }
    return in;
  }
};

// How options 2 and 3 leave: back to the elapsed-time question, to the option
// menu, to a new case, or to the end of the run.
enum class OptionExit { ElapsedTime, OptionMenu, AnotherCase, Quit };

}  // namespace korva
