// The level countdown: its remaining seconds become the time bonus of a completed level.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/text.h"

// Counts `timeRemaining` down in game time and shows it on `timerText` as "Time = MM:SS". The
// clock loses one frame's duration every second frame, so the shown time runs at half the speed of
// game time (290 shown seconds last about 580 seconds of play); the bonus is the shown value.
class CountdownTimer : public engine::Component {
public:
    // The countdown created last; absent once it is destroyed.
    static inline engine::Ref<CountdownTimer> Instance;
    // Process-wide on purpose: they take these values once per run (a new engine) and keep them
    // across scene loads, so a stop at the end of one level is still set when the next one starts.
    static bool isPaused;   // the countdown holds
    static bool isStopped;  // the countdown has ended

    engine::Ref<engine::Text> timerText;
    float startTime = 290.0f;     // seconds at the start of a level
    float timeRemaining = 0.0f;   // seconds left; the level end reads it for the bonus

    // Clears both flags. If this scene's countdown has already had its first frame and its routine
    // has ended (it saw the stop flag of an earlier level, or it ran out before a restart), the
    // routine starts again and counts on from `timeRemaining`, so the level keeps its clock.
    static void StartTimer();
    static void PauseTimer();  // sets isPaused
    static void StopTimer();   // sets isStopped
    // Starts one more run of the countdown routine (scene-bindable).
    void Timer();

    // "Time = " + minutes + ":" + seconds, both of `seconds` (taken as 0 when negative), whole
    // and at least two digits: 125.7 gives "Time = 02:05".
    static std::string TimeText(float seconds);
    // The completion bonus: `timeRemaining` truncated toward zero (coins).
    int TimeBonus() const { return static_cast<int>(timeRemaining); }
    // A run of the countdown routine is alive.
    bool counting() const;

    void Awake() override;
    void Start() override;

private:
    engine::Routine Countdown();
    void startRun();

    bool firstFrameDone_ = false;
    std::vector<engine::RoutineHandle> runs_;  // runs started here; finished ones are pruned
};
