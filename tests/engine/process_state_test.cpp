// Process-wide state: a new engine starts every registered module afresh, a scene change does not.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Checks which process-wide values go back to their start and when: a new Engine resets them,
// while a scene switch leaves them alone. A table pairs a change to one value with a check that it
// is back at its start, and the first test applies every change under one engine before running
// every check under the next. The other tests cover a throwing reset and access to saved state
// outside an engine's life. The state is shared by the whole process, so each test begins with a
// ProcessStateReset guard.
struct StateCase {
    const char* what;
    std::function<void()> change;  // leaves the state as a run might
    std::function<bool()> fresh;   // true when the state is back at its start
};

// Each change has to move the value off the start its check expects, or the row would pass without
// any reset: the clock advances by 3600 and must read 0 ticks again.
const StateCase kEngineState[] = {
    {"time scale", [] { Time::timeScale = 0; }, [] { return Time::timeScale == 1.0f; }},
    {"frame count", [] { Time::frameCount = 99; }, [] { return Time::frameCount == 0; }},
    {"reachability", [] { Application::internetReachability = NetworkReachability::NotReachable; },
     [] { return Application::internetReachability == NetworkReachability::ReachableViaLocalAreaNetwork; }},
    {"language", [] { Application::systemLanguage = "German"; }, [] { return Application::systemLanguage == "English"; }},
    {"device clock", [] { Application::AdvanceClock(3600); }, [] { return Application::clockOffsetTicks == 0; }},
    {"quitting", [] { Application::isQuitting = true; }, [] { return !Application::isQuitting; }},
    {"screens open", [] { Application::sdkScreensOpen = 2; }, [] { return Application::sdkScreensOpen == 0; }},
    {"listener volume", [] { AudioListener::SetVolume(0.25f); }, [] { return AudioListener::volume() == 1.0f; }},
    {"operations", [] { Operations::RegisterStatic("Truck.Honk", 0, [](const OperationArgs&) {}); },
     [] { return Operations::Names().empty(); }},
    {"posted work", [] { Dispatcher::PostAfterRealtime(30, [] {}); }, [] { return Dispatcher::Pending() == 0; }},
    {"build list", [] { SceneManager::Register("Farm", 0, [](Scene&) {}); },
     [] { return SceneManager::sceneCountInBuildSettings() == 0; }},
    {"background load time", [] { SceneManager::backgroundLoadSeconds = 4; },
     [] { return SceneManager::backgroundLoadSeconds == 0.5; }},
};

TEST(ProcessState, ANewEngineStartsEveryEngineModuleAfresh) {
    testsupport::ProcessStateReset guard;
    // Held in an optional so one engine's life can end and another's begin while the guard stays
    // in place.
    std::optional<Engine> eng;
    eng.emplace();
    for (const StateCase& c : kEngineState) c.change();
    // The first engine is gone before the second is built, so the two never overlap.
    eng.reset();
    eng.emplace();
    for (const StateCase& c : kEngineState) EXPECT_TRUE(c.fresh()) << c.what;
}

TEST(ProcessState, ASceneChangeKeepsProcessWideState) {
    testsupport::ProcessStateReset guard;
    Engine eng;
    SceneManager::Register("Menu", 0, [](Scene&) {});
    SceneManager::Register("Level", 1, [](Scene&) {});
    eng.Boot(0);
    Time::timeScale = 0.5f;
    Application::systemLanguage = "German";
    AudioListener::SetVolume(0.25f);
    SceneManager::LoadScene("Level");
    eng.Step();
    // An ASSERT, because the three checks below would hold trivially if the switch had not
    // happened.
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(Application::systemLanguage, "German");
    EXPECT_EQ(AudioListener::volume(), 0.25f);
}

TEST(ProcessState, AResetThatThrowsDoesNotStopTheOthers) {
    testsupport::ProcessStateReset guard;
    bool later = false;
    // Throws an int, so a handler for std::exception alone would let it through.
    RegisterProcessReset("test.throws", [] { throw 1; });
    RegisterProcessReset("test.later", [&] { later = true; });
    ResetProcessState();
    EXPECT_TRUE(later);
    // Registering a module again replaces its reset, so these two go quiet for the next tests.
    RegisterProcessReset("test.throws", [] {});
    // The earlier lambda refers to the local `later`, so it must be replaced before this function
    // returns.
    RegisterProcessReset("test.later", [] {});
}

TEST(ProcessState, SavedStateIsUnreachableWithoutAnEngine) {
    testsupport::ProcessStateReset guard;
    EXPECT_THROW(Prefs(), std::logic_error);
    {
        Engine eng;
        // Write and read go through two separate Prefs temporaries, so the value has to live
        // behind them, not in the object.
        Prefs().writeInt("CoinsData", 200);
        EXPECT_EQ(Prefs().readInt("CoinsData"), 200);
    }
    // Asked again after the engine's scope has closed: its end must withdraw access too.
    EXPECT_THROW(Prefs(), std::logic_error);
}

}  // namespace
