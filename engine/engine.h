// The engine: owns the world, the clock and the saved state, and runs the frame loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The frame, phase by phase, in the order Engine::Step runs them. This table is the frame order:
// Step walks it, so a phase added here is a phase the engine runs. A phase that throws (anything,
// not only std::exception) is logged with its name and the frame goes on with the next phase.
enum class FramePhase {
    Starts,              // Start of every component enabled since the last Start phase
    PlatformEvents,      // the dispatcher's due work: SDK callbacks, focus and pause changes
    Update,              // Update of every started, active and enabled component
    Routines,            // timed routines whose wait ended (game time and real time)
    FixedSteps,          // 0..8 fixed steps (each as in kFixedStepOrder), then after-fixed-steps hooks
    Animation,           // tweens, then playing timelines, on the frame's sampled clock
    LateUpdate,          // LateUpdate of every started, active and enabled component
    EndOfFrameRoutines,  // routines waiting for the end of the frame
    Destruction,         // OnDisable/OnDestroy of what was destroyed this frame, then freed
    SavedState,          // the store commits the frame's dirty entries in one transaction
    BackgroundLoads,     // background scene loads move on; a finished one asks for its switch
    SceneSwitch,         // the scene switch asked for during the frame
    EndOfFrameWork,      // work handed to Engine::AtEndOfFrame
};

struct FramePhaseInfo {
    FramePhase phase;
    const char* name;  // used in error lines
};

inline constexpr FramePhaseInfo kFramePhases[] = {
    {FramePhase::Starts, "Start"},
    {FramePhase::PlatformEvents, "platform events"},
    {FramePhase::Update, "Update"},
    {FramePhase::Routines, "routines"},
    {FramePhase::FixedSteps, "fixed steps"},
    {FramePhase::Animation, "animation"},
    {FramePhase::LateUpdate, "LateUpdate"},
    {FramePhase::EndOfFrameRoutines, "end-of-frame routines"},
    {FramePhase::Destruction, "destruction"},
    {FramePhase::SavedState, "saved state"},
    {FramePhase::BackgroundLoads, "background loads"},
    {FramePhase::SceneSwitch, "scene switch"},
    {FramePhase::EndOfFrameWork, "end-of-frame work"},
};

// One fixed step, in this order: FixedUpdate of every component, then the fixed-step hooks in the
// order they were added (the physics step and the delivery of its trigger and collision
// notifications belong there), then the routines waiting for the next fixed step.
inline constexpr const char* kFixedStepOrder[] = {"FixedUpdate", "fixed-step hooks", "fixed-step routines"};

// Work run once in every fixed step; `stepSeconds` is Time::fixedDeltaTime (game seconds).
using FixedStepHook = std::function<void(double stepSeconds)>;
// Work run once a frame right after its fixed steps (whether it ran none, one or several);
// `alpha` (0..1) is the part of a fixed step that game time has passed beyond the last step, what
// an interpolated transform shows.
using AfterFixedStepsHook = std::function<void(double alpha)>;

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
    void RequestSceneSwitch(const std::string& name);
    // Runs `work` at the end of the current frame (after destruction). Used by scene switches.
    void AtEndOfFrame(std::function<void()> work);

    // Adds `hook` to every fixed step, after FixedUpdate (see kFixedStepOrder); `name` appears in
    // the error line when it throws. Returns an id for RemoveFixedStepHook; hooks added or removed
    // during a fixed step take effect from the next one.
    uint64_t AddFixedStepHook(std::string name, FixedStepHook hook);
    void RemoveFixedStepHook(uint64_t id);
    // Adds `hook` to the end of every frame's fixed-step phase (interpolation of physics poses);
    // the same rules as fixed-step hooks, and RemoveFixedStepHook removes it.
    uint64_t AddAfterFixedStepsHook(std::string name, AfterFixedStepsHook hook);

private:
    struct FixedStepHookEntry {
        uint64_t id;
        std::string name;
        FixedStepHook hook;
        bool removed = false;  // skipped at once, dropped after the step
    };

    void sampleTime();
    void runPhase(FramePhase phase);
    void runFixedSteps();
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
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<FixedStepHookEntry> fixedStepHooks_;
    std::vector<FixedStepHookEntry> addedFixedStepHooks_;  // join at the start of the next step
    std::vector<FixedStepHookEntry> afterFixedStepsHooks_;
    std::vector<FixedStepHookEntry> addedAfterFixedStepsHooks_;  // join at the end of the next phase
    uint64_t nextFixedStepHookId_ = 1;
};

}  // namespace engine
