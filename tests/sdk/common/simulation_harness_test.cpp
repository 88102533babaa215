// The simulated SDKs' shared machinery: stale posted work, screens over the app, trips away, defaults files.
#include "sdk/common/simulation_harness.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/content/content_reader.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/common/simulation_defaults.h"
#include "tests/sdk/ads_test_support.h"

namespace {

using engine::Application;
using sdk::common::SimulationHarness;

// Exercises the harness against a live engine and the static Application state, and further down
// the loading of a defaults file. Posted work runs as the engine runs, while screens and trips
// away change the pause and focus flags that the tests read back. Member order matters here:
// harness is declared after eng, so it is destroyed first, and the Reset in the destructor runs
// while the engine still exists.
class Harness : public ::testing::Test {
protected:
    Harness() { engine::Debug::SetEchoToStderr(false); }
    ~Harness() override { harness.Reset(); }

    engine::Engine eng;
    SimulationHarness harness;
};

TEST_F(Harness, WorkPostedBeforeAResetNeverRuns) {
    int ran = 0;
    harness.Post([&] { ran += 1; });
    harness.PostAfter(1.0, [&] { ran += 10; });
    harness.Reset();
    harness.Post([&] { ran += 100; });
    eng.RunFor(2.0);
    // The amounts add up differently for each combination, so 100 proves that just the post made
    // after Reset ran. A stale immediate post would give 101 and a stale delayed one 110, as two
    // seconds outlast its delay.
    EXPECT_EQ(ran, 100);
}

TEST_F(Harness, TheAppStaysPausedUntilItsLastScreenClosesUnlessThePlayerIsAway) {
    struct Case {
        const char* name;
        bool away;
    };
    for (const Case c : {Case{"in the app", false}, Case{"away", true}}) {
        SCOPED_TRACE(c.name);
        harness.OpenScreen();
        harness.OpenScreen();
        EXPECT_TRUE(Application::isPaused);
        EXPECT_FALSE(Application::isFocused);
        // With the player away, closing the last screen must leave the app paused; otherwise the
        // SDK would resume an app that is not in front.
        if (c.away) harness.LeaveApp();
        harness.CloseScreen();
        EXPECT_TRUE(Application::isPaused) << "one screen is still open";
        harness.CloseScreen();
        EXPECT_EQ(Application::isPaused, c.away);
        EXPECT_EQ(Application::sdkScreensOpen, 0);
        harness.CloseScreen();  // one close too many changes nothing
        EXPECT_EQ(Application::sdkScreensOpen, 0);
        // The away case ends with the app still paused, so the static flags are put back by hand
        // before the next case or test.
        harness.Reset();
        Application::SetPause(false);
        Application::SetFocus(true);
    }
}

TEST_F(Harness, AResetGivesBackTheFocusItsScreensTook) {
    harness.OpenScreen();
    // No screen is closed first: Reset itself has to undo the pause and bring the count to zero.
    harness.Reset();
    EXPECT_FALSE(Application::isPaused);
    EXPECT_TRUE(Application::isFocused);
    EXPECT_EQ(harness.screensOpen(), 0);
}

TEST_F(Harness, ATripAwayRefusesLoadsUntilBackAndTheCountedOnesAfter) {
    bool lastChange = false;
    int changes = 0;
    // The first function hears each change between away and back. The second gives how many loads
    // to go on refusing after the return, here two.
    harness.WatchBackground([&](bool away) { lastChange = away, ++changes; }, [] { return 2; });
    Application::SetPause(true);
    EXPECT_TRUE(harness.inBackground());
    EXPECT_TRUE(lastChange);
    EXPECT_TRUE(harness.RefuseLoad());
    EXPECT_TRUE(harness.RefuseLoad()) << "every load is refused while away";
    Application::SetPause(false);
    EXPECT_FALSE(lastChange);
    EXPECT_EQ(changes, 2);
    // Each call uses up one of the two counted refusals, so the third load goes through.
    EXPECT_TRUE(harness.RefuseLoad());
    EXPECT_TRUE(harness.RefuseLoad());
    EXPECT_FALSE(harness.RefuseLoad());

    // An SDK screen pauses the app without a trip away.
    harness.OpenScreen();
    EXPECT_FALSE(harness.inBackground());
    EXPECT_EQ(changes, 2);
}

struct Settings {
    double latencySeconds = 0.5;
};
// Empty braces keep the member initialiser, so the built-in latency is 0.5, the value expected
// below when the file is refused.
Settings BuiltIn() { return {}; }
// Returns the reader's error text, which is empty on success, and writes the latency it finds into
// parsed.
std::string ParseSettings(const std::filesystem::path& file, Settings& parsed) {
    std::string error;
    engine::ReadContentFile(file, [&](const engine::ContentObject& root) { root.OptionalSeconds("latencySeconds", parsed.latencySeconds); }, error);
    return error;
}

TEST(SimulationDefaultsFile, ABadFileLogsOneLineAndTheBuiltInDefaultsStay) {
    sdktest::TempDir dir;
    // contentPath is static and outlives this test, so the old value is kept here and put back at
    // the end.
    const auto saved = Application::contentPath;
    Application::contentPath = dir.path();
    std::filesystem::create_directories(dir.path() / "sim");
    sdk::common::SimulationDefaults<Settings> defaults("sim/test.json", BuiltIn, ParseSettings);

    // 1e400 is well-formed JSON but lies beyond the largest double, about 1.8e308. The file is
    // refused for its value, not for its syntax.
    sdktest::WriteFile(dir.path() / "sim/test.json", R"({"latencySeconds": 1e400})");
    engine::LogCapture log;
    EXPECT_FALSE(defaults.EnsureLoaded());
    EXPECT_EQ(defaults.get().latencySeconds, 0.5);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, (dir.path() / "sim/test.json").string() + ": latencySeconds: the number 1e400 is too large");
    EXPECT_FALSE(defaults.EnsureLoaded()) << "read once";
    EXPECT_EQ(log.lines().size(), 1u);

    sdktest::WriteFile(dir.path() / "sim/test.json", R"({"latencySeconds": 2})");
    // Without Forget the failed first attempt would stand, and the corrected file would not be
    // read.
    defaults.Forget();
    EXPECT_TRUE(defaults.EnsureLoaded()) << "a new process reads the file again";
    EXPECT_EQ(defaults.get().latencySeconds, 2.0);
    // Load reports a failure through a non-empty message and must leave the 2.0 from the earlier
    // file in place.
    EXPECT_NE(defaults.Load(dir.path() / "sim/missing.json"), "");
    EXPECT_EQ(defaults.get().latencySeconds, 2.0) << "a refused file changes nothing";
    Application::contentPath = saved;
}

}  // namespace
