// LevelRoute: the way through one level, as the scene laid it out, for drivers that are not a
// person (the play scripts' autopilot). The game's own logic never reads it.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace scenes {

// On each level's root object; only the shown level's route is live.
class LevelRoute : public engine::Component {
public:
    int levelIndex = 0;
    bool cargo = false;
    // World points along the road's centre, from the truck's start point to the finish trigger,
    // passing the pick-up point (cargo) and every checkpoint, at most a few metres apart.
    std::vector<engine::Vector3> drivePath;
    // Cargo: the character's start to the truck's boarding marker (empty in the animal mode).
    std::vector<engine::Vector3> walkPath;
    float roadHalfWidth = 3.0f;  // metres either side of the centre line
};

}  // namespace scenes
