// The level countdown: process-wide hold and stop flags, a half-speed clock and its bound text.
#include "game/gameplay/countdown_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/operations.h"
#include "engine/process_state.h"
#include "engine/time.h"

bool CountdownTimer::isPaused = true;
bool CountdownTimer::isStopped = false;

namespace {
// Only a new engine (a new run, or between tests) puts the flags back: scene loads keep them.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.countdown_timer", [] {
    CountdownTimer::Instance = {};
    CountdownTimer::isPaused = true;
    CountdownTimer::isStopped = false;
});
}  // namespace

void CountdownTimer::StartTimer() {
    isPaused = false;
    isStopped = false;
    // Without this a countdown that ended at its first step (the stop flag left by the level
    // before) would never run again: no time-out, and always the full startTime as bonus.
    CountdownTimer* current = Instance.get();
    if (current && current->firstFrameDone_ && !current->counting() && current->isActiveAndEnabled())
        current->startRun();
}

void CountdownTimer::PauseTimer() { isPaused = true; }

void CountdownTimer::StopTimer() { isStopped = true; }

void CountdownTimer::Timer() { startRun(); }

std::string CountdownTimer::TimeText(float seconds) {
    const float t = std::max(seconds, 0.0f);
    const long minutes = static_cast<long>(std::floor(t / 60.0f));
    const long secs = static_cast<long>(std::floor(std::fmod(t, 60.0f)));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "Time = %02ld:%02ld", minutes, secs);
    return buffer;
}

bool CountdownTimer::counting() const {
    return std::any_of(runs_.begin(), runs_.end(), [](const engine::RoutineHandle& h) { return h.running(); });
}

void CountdownTimer::Awake() {
    Instance = engine::Ref<CountdownTimer>(this);
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<CountdownTimer> self(this);
    engine::Operations::Register("CountdownTimer.StartTimer", owner, 0, [](const engine::OperationArgs&) { StartTimer(); });
    engine::Operations::Register("CountdownTimer.PauseTimer", owner, 0, [](const engine::OperationArgs&) { PauseTimer(); });
    engine::Operations::Register("CountdownTimer.StopTimer", owner, 0, [](const engine::OperationArgs&) { StopTimer(); });
    engine::Operations::Register("CountdownTimer.Timer", owner, 0, [self](const engine::OperationArgs&) {
        if (self) self->Timer();
    });
}

void CountdownTimer::Start() {
    timeRemaining = startTime;
    firstFrameDone_ = true;
    startRun();
}

void CountdownTimer::startRun() {
    std::erase_if(runs_, [](const engine::RoutineHandle& h) { return !h.running(); });
    const engine::RoutineHandle run = StartRoutine(Countdown());
    if (run.running()) runs_.push_back(run);
}

engine::Routine CountdownTimer::Countdown() {
    // The routine is stopped with its host, so `this` lives as long as the routine runs.
    for (;;) {
        if (isStopped) co_return;
        if (isPaused) {
            co_await engine::Wait::NextFrame();
            continue;
        }
        if (timeRemaining > 0.0f) {
            timeRemaining -= engine::Time::deltaTime;
            if (timerText) timerText->text = TimeText(timeRemaining);
            // Two frames per step: the clock runs at half the speed of game time, as the levels'
            // start times were tuned for.
            co_await engine::Wait::NextFrame();
            co_await engine::Wait::NextFrame();
            continue;
        }
        if (timerText) timerText->text = "Time = 00:00";
        isStopped = true;
        co_return;
    }
}
