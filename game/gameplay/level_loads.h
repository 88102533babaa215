// The load objects of each level: the goods a cargo truck carries after loading, and the animals
// standing in each truck's bed in the animal levels.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

// One in the scene: one load object per cargo level (the goods as they sit on the truck).
class CargoLevelData : public engine::Component {
public:
    static inline engine::Ref<CargoLevelData> Instance;  // the first one created
    std::vector<engine::Ref<engine::GameObject>> _CargolevelWiseData;

    void Awake() override;
};

// On each truck: one load object per animal level (the animals as they stand in this truck's
// bed). The truck offer swaps loads between trucks through the component on each truck.
class LevelWiseInTruckData : public engine::Component {
public:
    static inline engine::Ref<LevelWiseInTruckData> Instance;  // the first one created in the run
    std::vector<engine::Ref<engine::GameObject>> _levelWiseData;

    void Awake() override;
};
