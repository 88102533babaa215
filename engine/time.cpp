// Game time values and the real clock.
#include "engine/time.h"

#include "engine/process_state.h"

namespace engine {

// Static storage holds the frame's time values, and Time::Reset, registered below as a process
// reset, puts them back. Reset repeats these initial values, so a changed default has to change in
// both places. RealClock measures seconds on the steady clock from its own construction.
float Time::timeScale = 1.0f;
float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
double Time::time = 0.0;
double Time::unscaledTime = 0.0;
double Time::realtimeSinceStartup = 0.0;
int64_t Time::frameCount = 0;
float Time::fixedDeltaTime = 1.0f / 60.0f;
int Time::targetFrameRate = 60;

namespace {
[[maybe_unused]] const bool kTimeReset = RegisterProcessReset("engine.time", [] { Time::Reset(); });
}  // namespace

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    time = 0.0;
    unscaledTime = 0.0;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
    fixedDeltaTime = 1.0f / 60.0f;
    targetFrameRate = 60;
}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
