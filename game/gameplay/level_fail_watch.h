// LevelFailWatch: the level's failure conditions, each ending the run through the level's "Fail" once.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace engine {
class HeightfieldTerrain;
}

// One in each level scene. A run fails, at most once, when:
// - the countdown reaches "Time = 00:00" before the finish: its remaining time is at or below 0
//   after it has been seen counting (above 0), so a clock that has not started yet is no failure;
// - the current truck lies on its side or roof for 3 seconds of game time: its up axis more than
//   70 degrees from the world's up (a truck tipped on two wheels that comes back down in time
//   goes on);
// - cargo mode, once the goods are loaded (their load object is shown): any item touches the
//   ground off the truck, that is its lowest point comes within 0.15 m of the terrain under it
//   (the bed stands well above the ground, so an item that low has fallen off).
// Nothing fails once the finish is reached (LevelFinished, called by the finish trigger), during
// the completion that follows, or while the game is paused (the truck's 3 seconds run on game
// time). The failure calls GameManager::Instance->OnButtonPressed("Fail").
class LevelFailWatch : public engine::Component {
public:
    static constexpr float kTippedAngle = 70.0f;    // degrees between the truck's up and the world's
    static constexpr float kTippedSeconds = 3.0f;   // game seconds lying tipped before it fails
    static constexpr float kGroundContact = 0.15f;  // metres between an item's lowest point and the ground

    // A load item and the distance from its centre down to its lowest point, metres (as it stands
    // on the bed; a tumbling box reaches a little lower, which only makes the touch earlier).
    struct LoadItem {
        engine::Ref<engine::GameObject> object;
        float halfHeight = 0;
    };

    // The trucks, by index; the current one is the level controller's `currentTruck` (it follows
    // a swap), or `truckIndex` without a controller.
    std::vector<engine::Ref<engine::GameObject>> trucks;
    int truckIndex = 0;
    // Cargo: the loaded goods of this level and the object that shows them; empty in the animal mode.
    engine::Ref<engine::GameObject> load;
    std::vector<LoadItem> loadItems;
    engine::Ref<engine::HeightfieldTerrain> ground;
    // What failing does; by default the level controller's "Fail".
    std::function<void()> onFail;

    // The finish was reached: nothing fails from now on.
    void LevelFinished() { finished_ = true; }
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    // Game seconds the current truck has lain tipped so far.
    float tippedSeconds() const { return tipped_; }

    void Update() override;

private:
    engine::GameObject* currentTruck() const;
    bool countdownRanOut();
    bool truckLiesTipped();
    bool loadOnGround() const;
    void fail();

    bool finished_ = false;
    bool failed_ = false;
    bool countdownSeen_ = false;
    float tipped_ = 0;
};
