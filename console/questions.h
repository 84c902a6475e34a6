// The questions of a case, declared once: their keys, the stage that asks
// them, the kind of answer, the prompt in each of its forms as the screen
// writes it, the lines shown above it and what the answer may be (with the
// default the screen shows). The dialogues ask through these entries; a case
// file answers by their keys; the guide's table of keys is made from them
// (tools/question_keys).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/accepts.h"

namespace korva {

enum class AnswerKind { Number, Text, Continue };

// One question, named as its key with "_" for ".". The order is the order
// of the dialogue (a branch after the one it stands beside).
enum class Q {
  start_title,
  start_instructions,
  start_printer,
  start_screen_dump,
  start_driver,
  station_more,
  station,
  release_differs,
  release_date,
  release_time,
  release_confirm,
  release_type,
  chemical_more,
  chemical,
  chemical_name,
  chemical_mw_known,
  chemical_molecular_weight,
  chemical_phase,
  chemical_vp_known,
  chemical_vapor_pressure,
  chemical_confirm,
  weather_temperature,
  weather_wind_direction,
  weather_wind_speed,
  weather_confirm,
  weather_sd,
  weather_sd_confirm,
  weather_cloud_cover,
  weather_cloud_type,
  weather_snow,
  weather_wet,
  weather_inversion,
  weather_inversion_height,
  weather_ground_confirm,
  weather_spill_roughness,
  weather_spill_roughness_help,
  source_known,
  source_worst_case_menu,
  source_leak_height,
  source_rate_units,
  source_rate,
  source_still_leaking,
  source_duration,
  source_amount_units,
  source_amount,
  source_spill_area,
  source_pool_temperature_known,
  source_pool_temperature,
  stack_mw_known,
  stack_molecular_weight,
  stack_emission_rate,
  stack_still_emitted,
  stack_elapsed_time,
  stack_height,
  stack_gas_temperature,
  stack_flow_rate,
  dispersion_averaging_time,
  dispersion_averaging_confirm,
  dispersion_option,
  dispersion_elapsed_time,
  dispersion_plot_limit,
  dispersion_units,
  dispersion_contours,
  dispersion_level_1,
  dispersion_level_2,
  dispersion_level_3,
  dispersion_height,
  point_height,
  point_downwind,
  point_crosswind,
  point_choice,
  dispersion_change_unreached,
  dispersion_change,
  dispersion_change_code,
  dispersion_scale,
  case_printout,
  case_print_screen,
  case_print_screen_done,
  case_change,
  case_another,
  case_save,
};

// One form of a prompt: the text exactly as written after the lines above
// it ("? " included where the question ends so), "…" standing for a part
// filled in when asked; a form asked with other answers than the
// question's has its own.
struct PromptForm {
  std::string_view text;
  std::optional<Accepts> accepts = std::nullopt;
};

struct Question {
  Q id;
  std::string_view key;    // dotted, lower case: "weather.wind_speed"
  std::string_view stage;  // KORVA, CASEIN, SOURCEQ, STACKQ, DISPOUT (several joined by ", ")
  AnswerKind kind;
  std::vector<PromptForm> forms;  // an English and a metric station's, or of other cases
  // What the answer may be: whether ENTER takes a default the screen
  // shows, a yes/no question's answers, and the words of a refusal where
  // they do not depend on the case (an ask gives those that do).
  Accepts accepts;
  // The lines the screen shows just above the prompt, as the question's own.
  std::vector<std::string_view> screen;
  // Where it is asked, for a question whose text another one shares.
  std::string_view asked;
  // A question whose prompt line is blank (its lines above are the
  // question): how a message names it.
  std::string_view named;

  // The prompt shows nothing but the lines above it (and "?").
  bool blank_prompt() const;
  // What a form takes.
  const Accepts& accepts_of(std::size_t form) const;
  // The text a form writes, with `fill` for its "…".
  std::string prompt(std::size_t form, std::string_view fill) const;
};

// Every question in the order of the dialogue.
std::span<const Question> questions();
const Question& question(Q id);
// The question of a key; nullptr when none has it.
const Question* question_of_key(std::string_view key);

// The kind as the guide writes it: "number", "text", "continue".
std::string_view kind_name(AnswerKind kind);

}  // namespace korva
