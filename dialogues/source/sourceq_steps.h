// The numbered steps of the source stage and the working values they share.
// The release input steps are in sourceq.cpp, the pool evaporation steps in
// pool_steps.cpp.
#pragma once

#include "session/session.h"
#include "session/stage_chain.h"
#include "session/stage_work.h"

namespace korva::sourceq {

enum class Step {
  // Release source input.
  Entry,
  SourceKnown,
  WorstCase,
  WorstCaseMenu,
  GasOrLiquid,
  LeakHeight,
  LiquidSpill,  // continuous liquid: straight to the pool on a weather change
  LiquidRateUnits,
  LiquidRate,
  GasRateUnits,
  GasRate,
  StillLeaking,
  SpillDuration,
  ContinuousHandOver,
  GasAmountUnits,
  GasAmount,
  LiquidSpilled,  // instantaneous liquid: straight to the pool on a weather change
  LiquidAmountUnits,
  LiquidAmount,
  Puff,
  // Pool evaporation.
  SpillArea,  // keeps the pool on a weather change
  SpillAreaAsk,
  EvaporationRate,
  PoolTemperatureKnown,
  PoolTemperature,
  EnergyBalance,
  Result,
  // Ends of the stage.
  ToDispout,
  ToCasein,
  End,
};

struct Work : StageWork {
  using StageWork::StageWork;
  float air_molecular_weight = 28.966f;
  int special_chemical = 0;   // 1 to 5, 0 any other chemical
  int evaporation_model = 1;  // 1 empirical, 2 flat plate, 3 energy balance
  bool liquid = false;
  float pool_temperature_c = 0;
  float pool_temperature_typed = 0;  // as typed or as the air's was: F or C by the station
  float evaporation_rate = 0;        // g/min
  bool pool = false;                 // the rate comes from the pool's evaporation

  bool english() const { return r.station_units == 2.0f; }
  bool metric_station() const { return r.station_units == 1.0f; }
  bool instantaneous() const { return r.release_type == 2.0f; }
};

// Pool evaporation steps.
Step spill_area(Work& w);
Step spill_area_ask(Work& w);
Step evaporation_rate(Work& w);
Step pool_temperature_known(Work& w);
Step pool_temperature(Work& w);
Step energy_balance(Work& w);
Step result(Work& w);

}  // namespace korva::sourceq
