// The level load records register the first of their kind.
#include "game/gameplay/level_loads.h"

#include "engine/process_state.h"

namespace {
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.level_loads", [] {
    CargoLevelData::Instance = {};
    LevelWiseInTruckData::Instance = {};
});
}  // namespace

void CargoLevelData::Awake() {
    if (!Instance) Instance = engine::Ref<CargoLevelData>(this);
}

void LevelWiseInTruckData::Awake() {
    if (!Instance) Instance = engine::Ref<LevelWiseInTruckData>(this);
}
