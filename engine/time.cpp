// Game time values and the real clock.
#include "engine/time.h"

namespace engine {

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    time = 0.0;
    unscaledTime = 0.0;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
    fixedDeltaTime = 0.02f;
    targetFrameRate = 60;
}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
