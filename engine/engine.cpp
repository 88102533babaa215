// The frame loop.
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

#include "engine/application.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/timeline/timeline.h"
#include "engine/tween/tween.h"
#include "engine/ui/gui.h"
#include "engine/world.h"

namespace engine {
namespace {

// Runs a game frame by frame and owns what a run needs: clock, saved state, routine scheduler and
// world. Construction resets process state and builds these parts before publishing the engine
// through this pointer, which also enforces one engine at a time. Each Step first copies the clock
// into the static Time fields, then walks the phase table, so the whole frame works from one
// sampled time. Scene switches, hooks and end-of-frame work asked for meanwhile wait in members
// until a fixed point in the frame takes them up.
Engine* gEngine = nullptr;

// A frame longer than this (a stall, a debugger) advances game time by this much only.
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
// Fixed steps per frame at most, so a slow frame cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 8;

// Runs one piece of the frame; whatever it throws is logged under the name `describe()` gives
// (built only then, so a frame that throws nothing allocates nothing) and the frame goes on.
template <class Describe, class Fn>
void guarded(Describe&& describe, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(describe() + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(describe() + " threw a non-standard exception");
    }
}

}  // namespace

Engine::Engine(EngineOptions options) : clock_(std::move(options.clock)) {
    // Checked before ResetProcessState, so a refused second engine leaves the running one's state
    // untouched.
    if (gEngine) throw std::logic_error("Only one engine may run at a time");
    if (!clock_) clock_ = std::make_unique<VirtualClock>();
    // A new engine is a new run: time, device facts, posted work, SDK simulations and the game's
    // static instances all start over (the countdown's flags and the quitting flags too).
    ResetProcessState();
    if (options.prefs) {
        // A store passed in is only borrowed: ownedPrefs_ stays null, and the destructor flushes
        // the store without freeing it.
        prefs_ = options.prefs;
    } else {
        ownedPrefs_ = options.dataDir.empty() ? PrefStore::InMemory() : PrefStore::Open(options.dataDir);
        prefs_ = ownedPrefs_.get();
    }
    // Journals and SDK files go where saved state goes; a folder that cannot be used was already
    // reported by the store, so nothing else tries to write there.
    std::error_code ec;
    bool usable = !options.dataDir.empty() && std::filesystem::is_directory(options.dataDir, ec) &&
                  ::access(options.dataDir.c_str(), W_OK) == 0;
    Application::persistentDataPath = usable ? options.dataDir : std::filesystem::path();
    SetPrefs(prefs_);
    scheduler_ = std::make_unique<RoutineScheduler>();
    world_ = std::make_unique<World>();
    gEngine = this;
    // The first frame's delta counts from here, so the clock's starting value is not taken for
    // elapsed time.
    lastRealtime_ = clock_->Now();
}

Engine::~Engine() {
    if (prefs_) prefs_->flush();
    // The world goes while the scheduler and gEngine still exist, and the dispatcher is reset
    // afterwards so work posted during teardown is dropped too.
    world_.reset();
    scheduler_.reset();
    Dispatcher::Reset();
    detail::ClearBackgroundLoads();
    // An owned store is freed only after this body ends, so the shared pointer is cleared first.
    SetPrefs(nullptr);
    gEngine = nullptr;
}

Engine& Engine::Current() {
    if (!gEngine) throw std::logic_error("No engine is running: create an engine::Engine first");
    return *gEngine;
}

bool Engine::Exists() { return gEngine != nullptr; }

// Null when the engine runs on any other kind of clock.
VirtualClock* Engine::virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }

void Engine::Boot(int firstBuildIndex) {
    const detail::SceneInfo* info = detail::FindScene(firstBuildIndex);
    if (!info) {
        Debug::LogError("The build list has no scene with build index " + std::to_string(firstBuildIndex));
        return;
    }
    world_->SwitchScene(info->name, info->buildIndex, info->builder);
}

void Engine::sampleTime() {
    clock_->BeginFrame();
    double now = clock_->Now();
    // A clock that went backwards gives a delta of 0, and the next delta counts from the new
    // reading.
    double realDelta = std::max(0.0, now - lastRealtime_);
    lastRealtime_ = now;
    double clamped = std::min(realDelta, kMaximumDeltaTime);
    Time::unscaledDeltaTime = float(clamped);
    // With timeScale 0.5, a 2 s stall gives an unscaled delta of 1/3 and a deltaTime of about
    // 0.167, while unscaledTime and realtimeSinceStartup move the full 2 s.
    Time::deltaTime = float(clamped * Time::timeScale);
    Time::time += Time::deltaTime;
    Time::unscaledTime = now;
    Time::realtimeSinceStartup = now;
}

void Engine::Step() {
    sampleTime();
    detail::BeginGuiFrame();  // the last frame's screen labels were drawn: this frame draws its own
    for (const FramePhaseInfo& info : kFramePhases)
        guarded([&] { return std::string("Frame phase '") + info.name + "'"; }, [&] { runPhase(info.phase); });
    ++Time::frameCount;
}

void Engine::runPhase(FramePhase phase) {
    World& w = *world_;
    switch (phase) {
        case FramePhase::Starts: w.RunPendingStarts(); break;
        case FramePhase::PlatformEvents: Dispatcher::RunDue(Time::realtimeSinceStartup); break;
        case FramePhase::Update: w.RunUpdate(); break;
        case FramePhase::Routines: scheduler_->RunFrame(Time::time, Time::realtimeSinceStartup); break;
        case FramePhase::FixedSteps: runFixedSteps(); break;
        case FramePhase::Animation:
            detail::UpdateTweens();
            detail::UpdateTimelines();
            break;
        case FramePhase::LateUpdate: w.RunLateUpdate(); break;
        case FramePhase::EndOfFrameRoutines: scheduler_->RunEndOfFrame(); break;
        // Comes before SavedState, so values saved by OnDestroy are in the same frame's commit.
        case FramePhase::Destruction: w.DestroyPending(); break;
        case FramePhase::SavedState: prefs_->commitPending(); break;
        case FramePhase::BackgroundLoads: detail::UpdateBackgroundLoads(Time::realtimeSinceStartup); break;
        case FramePhase::SceneSwitch: performSceneSwitch(); break;
        case FramePhase::EndOfFrameWork: {
            // Taking the list out first lets a callback call AtEndOfFrame again: the new work
            // lands in the emptied member and runs next frame.
            auto work = std::move(endOfFrame_);
            endOfFrame_.clear();
            for (auto& fn : work) guarded([] { return std::string("End-of-frame work"); }, fn);
            break;
        }
    }
}

void Engine::runFixedSteps() {
    World& w = *world_;
    fixedAccumulator_ += Time::deltaTime;
    // Time left over from earlier frames counts too. With a step of 0.02 and 0.05 accumulated, two
    // steps run and 0.01 is carried on.
    for (int i = 0; i < kMaxFixedStepsPerFrame && fixedAccumulator_ >= Time::fixedDeltaTime; ++i) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        w.RunFixedUpdate();
        // Hooks added since the last step join now, so none is added while the list is walked.
        if (!addedFixedStepHooks_.empty()) {
            for (auto& entry : addedFixedStepHooks_) fixedStepHooks_.push_back(std::move(entry));
            addedFixedStepHooks_.clear();
        }
        // A hook may add or remove hooks here: additions go to the waiting list and removals only
        // set a flag, so this list keeps its shape until the erase below.
        for (auto& entry : fixedStepHooks_) {
            if (entry.removed) continue;
            guarded([&] { return "Fixed-step hook '" + entry.name + "'"; }, [&] { entry.hook(Time::fixedDeltaTime); });
        }
        std::erase_if(fixedStepHooks_, [](const FixedStepHookEntry& entry) { return entry.removed; });
        guarded([] { return std::string("Fixed-step routines"); }, [&] { scheduler_->RunFixedStep(); });
    }
    // After the step limit, at most one step is kept and the rest is dropped. With a step of 0.02,
    // 0.333 runs 8 steps, leaves 0.173 and is cut to 0.02, which also keeps alpha at or below 1.
    fixedAccumulator_ = std::min<double>(fixedAccumulator_, Time::fixedDeltaTime);
    for (auto& entry : addedAfterFixedStepsHooks_) afterFixedStepsHooks_.push_back(std::move(entry));
    addedAfterFixedStepsHooks_.clear();
    const double alpha = fixedAccumulator_ / Time::fixedDeltaTime;
    for (auto& entry : afterFixedStepsHooks_) {
        if (entry.removed) continue;
        guarded([&] { return "After-fixed-steps hook '" + entry.name + "'"; }, [&] { entry.hook(alpha); });
    }
    std::erase_if(afterFixedStepsHooks_, [](const FixedStepHookEntry& entry) { return entry.removed; });
}

uint64_t Engine::AddFixedStepHook(std::string name, FixedStepHook hook) {
    // Both kinds of hook draw from this counter, so an id matches one hook across all four lists.
    const uint64_t id = nextFixedStepHookId_++;
    addedFixedStepHooks_.push_back({id, std::move(name), std::move(hook)});
    return id;
}

uint64_t Engine::AddAfterFixedStepsHook(std::string name, AfterFixedStepsHook hook) {
    const uint64_t id = nextFixedStepHookId_++;
    addedAfterFixedStepsHooks_.push_back({id, std::move(name), std::move(hook)});
    return id;
}

void Engine::RemoveFixedStepHook(uint64_t id) {
    // The waiting lists are searched too, so a hook removed before it joins never runs. An unknown
    // id changes nothing.
    for (auto* list : {&fixedStepHooks_, &addedFixedStepHooks_, &afterFixedStepsHooks_, &addedAfterFixedStepsHooks_})
        for (auto& entry : *list)
            if (entry.id == id) entry.removed = true;
}

void Engine::RunFrames(int frames) {
    // A quit request is seen between frames; the frame that made it still finishes.
    for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void Engine::RunFor(double seconds) {
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    double end = clock_->Now() + seconds - 1e-9;
    while (clock_->Now() < end && !quitRequested_) Step();
}

bool Engine::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    double end = clock_->Now() + maxSeconds;
    while (!quitRequested_) {
        // Tested before the time limit, so a condition met in the last allowed frame still counts,
        // and a maxSeconds of 0 tests once without stepping.
        if (done()) return true;
        if (clock_->Now() >= end) return false;
        Step();
    }
    return done();
}

void Engine::RequestSceneSwitch(const std::string& name) {
    // Holds one request: a later call in the same frame replaces the name.
    hasPendingSwitch_ = true;
    pendingSceneName_ = name;
}

void Engine::AtEndOfFrame(std::function<void()> work) { endOfFrame_.push_back(std::move(work)); }

void Engine::performSceneSwitch() {
    if (!hasPendingSwitch_) return;
    // Cleared before the switch, so a request made while the new scene is being built survives for
    // the next frame.
    hasPendingSwitch_ = false;
    const detail::SceneInfo* info = detail::FindScene(pendingSceneName_);
    if (!info) return;
    Debug::Log("Loading scene \"" + info->name + "\"");
    detail::FinishBackgroundLoads(info->name);
    world_->SwitchScene(info->name, info->buildIndex, info->builder);
}

}  // namespace engine
