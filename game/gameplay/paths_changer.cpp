// PathsChanger: the animals' walking paths of the stored truck, handed out on enable and on call.
#include "game/gameplay/paths_changer.h"

#include <string>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "game/gameplay/game_manager.h"

void PathsChanger::Awake() {
    const engine::Ref<PathsChanger> self(this);
    engine::Operations::Register("PathsChanger.ChangePathsAcordingToTruck", self, 0, [self](const engine::OperationArgs&) {
        if (self) self->ChangePathsAcordingToTruck();
    });
}

void PathsChanger::OnEnable() { ChangePathsAcordingToTruck(); }

void PathsChanger::ChangePathsAcordingToTruck() {
    int truck = engine::Prefs().readInt(GameManager::CurrentVehicleKey, 0);
    if (truck < 0 || truck >= static_cast<int>(_paths.size())) {
        if (_paths.empty()) return;
        // An old store can hold any truck index; the level then shows truck 0, so walk into it.
        engine::Debug::LogWarning("PathsChanger: no animal paths for truck " + std::to_string(truck) + "; using truck 0's");
        truck = 0;
    }
    const auto& paths = _paths[static_cast<size_t>(truck)]._pathsForLoadingGoats;
    for (size_t i = 0; i < _movingObjects.size(); ++i) {
        if (!_movingObjects[i] || i >= paths.size() || !paths[i]) continue;
        _movingObjects[i]->SetPath(*paths[i]);
    }
}
