// The simulated SDKs' shared machinery: stale-work guard, screens over the app, background trips.
#include "sdk/common/simulation_harness.h"

#include <set>
#include <string>
#include <utility>

#include "engine/application.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "sdk/common/simulation_defaults.h"

namespace sdk::common {
namespace {

// Gives the simulated SDKs posted work that a reset makes stale, counted screens that take and
// return the app's focus, and a pause listener that separates real trips to the background from
// pauses caused by SDK screens. Opening and closing a screen changes both this harness's count and
// the application-wide one, and the listener reads the latter. LeaveApp and ComeBack set the state
// that RefuseLoad answers from.
std::set<std::string>& reportedDefaultsErrors() {
    static std::set<std::string> lines;
    return lines;
}

[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("sdk.common", [] { reportedDefaultsErrors().clear(); });

}  // namespace

void ReportDefaultsError(const std::string& line) {
    // insert reports true only for a line not yet in the set, so a repeated error is logged once
    // until the process reset clears the set.
    if (reportedDefaultsErrors().insert(line).second) engine::Debug::LogError(line);
}

void SimulationHarness::Reset() {
    // Give back the focus our screens took, so a reset in the middle of an ad leaves a running app.
    while (screensOpen_ > 0) CloseScreen();
    if (pauseListenerId_) engine::Application::RemoveListener(pauseListenerId_);
    pauseListenerId_ = 0;
    inBackground_ = false;
    refuseUntilForeground_ = false;
    refuseRemaining_ = 0;
    // Work posted earlier carries the old number and fails the comparison when it runs; nothing is
    // removed from the dispatcher.
    ++generation_;
}

void SimulationHarness::Post(std::function<void()> work) const {
    // The generation is copied when posting and compared when running: work posted under 1 is
    // dropped if Reset has made it 2 by then.
    engine::Dispatcher::Post([this, g = generation_, work = std::move(work)] {
        if (g == generation_) work();
    });
}

void SimulationHarness::PostAfter(double seconds, std::function<void()> work) const {
    engine::Dispatcher::PostAfterRealtime(seconds, [this, g = generation_, work = std::move(work)] {
        if (g == generation_) work();
    });
}

void SimulationHarness::OpenScreen() {
    ++screensOpen_;
    // Raised before SetPause so that a pause listener finds a screen open and does not take this
    // pause for a trip to the background.
    ++engine::Application::sdkScreensOpen;
    engine::Application::SetFocus(false);
    engine::Application::SetPause(true);
}

void SimulationHarness::CloseScreen() {
    // A surplus close is ignored, so this harness cannot give back a screen that another SDK
    // holds.
    if (screensOpen_ == 0) return;
    --screensOpen_;
    if (engine::Application::sdkScreensOpen > 0) --engine::Application::sdkScreensOpen;
    // With one screen open in each of two SDKs, the first close leaves the shared count at 1 and
    // the app paused; the second brings it to 0 and resumes the app.
    if (engine::Application::sdkScreensOpen == 0 && !inBackground_) {
        engine::Application::SetPause(false);
        engine::Application::SetFocus(true);
    }
}

void SimulationHarness::WatchBackground(std::function<void(bool)> onChange, std::function<int()> refuseAfterForeground) {
    // Calling again replaces the earlier listener, so one trip is not handled twice.
    if (pauseListenerId_) engine::Application::RemoveListener(pauseListenerId_);
    pauseListenerId_ = engine::Application::AddPauseListener(
        [this, onChange = std::move(onChange), refuseAfterForeground = std::move(refuseAfterForeground)](bool paused) {
            if (paused) {
                // Our own screens and other SDKs' screens pause the app without leaving it.
                if (engine::Application::sdkScreensOpen > 0 || inBackground_) return;
                LeaveApp();
                if (onChange) onChange(true);
            } else if (inBackground_) {
                // The state changes before onChange runs, so the callback already sees
                // inBackground() as false.
                ComeBack(refuseAfterForeground ? refuseAfterForeground() : 0);
                if (onChange) onChange(false);
            }
        });
}

void SimulationHarness::LeaveApp() {
    inBackground_ = true;
    refuseUntilForeground_ = true;
}

void SimulationHarness::ComeBack(int refuseAfterForeground) {
    inBackground_ = false;
    refuseUntilForeground_ = false;
    refuseRemaining_ = refuseAfterForeground;
}

// After ComeBack(2) the next two calls return true and the third returns false. Refusals while
// still away do not use up the count.
bool SimulationHarness::RefuseLoad() {
    if (refuseUntilForeground_) return true;
    if (refuseRemaining_ > 0) {
        --refuseRemaining_;
        return true;
    }
    return false;
}

}  // namespace sdk::common
