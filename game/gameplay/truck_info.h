// TruckInfo: the parts of a truck the level controller reaches by role.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

// On every truck of the level. Child 0 of the truck is its goods-loading view, child 1 its
// boarding marker (the cargo walk leads there).
class TruckInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> Driver;  // the figure in the cab, shown when driving starts
    // Effects that travel with the truck: [0] rain, [1] lightning storm; hidden at first.
    std::vector<engine::Ref<engine::GameObject>> truckWeathers;
};
