// PathsChanger: hands the animals of an animal level the walking paths that lead into the truck
// the player drives, since each truck's bed sits at another height and place.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "packages/waypoints/waypoint_mover.h"

// The paths along which the animals walk into one truck; element i is animal i's path.
struct PathsHandler {
    std::vector<engine::Ref<engine::GameObject>> _pathsForLoadingGoats;
};

class PathsChanger : public engine::Component {
public:
    std::vector<PathsHandler> _paths;  // one per truck, indexed by truck index ("CurrentVehicle")
    std::vector<engine::Ref<packages::WaypointMover>> _movingObjects;  // the animals

    // Mover i takes path i of the stored truck's list. A stored truck without a list falls back
    // to truck 0 with one log line; movers without a path of their own keep the path they have.
    void ChangePathsAcordingToTruck();

    void Awake() override;
    void OnEnable() override;
};
