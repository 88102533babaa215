// PlayLevel: one level of the "Gameplay" scene played to its result panel as a player would, with
// the autopilot at the wheel: the content test, the level bench and the demo use it.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace autopilot {

struct LevelPlan {
    bool animal = true;  // "AnimalTransportMode", else "CargoMode"
    int level = 0;       // "CurrentLevel"
    int truck = 0;       // "CurrentVehicle"
    // Game seconds from the scene load before it gives up (the countdown fails a level long before).
    double maxGameSeconds = 1800;
    // Store the mode, level and truck and load "Gameplay" (false: the caller has loaded it
    // already, as the demo's menu road does).
    bool loadScene = true;
    // Runs one frame (default: Engine::Step); the demo prints the screen there.
    std::function<void()> stepFrame;
    // Told what the player does ("closes the truck offer"); the demo prints it.
    std::function<void(const std::string&)> narrate;
    // Asked every frame; false ends the run where it is (the demo's time is up).
    std::function<bool()> keepGoing;
};

struct LevelOutcome {
    bool completed = false;  // the result panel of a completed level showed
    bool failed = false;     // the fail panel showed
    std::string why;         // when neither: what it was waiting for when it gave up
    double gameSeconds = 0;  // from the scene load to the result (or fail) panel
    double driveSeconds = 0; // from the first moment the driving controls showed
    int frames = 0;
    int levelReward = 0;     // the result panel's three numbers
    int bonus = 0;
    int total = 0;
    float timeRemaining = 0; // the countdown's seconds left at the end
    int recoveries = 0;      // times the autopilot backed up
    int truckShown = -1;     // the truck the level ran with
};

// Sets the stored mode, level and truck, loads "Gameplay", and steps the engine until the result
// or fail panel shows. The player part of it: closes the truck offer and the objective panel with
// their close buttons (keeping the stored truck), and engages the autopilot to walk to the truck
// and to drive. The autopilot is let go of at the end.
LevelOutcome PlayLevel(engine::Engine& eng, const LevelPlan& plan);

}  // namespace autopilot
