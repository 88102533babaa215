// The rate-us prompt: stars lit per rating, thank-you with its sound at half volume, the link and the return from the store; the menu's addresses in content.
#include "game/menus/rate_us_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "game/menus/menu_settings.h"
#include "tests/support/engine_fixture.h"

using engine::Application;
using engine::AudioListener;
using engine::GameObject;

namespace {

// The tests below press stars on a wired prompt and then move engine time or window focus to
// follow the thank-you, its sound and the opened link. The prompt shares the global listener
// volume and the list of opened addresses with the tests, so they compare against known starting
// values. The last tests read the menu's addresses from the shipped file and from short JSON
// texts.
constexpr const char* kLink = "https://play.example.com/store/apps/details?id=mudroad";

class RateUsPrompt : public testsupport::EngineTest {
protected:
    RateUsPrompt() {
        engine::Debug::SetEchoToStderr(false);
        auto& host = GameObject::Create("RateUsPanel");
        // Inactive until everything is wired, because the prompt looks up its stars' lit images
        // when it starts.
        host.SetActive(false);
        prompt = &host.AddComponent<RateUsHandler>();
        prompt->link = kLink;
        for (int i = 0; i < 5; ++i) {
            auto& star = GameObject::Create("Star" + std::to_string(i + 1), &host.transform());
            auto& glow = GameObject::Create("Glow", &star.transform());
            glow.SetActive(false);
            // Kept only for the tests; the prompt gets the buttons alone and has to find each glow
            // below its star.
            glows[i] = &glow;
            prompt->buttons.push_back(&star.AddComponent<engine::Button>());
        }
        thanks = &GameObject::Create("RateUsThanks", &host.transform());
        thanks->SetActive(false);
        prompt->rateusThanksObj = thanks;
        auto& sound = GameObject::Create("ThanksSound", &host.transform()).AddComponent<engine::AudioSource>();
        // At 1.5 s the clip is shorter than the five-second thank-you, so the two endings can be
        // told apart.
        sound.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"thanks", 1.5f});
        prompt->thanksAudio = &sound;
        host.SetActive(true);
        eng.Step();
    }
    // Gives a number, not positions: it shows how many stars are lit, not which.
    int Lit() const {
        int lit = 0;
        for (auto* glow : glows) lit += glow->activeSelf() ? 1 : 0;
        return lit;
    }
    // Goes through the button's click event, so it also covers the handlers that the prompt
    // attaches itself.
    void Press(int index) { prompt->buttons[index]->onClick.Invoke(); }

    RateUsHandler* prompt = nullptr;
    GameObject* glows[5] = {};
    GameObject* thanks = nullptr;
};

TEST_F(RateUsPrompt, EachRatingLightsItsStarsAndThanksFromThreeAndOpensTheLinkFromFour) {
    struct Case {
        int index;
        int lit;
        bool thanked;
        bool opened;
    };
    // Index 0 is one star, so index + 1 stars light up. Index 2 is the first to thank and index 3
    // the first to open the link. The rising order also shows that low ratings do neither.
    const Case cases[] = {{0, 1, false, false}, {1, 2, false, false}, {2, 3, true, false}, {3, 4, true, true}, {4, 5, true, true}};
    for (const Case& c : cases) {
        thanks->SetActive(false);
        // Opened addresses add up over the rows, so each row compares the growth and not the
        // total.
        const size_t before = Application::OpenedUrls().size();
        Press(c.index);
        EXPECT_EQ(Lit(), c.lit) << c.index;
        EXPECT_EQ(thanks->activeSelf(), c.thanked) << c.index;
        EXPECT_EQ(Application::OpenedUrls().size() - before, c.opened ? 1u : 0u) << c.index;
        EXPECT_EQ(prompt->hasOpened, c.opened) << c.index;
        // Cleared by hand, as no focus change happens here to do it and the next row expects its
        // own value.
        prompt->hasOpened = false;
    }
    EXPECT_EQ(Application::OpenedUrls().back(), kLink);
}

TEST_F(RateUsPrompt, TheThankYouPlaysAtHalfVolumeAndGivesTheVolumeBackWhenTheSoundEnds) {
    AudioListener::SetVolume(0.8f);
    Press(2);
    EXPECT_TRUE(prompt->thanksAudio->isPlaying());
    // Half of the current volume, not a fixed level: 0.8 becomes 0.4.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
    // At 1.4 s the 1.5 s clip still plays; at 1.6 s it has ended and the volume is back, while the
    // panel stays.
    eng.RunFor(1.4);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
    eng.RunFor(0.2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);
    EXPECT_TRUE(thanks->activeSelf());
    eng.RunFor(3.3);  // 4.9 s in
    EXPECT_TRUE(thanks->activeSelf());
    eng.RunFor(0.2);
    EXPECT_FALSE(thanks->activeSelf());
}

TEST_F(RateUsPrompt, ASecondHighRatingWhileThankingRestartsNothing) {
    AudioListener::SetVolume(1.0f);
    Press(4);
    eng.RunFor(0.5);
    // Arrives half a second into the first thank-you. A restart would keep the panel up until 5.5
    // s, so finding it hidden at 5.1 s shows that the first timer still rules.
    Press(3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);  // not halved twice
    eng.RunFor(4.6);                                  // 5.1 s after the first
    EXPECT_FALSE(thanks->activeSelf());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(RateUsPrompt, FiveStarsThankHideInTheBackgroundAndThankAgainOneSecondAfterTheReturn) {
    Press(4);
    ASSERT_TRUE(prompt->hasOpened);
    eng.RunFor(0.5);
    Application::SetFocus(false);  // the store opens over the game
    EXPECT_FALSE(thanks->activeSelf());
    EXPECT_FALSE(prompt->thanksAudio->isPlaying());
    // A long absence: the delay before the second thank-you counts from the return, not from the
    // moment of leaving.
    eng.RunFor(10);
    Application::SetFocus(true);
    // Cleared on the return, which is what keeps the later focus changes from thanking again.
    EXPECT_FALSE(prompt->hasOpened);
    eng.RunFor(0.9);
    EXPECT_FALSE(thanks->activeSelf());
    eng.RunFor(0.2);
    EXPECT_TRUE(thanks->activeSelf());
    EXPECT_TRUE(prompt->thanksAudio->isPlaying());
    // The second showing gets its full five seconds.
    eng.RunFor(4.8);
    EXPECT_TRUE(thanks->activeSelf());
    eng.RunFor(0.3);
    EXPECT_FALSE(thanks->activeSelf());
    // Focus changes after the return do nothing more.
    Application::SetFocus(false);
    Application::SetFocus(true);
    // Twice the one-second delay, so a third thank-you would be visible by now.
    eng.RunFor(2);
    EXPECT_FALSE(thanks->activeSelf());
}

TEST_F(RateUsPrompt, ClosingThePromptWhileTheSoundPlaysGivesTheVolumeBack) {
    AudioListener::SetVolume(1.0f);
    Press(2);
    // Closing stops the wait that would have restored the volume, so it has to come back in this
    // very call; no frame is stepped before the check.
    prompt->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(RateUsPrompt, WithoutItsObjectOrSoundTheThankYouIsSkippedButTheLinkStillOpens) {
    prompt->thanksAudio = nullptr;
    // The rating is high enough to both thank and open the link, so the skipped half shows next to
    // the working one.
    Press(4);
    EXPECT_FALSE(thanks->activeSelf());
    EXPECT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(RateUsPrompt, AStarWithoutALitImageStaysUnlitWithOneLineAndScriptsCannotPressAMissingStar) {
    engine::LogCapture log;
    auto& host = GameObject::Create("BarePrompt");
    host.SetActive(false);
    auto& bare = host.AddComponent<RateUsHandler>();
    bare.buttons.push_back(&GameObject::Create("Star", &host.transform()).AddComponent<engine::Button>());
    host.SetActive(true);
    eng.Step();
    // Reported when the prompt starts, before any press.
    EXPECT_EQ(log.count("has no lit image"), 1);
    bare.RateUsStarButton(0);  // nothing to light, nothing breaks
    // A number outside the list is accepted by the call and refused in the log, whereas text that
    // is no number comes back as an error.
    EXPECT_EQ(engine::Operations::Call("RateUsHandler.RateUsStarButton", {"9"}), "");
    EXPECT_EQ(log.count("no star 9"), 1);
    EXPECT_NE(engine::Operations::Call("RateUsHandler.RateUsStarButton", {"two"}), "");
}

TEST(MenuSettings, TheShippedFileGivesBothAddresses) {
    std::string error;
    auto settings = LoadMenuSettings(std::filesystem::path(MUDROAD_SOURCE_DIR) / "content/menu_settings.json", error);
    ASSERT_TRUE(settings) << error;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(settings->storePageUrl.rfind("market://", 0), 0u);
    EXPECT_EQ(settings->rateUsLink.rfind("https://", 0), 0u);
}

TEST(MenuSettings, AnAddressTheEngineWouldNotOpenIsRefusedByItsField) {
    // Each row spoils one field and keeps any other one valid, so the message has to name the
    // right field. Bad scheme, space, empty text, absent key and a scheme with nothing after it
    // are covered.
    const std::pair<const char*, const char*> cases[] = {
        {R"j({"storePageUrl": "javascript:alert(1)", "rateUsLink": "https://a.example"})j", "storePageUrl: expected an http"},
        {R"j({"storePageUrl": "market://x", "rateUsLink": "file:///etc/passwd"})j", "rateUsLink: expected an http"},
        {R"j({"storePageUrl": "market://x", "rateUsLink": "https://a.example/ x"})j", "rateUsLink: an address holds no spaces"},
        {R"j({"storePageUrl": "market://x", "rateUsLink": ""})j", "rateUsLink"},
        {R"j({"storePageUrl": "market://x"})j", "rateUsLink: is missing"},
        {R"j({"storePageUrl": "https://", "rateUsLink": "https://a.example"})j", "storePageUrl: expected an http"},
    };
    for (auto [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ReadMenuSettings(text, "content/menu_settings.json", error)) << text;
        // The message begins with the file name that was passed in, then the field, so the two are
        // searched for as one text.
        EXPECT_NE(error.find(std::string("content/menu_settings.json: ") + expected), std::string::npos) << error;
    }
}

}  // namespace
