// The machinery every simulated SDK shares: a reset counter that makes posted work stale, the SDK's screens over the app, and trips to the background.
#pragma once

#include <cstdint>
#include <functional>

namespace sdk::common {

class SimulationHarness {
public:
    SimulationHarness() = default;
    SimulationHarness(const SimulationHarness&) = delete;
    SimulationHarness& operator=(const SimulationHarness&) = delete;

    // ---- Reset ----

    // Closes every screen this SDK has open (the app gets its focus back), stops watching trips to
    // the background, forgets the background state and makes all work posted so far stale.
    void Reset();
    // A number that changes at every Reset; posted work that sees another one is dropped.
    uint64_t generation() const { return generation_; }

    // Dispatcher wrappers that drop the work when Reset ran in between. `seconds` are real time.
    // The harness must outlive the work (it is a process-wide static of its SDK).
    void Post(std::function<void()> work) const;
    void PostAfter(double seconds, std::function<void()> work) const;

    // ---- Screens over the app ----

    // A full-screen ad, form or clicked banner's page covers the app: focus lost and paused while
    // at least one SDK screen is open; both come back when the last one closes, unless the player
    // is away from the app.
    void OpenScreen();
    void CloseScreen();
    int screensOpen() const { return screensOpen_; }

    // ---- Trips to the background ----

    // Registers the pause listener that tells a real trip to the background from the pause the
    // SDKs' own screens cause (again after the engine cleared its listeners). `onChange` runs after
    // each change with the new state; `refuseAfterForeground` gives the loads still refused once
    // back (read when the app returns).
    void WatchBackground(std::function<void(bool inBackground)> onChange, std::function<int()> refuseAfterForeground);
    // The player left the app from an SDK screen, and came back to it.
    void LeaveApp();
    void ComeBack(int refuseAfterForeground);
    bool inBackground() const { return inBackground_; }
    // The refuse-after-background fault: true while away and for the counted loads after coming
    // back; each refused load after coming back uses one up.
    bool RefuseLoad();

private:
    uint64_t generation_ = 1;
    int screensOpen_ = 0;  // this SDK's share of Application::sdkScreensOpen
    uint64_t pauseListenerId_ = 0;
    bool inBackground_ = false;
    bool refuseUntilForeground_ = false;
    int refuseRemaining_ = 0;
};

}  // namespace sdk::common
