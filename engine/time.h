// Game time: the process-wide time scale and the frame's time values, read once per frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

// Frame time values, sampled once per frame by the engine so that every reader in a frame sees
// the same time. All in seconds.
//
// The values are defined in time.cpp, beside their registered reset, so every program that reads
// them also links the reset that a new engine runs.
struct Time {
    static float timeScale;          // process-wide; 0 stops game time
    static float deltaTime;          // last frame, scaled
    static float unscaledDeltaTime;  // last frame, real time
    static double time;              // scaled time since start
    static double unscaledTime;      // real time since start, sampled at frame start
    static double realtimeSinceStartup;
    static int64_t frameCount;
    static float fixedDeltaTime;     // the fixed step: 1/60 s of game time
    static int targetFrameRate;

    // Back to the values of a fresh start (a new engine runs it through the process-state reset).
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
