// The main-thread dispatcher: work posted here runs in the "platform events" phase of a frame.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// SDK stand-ins deliver every callback through here, so no callback runs inside the call that
// caused it. Running happens on the main thread only; posting and cancelling are safe from any
// thread (one mutex guards the queue; nothing else is read when posting).
//
// Real-time delays: the main thread's clock (Time::realtimeSinceStartup) belongs to the main
// thread. Work posted on the main thread counts its delay from that clock at once; work posted on
// any other thread waits in the queue with its delay still relative, and the main thread fixes its
// deadline from the clock of the frame that takes it in, so such a delay can count from up to one
// frame later than the call. Work runs in order of deadline, then of posting, so the work one
// thread posts with Post runs in the order it was posted.
class Dispatcher {
public:
    // Runs `work` in the platform-events phase of the next frame.
    static void Post(std::function<void()> work);
    // Runs `work` in the first frame in which at least `seconds` of real (unscaled) time have
    // passed since now (see the class comment for calls from other threads). Returns an id for Cancel.
    static uint64_t PostAfterRealtime(double seconds, std::function<void()> work);
    // Drops the work with this id if it has not run yet; unknown ids do nothing.
    static void Cancel(uint64_t id);

    // Engine side, main thread: runs everything that is due at `realtimeNow` (seconds of real
    // time). Work posted while running waits for the next frame. The thread that calls this (or
    // Reset) is the main thread from then on.
    static void RunDue(double realtimeNow);
    // Number of items waiting (due or not).
    static size_t Pending();
    // Drops everything (a new engine instance starts clean) and makes the calling thread the main one.
    static void Reset();
};

}  // namespace engine
