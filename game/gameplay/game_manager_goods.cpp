// GameManager: goods loading at the pick-up point, checkpoints, the route's finish point.
#include "game/gameplay/game_manager.h"

#include <stdexcept>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/operations.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/level_loads.h"
#include "game/gameplay/line_renderer_path_drawer.h"

// Returns at once; the loading runs on in the routine, through waits of 1, 3 and 1 seconds.
void GameManager::PickGoods() { StartRoutine(GoodsLoadingRoutine()); }

// Level and truck are copied up front, so the truck that is frozen is also the one released five
// seconds later.
engine::Routine GameManager::GoodsLoadingRoutine() {
    const int level = currentLevel;
    const int truckIndex = currentTruck;
    // A kinematic body ignores forces, which holds the truck at the pick-up point. It must be
    // released again before the drive controls come back.
    auto kinematic = [this, truckIndex](bool on) {
        if (engine::Rigidbody* body = BodyOf(truckIndex)) body->SetKinematic(on);
    };
    // Relies on the order of the truck's children: child 0 is the loading view, child 1 the
    // boarding marker used by RegisterFinishPoint.
    auto loadingView = [this, truckIndex](bool shown) {
        if (engine::GameObject* truck = Truck(truckIndex); truck && truck->transform().childCount() > 0)
            truck->transform().GetChild(0).gameObject().SetActive(shown);
    };

    CountdownTimer::PauseTimer();
    ShowFade();
    Show(_driveControls, false);
    kinematic(true);
    co_await engine::Wait::Seconds(1.0);

    ShowChaseCamera(false);
    loadingView(true);
    co_await engine::Wait::Seconds(3.0);

    ShowFade();
    co_await engine::Wait::Seconds(1.0);

    // The goods appear on the truck only now, after the second fade has had its second. A level
    // without an entry shows none, and the truck is still released. CompletionRoutine hides the
    // same object at the end.
    if (CargoLevelData* cargo = CargoLevelData::Instance.get(); cargo && IsAssigned(cargo->_CargolevelWiseData, level))
        cargo->_CargolevelWiseData[static_cast<size_t>(level)]->SetActive(true);
    kinematic(false);
    ShowChaseCamera(true);
    loadingView(false);
    Show(_driveControls, true);
    CountdownTimer::StartTimer();
}

void GameManager::CollectingCheckpoint(engine::GameObject& checkpoint) {
    checkpoint.SetActive(false);
    if (!_hitEffect) return;
    // One effect serves all checkpoints, so it is stopped before it is moved; a second checkpoint
    // reached during the burst starts it over at the new place.
    _hitEffect->Stop();
    Stop(_hitEffect->sound);
    // Raised so the burst shows above the marker, not half in the road.
    _hitEffect->transform().SetPositionAndRotation(checkpoint.transform().position() + engine::Vector3(0.0f, 1.5f, 0.0f),
                                                   checkpoint.transform().rotation());
    _hitEffect->Play();
    Play(_hitEffect->sound);
}

void GameManager::RegisterFinishPoint() {
    // Only cargo levels have a walk route.
    if (IsAnimalMode()) return;
    LineRendererPathDrawer* route = LineRendererPathDrawer::instance.get();
    // Taken from the stored index, so the call does not depend on currentTruck being set already.
    engine::GameObject* truck = Truck(StoredTruck());
    // The route ends at the boarding marker of the truck this run drives.
    if (route && truck && truck->transform().childCount() > 1) route->SetFinishPoint(&truck->transform().GetChild(1).gameObject());
}

void GameManager::registerGoodsOperations() {
    publish("PickGoods", &GameManager::PickGoods);
    publish("RegisterFinishPoint", &GameManager::RegisterFinishPoint);
    // The checkpoint is named: the play-script form of the checkpoint's own object.
    const engine::Ref<GameManager> manager = self();
    // Registered directly because the publish overloads take no object argument. The captured
    // reference is tested on each call, so a call after the controller has gone does nothing,
    // while an unknown name is reported as an error.
    engine::Operations::Register("GameManager.CollectingCheckpoint", engine::Ref<engine::Object>(this), 1,
                                 [manager](const engine::OperationArgs& args) {
                                     engine::GameObject* checkpoint = engine::GameObject::FindIncludingInactive(args.at(0));
                                     if (!checkpoint) throw std::invalid_argument("argument 1: no object named \"" + args[0] + "\"");
                                     if (manager) manager->CollectingCheckpoint(*checkpoint);
                                 });
}
