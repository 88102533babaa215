// The main-thread dispatcher: work posted here runs in the "platform events" phase of a frame.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// SDK stand-ins deliver every callback through here, so no callback runs inside the call that
// caused it. Posting is thread-safe; running happens on the main thread only.
class Dispatcher {
public:
    // Runs `work` in the platform-events phase of the next frame.
    static void Post(std::function<void()> work);
    // Runs `work` in the first frame in which at least `seconds` of real (unscaled) time have
    // passed since now. Returns an id for Cancel.
    static uint64_t PostAfterRealtime(double seconds, std::function<void()> work);
    static void Cancel(uint64_t id);

    // Engine side: runs everything that is due. Work posted while running waits for the next frame.
    static void RunDue(double realtimeNow);
    // Number of items waiting (due or not).
    static size_t Pending();
    // Drops everything (a new engine instance starts clean).
    static void Reset();
};

}  // namespace engine
