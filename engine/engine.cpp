// The frame loop.
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

#include "engine/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {
namespace {

Engine* gEngine = nullptr;

// A frame longer than this (a stall, a debugger) advances game time by this much only.
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
// Fixed steps per frame at most, so a slow frame cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 8;

template <class Fn>
void phase(const char* name, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Frame phase '") + name + "' failed: " + e.what());
    }
}

}  // namespace

Engine::Engine(EngineOptions options) : clock_(std::move(options.clock)) {
    if (gEngine) throw std::logic_error("Only one engine may run at a time");
    if (!clock_) clock_ = std::make_unique<VirtualClock>();
    Time::Reset();
    Application::Reset();
    AudioListener::SetVolume(1.0f);
    Dispatcher::Reset();
    detail::ClearBackgroundLoads();
    if (options.prefs) {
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
    lastRealtime_ = clock_->Now();
}

Engine::~Engine() {
    if (prefs_) prefs_->flush();
    world_.reset();
    scheduler_.reset();
    Dispatcher::Reset();
    detail::ClearBackgroundLoads();
    SetPrefs(nullptr);
    gEngine = nullptr;
}

Engine& Engine::Current() {
    if (!gEngine) throw std::logic_error("No engine is running: create an engine::Engine first");
    return *gEngine;
}

bool Engine::Exists() { return gEngine != nullptr; }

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
    double realDelta = std::max(0.0, now - lastRealtime_);
    lastRealtime_ = now;
    double clamped = std::min(realDelta, kMaximumDeltaTime);
    Time::unscaledDeltaTime = float(clamped);
    Time::deltaTime = float(clamped * Time::timeScale);
    Time::time += Time::deltaTime;
    Time::unscaledTime = now;
    Time::realtimeSinceStartup = now;
}

void Engine::Step() {
    sampleTime();
    World& w = *world_;
    phase("Start", [&] { w.RunPendingStarts(); });
    phase("platform events", [&] { Dispatcher::RunDue(Time::realtimeSinceStartup); });
    phase("Update", [&] { w.RunUpdate(); });
    phase("routines", [&] { scheduler_->RunFrame(Time::time, Time::realtimeSinceStartup); });
    phase("fixed steps", [&] {
        fixedAccumulator_ += Time::deltaTime;
        for (int i = 0; i < kMaxFixedStepsPerFrame && fixedAccumulator_ >= Time::fixedDeltaTime; ++i) {
            fixedAccumulator_ -= Time::fixedDeltaTime;
            w.RunFixedUpdate();
            scheduler_->RunFixedStep();
        }
        fixedAccumulator_ = std::min<double>(fixedAccumulator_, Time::fixedDeltaTime);
    });
    phase("LateUpdate", [&] { w.RunLateUpdate(); });
    phase("end of frame", [&] { scheduler_->RunEndOfFrame(); });
    phase("destruction", [&] { w.DestroyPending(); });
    phase("saved state", [&] { prefs_->commitPending(); });
    phase("background loads", [&] { detail::UpdateBackgroundLoads(Time::realtimeSinceStartup); });
    phase("scene switch", [&] { performSceneSwitch(); });
    phase("end-of-frame work", [&] {
        auto work = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : work) fn();
    });
    ++Time::frameCount;
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void Engine::RunFor(double seconds) {
    double end = clock_->Now() + seconds - 1e-9;
    while (clock_->Now() < end && !quitRequested_) Step();
}

bool Engine::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    double end = clock_->Now() + maxSeconds;
    while (!quitRequested_) {
        if (done()) return true;
        if (clock_->Now() >= end) return false;
        Step();
    }
    return done();
}

void Engine::RequestSceneSwitch(const std::string& name, int buildIndex) {
    hasPendingSwitch_ = true;
    pendingSceneName_ = name;
    pendingBuildIndex_ = buildIndex;
}

void Engine::AtEndOfFrame(std::function<void()> work) { endOfFrame_.push_back(std::move(work)); }

void Engine::performSceneSwitch() {
    if (!hasPendingSwitch_) return;
    hasPendingSwitch_ = false;
    const detail::SceneInfo* info = detail::FindScene(pendingSceneName_);
    if (!info) return;
    Debug::Log("Loading scene \"" + info->name + "\"");
    detail::FinishBackgroundLoads(info->name);
    world_->SwitchScene(info->name, info->buildIndex, info->builder);
}

}  // namespace engine
