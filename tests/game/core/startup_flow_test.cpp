// The start-up flow: the tracking gate and the loading panel.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "game/core/att_acess.h"
#include "game/core/splash.h"
#include "sdk/tracking/tracking_authorization.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using sdk::tracking::AuthorizationStatus;
using sdk::tracking::TrackingAuthorization;

namespace {

// Follows the game from its first scene onward: a gate that polls the tracking status each frame,
// and a panel that fills a bar and then loads a scene. Each fixture test starts an engine, boots
// one of the registered scenes by index, lets time pass and reads the active scene, the text or
// the log. The pointers held here are borrowed from the engine's objects and stay valid only until
// the panel's scene is replaced.
struct PanelParts {
    Splash* splash;
    Image* bar;
    Text* text;
};

PanelParts makePanel(std::optional<std::string> target, bool visible) {
    auto& panel = GameObject::Create("LoadingPanel");
    auto& bar = GameObject::Create("LoadingBar", &panel.transform()).AddComponent<Image>();
    auto& text = GameObject::Create("LoadingText", &panel.transform()).AddComponent<Text>();
    // Hidden before Splash is attached, so its creation step waits for the later activation. For a
    // visible panel the fields below are filled in after attaching, so Splash cannot rely on them
    // during that call.
    if (!visible) panel.SetActive(false);
    auto& splash = panel.AddComponent<Splash>();
    splash._loadingBar = &bar;
    splash._loadingText = &text;
    splash._sceneName = std::move(target);
    return {&splash, &bar, &text};
}

// One fresh engine (and tracking status) per run, with the start-up build list.
struct StartupFixture : testsupport::EngineRunsTest {
    // The scenes are registered after the engine starts, because the build list begins afresh with
    // each engine. The tests pass these indices to Boot.
    Engine& start() {
        Engine& eng = StartEngine();
        SceneManager::Register("Gate", 0, [](Scene&) { GameObject::Create("ATTAcess").AddComponent<ATTAcess>(); });
        SceneManager::Register("Splash", 1, [](Scene&) {});
        SceneManager::Register("MainMenu", 2, [](Scene&) {});
        SceneManager::Register("Gameplay", 3, [](Scene&) {});
        SceneManager::Register("Loading", 4, [](Scene&) {});
        return eng;
    }
    std::string scene() const { return SceneManager::GetActiveScene().name(); }
};

}  // namespace

TEST_F(StartupFixture, TheGateLogsTheStatusEveryFrameAndWaitsWhileNotDetermined) {
    Engine& eng = start();
    eng.Boot(0);
    // Capturing starts after Boot, so exactly one line per frame is counted.
    LogCapture log;
    eng.RunFrames(60);  // one second, below the answer time-out
    EXPECT_EQ(log.count("Current authorization status: NOT_DETERMINED"), 60);
    EXPECT_EQ(scene(), "Gate");
}

TEST_F(StartupFixture, TheGateGoesOnToSplashAfterTheTimeOutWithoutAnAnswer) {
    for (auto status : {AuthorizationStatus::NOT_DETERMINED, AuthorizationStatus::RESTRICTED}) {
        Engine& eng = start();
        // Set after start(), which brings a fresh status, and before Boot, so the gate meets it
        // from its first poll.
        TrackingAuthorization::SetStatus(status);
        eng.Boot(0);
        eng.RunFor(2.9);
        EXPECT_EQ(scene(), "Gate");
        // The two runs end at 2.9 s and 3.1 s, on either side of the time-out. RESTRICTED waits it
        // out just as NOT_DETERMINED does.
        eng.RunFor(0.2);
        EXPECT_EQ(scene(), "Splash") << sdk::tracking::ToString(status);
    }
}

TEST_F(StartupFixture, AnAnswerLoadsSplashExactlyOnceWithItsLine) {
    struct Case {
        AuthorizationStatus status;
        const char* line;
    };
    for (auto c : {Case{AuthorizationStatus::AUTHORIZED, "AUTHORIZED Splash Loading"},
                   Case{AuthorizationStatus::DENIED, "DENIED Splash Loading"}}) {
        Engine& eng = start();
        eng.Boot(0);
        auto* gate = GameObject::Find("ATTAcess")->GetComponent<ATTAcess>();
        // Keep the gate alive across the switch, so that later polls could load again.
        DontDestroyOnLoad(gate->gameObject());
        TrackingAuthorization::SetStatus(c.status);
        LogCapture log;
        eng.RunFrames(30);
        EXPECT_EQ(scene(), "Splash");
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_EQ(log.count("Loading scene \"Splash\""), 1);
        // Shows that the kept gate really went on polling; without this, the single load counted
        // above would prove little.
        EXPECT_GE(log.count("Current authorization status: " + sdk::tracking::ToString(c.status)), 30);
    }
}

TEST_F(StartupFixture, TheBarShowsZeroToNinetyNinePercentThenDoneAndSwitchesAfterNineSeconds) {
    Engine& eng = start();  // 1/60 s frames
    eng.Boot(2);
    auto parts = makePanel("Gameplay", true);
    std::vector<std::string> shown;
    int fillingFrames = 0;
    // From here on this local hides the fixture's start() method.
    double start = Time::time;
    // The 20 s limit ends the loop if the switch never comes.
    while (scene() != "Gameplay" && Time::time - start < 20) {
        eng.Step();
        // Leave before touching parts: the switch has destroyed the panel along with its scene.
        if (scene() == "Gameplay") break;
        const std::string& t = parts.text->text;
        // Stores a text only when it changes, so the entry before "DONE!" is the last percentage
        // shown.
        if (shown.empty() || shown.back() != t) shown.push_back(t);
        if (parts.bar->fillAmount() > 0 && parts.bar->fillAmount() < 1) ++fillingFrames;
    }
    ASSERT_EQ(scene(), "Gameplay");
    EXPECT_GE(Time::time - start, 9.0);
    EXPECT_LT(Time::time - start, 9.3);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "0%");
    EXPECT_EQ(shown.back(), "DONE!");
    EXPECT_EQ(shown[shown.size() - 2], "99%");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "100%"), 0);
    // 300 frames of 1/60 s are 5 s of visible filling; for the rest of the nine seconds the bar is
    // empty or full.
    EXPECT_NEAR(fillingFrames, 300, 2);
}

TEST_F(StartupFixture, APanelInTheLoadingSceneGoesToTheMainMenuAndResetsTheProfileFlag) {
    Engine& eng = start();
    eng.Boot(4);
    // Starts at 1 so that the 0 read later must come from the panel; the default of -1 would
    // reveal a missing key.
    Prefs().writeInt("PlayerProfile", 1);
    // The panel asks for Gameplay, but being in the Loading scene overrides that target.
    makePanel("Gameplay", true);
    eng.RunFor(12);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(Prefs().readInt("PlayerProfile", -1), 0);
}

TEST_F(StartupFixture, APanelWithoutASceneNameDoesNothing) {
    Engine& eng = start();
    eng.Boot(2);
    LogCapture log;
    auto parts = makePanel(std::nullopt, true);
    // A marker text: any write by the panel during the 12 s, longer than a full run, would replace
    // it.
    parts.text->text = "unchanged";
    eng.RunFor(12);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(parts.text->text, "unchanged");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StartupFixture, ANameSetInTheActivatingStepAfterTheActivationIsStillLoaded) {
    Engine& eng = start();
    eng.Boot(2);
    auto parts = makePanel(std::string("MainMenu"), false);
    parts.splash->gameObject().SetActive(true);
    // The first name is the scene already active, so only a panel that reads the name after its
    // activation can end in Gameplay.
    parts.splash->_sceneName = "Gameplay";
    eng.RunFor(12);
    EXPECT_EQ(scene(), "Gameplay");
}

TEST_F(StartupFixture, AnUnknownTargetStillRunsToDone) {
    Engine& eng = start();
    eng.Boot(2);
    // No scene of this name is registered, so MainMenu stays loaded and the text can still be read
    // after the run.
    auto parts = makePanel(std::string("Nowhere"), true);
    eng.RunFor(12);
    EXPECT_EQ(parts.text->text, "DONE!");
    EXPECT_EQ(scene(), "MainMenu");
}

TEST(LoadingPanelText, IsTheFillTimesAHundredCutTowardZero) {
    struct Case {
        float fill;
        const char* text;
    };
    // 0.375 gives 37.5 and 0.999 gives 99.9; rounding would show 38% and 100%, so these two cases
    // pin down the cut.
    for (auto c : {Case{0.0f, "0%"}, Case{0.375f, "37%"}, Case{0.999f, "99%"}, Case{1.0f, "100%"}})
        EXPECT_EQ(Splash::PercentText(c.fill), c.text) << c.fill;
}
