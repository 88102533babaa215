// LevelFailWatch: tests the level's failure conditions each frame and fails the run once.
#include "game/gameplay/level_fail_watch.h"

#include <cmath>

#include "engine/log.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/time.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/game_manager.h"

// Ends the run on the first frame in which the clock, the current truck or the load meets its
// failure condition. Update does no testing once finished_ or failed_ is set. When several
// conditions hold together, the log names the first in the order time, truck, load, and fail()
// runs once.
void LevelFailWatch::Update() {
    if (finished_ || failed_) return;
    // Each test runs every frame, so the tipped clock keeps counting while another condition is quiet.
    const bool outOfTime = countdownRanOut();
    const bool tipped = truckLiesTipped();
    const bool dropped = loadOnGround();
    if (outOfTime || tipped || dropped) {
        engine::Debug::Log(std::string("Level failed: ") +
                           (outOfTime ? "the time ran out" : tipped ? "the truck lies on its side" : "the load fell off the truck"));
        fail();
    }
}

engine::GameObject* LevelFailWatch::currentTruck() const {
    const int index = GameManager::Instance ? GameManager::Instance->currentTruck : truckIndex;
    if (index < 0 || index >= int(trucks.size())) return nullptr;
    return trucks[size_t(index)].get();
}

bool LevelFailWatch::countdownRanOut() {
    const CountdownTimer* countdown = CountdownTimer::Instance.get();
    if (!countdown) return false;
    if (countdown->timeRemaining > 0) {
        countdownSeen_ = true;
        return false;
    }
    return countdownSeen_;
}

bool LevelFailWatch::truckLiesTipped() {
    engine::GameObject* truck = currentTruck();
    if (!truck || !truck->activeInHierarchy()) {
        tipped_ = 0;
        return false;
    }
    const float cosine = engine::Vector3::Dot(truck->transform().up(), engine::Vector3::up());
    // A smaller cosine means a larger tilt. The limit is cos 70°, about 0.34: a 60° tilt gives 0.5
    // and restarts the clock, an 80° tilt gives 0.17 and adds this frame's time.
    if (cosine >= std::cos(kTippedAngle * engine::Mathf::Deg2Rad)) {
        tipped_ = 0;
        return false;
    }
    tipped_ += engine::Time::deltaTime;
    return tipped_ >= kTippedSeconds;
}

bool LevelFailWatch::loadOnGround() const {
    if (!load || !load->activeInHierarchy() || !ground) return false;
    for (const LoadItem& item : loadItems) {
        if (!item.object || !item.object->activeInHierarchy()) continue;
        const engine::Vector3 p = item.object->transform().position();
        float height = 0;
        if (!ground->SampleHeight(p.x, p.z, height)) continue;  // off the map: nothing to touch
        // With ground at 2.0 and halfHeight 0.5, a centre at 2.6 puts the lowest point at 2.1,
        // within the limit of 2.15, so the run fails.
        if (p.y - item.halfHeight <= height + kGroundContact) return true;
    }
    return false;
}

void LevelFailWatch::fail() {
    // Set before the callback, so an Update reached from inside it returns at once.
    failed_ = true;
    if (onFail) {
        onFail();
    } else if (GameManager::Instance) {
        GameManager::Instance->OnButtonPressed("Fail");
    }
}
