// Game time: the process-wide time scale and the frame's time values, read once per frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

// Frame time values, sampled once per frame by the engine so that every reader in a frame sees
// the same time. All in seconds.
struct Time {
    static inline float timeScale = 1.0f;         // process-wide; 0 stops game time
    static inline float deltaTime = 0.0f;         // last frame, scaled
    static inline float unscaledDeltaTime = 0.0f; // last frame, real time
    static inline double time = 0.0;              // scaled time since start
    static inline double unscaledTime = 0.0;      // real time since start, sampled at frame start
    static inline double realtimeSinceStartup = 0.0;
    static inline int64_t frameCount = 0;
    static inline float fixedDeltaTime = 0.02f;   // physics step
    static inline int targetFrameRate = 60;

    static void Reset();
};

// Where real time comes from: the desktop reads the steady clock, headless runs and tests advance
// a virtual clock by a fixed step per frame.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made.
    virtual double Now() const = 0;
    // Called once per frame before sampling; a virtual clock moves forward here.
    virtual void BeginFrame() {}
};

class RealClock final : public Clock {
public:
    double Now() const override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() const override { return now_; }
    void BeginFrame() override { now_ += step_; }
    double step() const { return step_; }
    void setStep(double step) { step_ = step; }
    // Moves time on without a frame (a long stall, as when the app was in the background).
    void Advance(double seconds) { now_ += seconds; }

private:
    double step_;
    double now_ = 0.0;
};

}  // namespace engine
