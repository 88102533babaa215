// The engine: owns the world, the clock and the saved state, and runs the frame loop.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/time.h"

namespace engine {

class PrefStore;
class World;
class RoutineScheduler;

struct EngineOptions {
    // Real clock for the desktop, virtual clock for headless runs and tests (the default).
    std::unique_ptr<Clock> clock;
    // The data folder; empty keeps saved state in memory and writes no files.
    std::filesystem::path dataDir;
    // Use this store instead of opening one in dataDir (tests); not owned.
    PrefStore* prefs = nullptr;
};

// Frame order: pending Starts, platform events (SDK callbacks, focus), Update, routines, fixed
// steps, LateUpdate, end-of-frame routines, destruction, saved-state commit, pending scene switch.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    // One frame.
    void Step();
    void RunFrames(int frames);
    // Runs frames until `seconds` of clock time have passed.
    void RunFor(double seconds);
    // Runs frames until `done` holds or `maxSeconds` passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    // Loads the scene with build index 0 (or the named one) as the first scene, at once.
    void Boot(int firstBuildIndex = 0);

    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    Clock& clock() { return *clock_; }
    VirtualClock* virtualClock();
    World& world() { return *world_; }
    RoutineScheduler& scheduler() { return *scheduler_; }
    PrefStore& prefs() { return *prefs_; }

    // A scene switch asked for during the frame; performed at its end.
    void RequestSceneSwitch(const std::string& name, int buildIndex);
    // Runs `work` at the end of the current frame (after destruction). Used by scene switches.
    void AtEndOfFrame(std::function<void()> work);

private:
    void sampleTime();
    void deliverFocusChanges();
    void performSceneSwitch();

    std::unique_ptr<Clock> clock_;
    std::unique_ptr<PrefStore> ownedPrefs_;
    PrefStore* prefs_ = nullptr;
    std::unique_ptr<World> world_;
    std::unique_ptr<RoutineScheduler> scheduler_;
    double lastRealtime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool hasPendingSwitch_ = false;
    std::string pendingSceneName_;
    int pendingBuildIndex_ = -1;
    std::vector<std::function<void()>> endOfFrame_;
};

}  // namespace engine
