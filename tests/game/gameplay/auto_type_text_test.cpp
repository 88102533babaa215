// The typewriter: letter timing in game time, the letter sound and "Music", the completion callback.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "game/gameplay/auto_type_text.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;

namespace {

// The fixture builds one hidden object holding the label, the audio source and the typewriter, and
// a test starts the typing by activating it. Show fills in the line, the sound and the callback
// before SetActive(true), since enabling is what makes the typewriter read them. The callback
// stores the game time in completedAt, so a value below zero means typing has not completed yet.
// The tests then run the engine for set times and read the label.
class AutoTypeTextTest : public testsupport::EngineTest {
protected:
    // A subtitle line built hidden, its fields set, then shown: typing starts when it is enabled.
    void Show(const std::string& line, bool music = true) {
        label.text = line;
        typer.music = music;
        typer.sound = click;
        typer.OnTypingComplete = [this] { completedAt = engine::Time::time; };
        object.SetActive(true);
    }

    // Hidden inside its own initializer because members are built in declaration order: the
    // components below must join an object that is already inactive, or the typewriter would be
    // enabled before a test has set its fields.
    GameObject& object = [] () -> GameObject& {
        GameObject& o = GameObject::Create("Subtitle");
        o.SetActive(false);
        return o;
    }();
    engine::Text& label = object.AddComponent<engine::Text>();
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    AutoTypeText& typer = object.AddComponent<AutoTypeText>();
    std::shared_ptr<engine::AudioClip> click = std::make_shared<engine::AudioClip>(engine::AudioClip{"Type", 0.05f});
    double completedAt = -1;
};

TEST_F(AutoTypeTextTest, TypesALetterEveryPauseAndCallsBackASecondAfterTheLast) {
    Show("Farm");
    struct Case {
        double at;
        const char* shown;
    };
    // Letters fall due at 0, 0.2, 0.4 and 0.6 s; the samples lie between those marks, so one frame
    // early or late does not change the result.
    const Case cases[] = {{0.0, "F"}, {0.1, "F"}, {0.25, "Fa"}, {0.45, "Far"}, {0.65, "Farm"}, {1.5, "Farm"}};
    double now = 0;
    for (const Case& c : cases) {
        eng.RunFor(c.at - now);
        now = c.at;
        EXPECT_EQ(label.text, c.shown) << "at " << c.at << " s";
    }
    EXPECT_EQ(typer.word, "Farm");
    EXPECT_EQ(source.oneShotsPlayed(), 4);
    EXPECT_LT(completedAt, 0);
    eng.RunFor(0.35);  // four pauses of 0.2 s, then 1 s
    EXPECT_NEAR(completedAt, 1.8, 0.02);
}

TEST_F(AutoTypeTextTest, WithMusicOffTheTextStaysEmptyAndTheCallbackComesAfterOneSecond) {
    Show("AB", false);
    // With no letters to pace, only the closing second remains; 0.95 s and 1.05 s lie on either
    // side of it.
    eng.RunFor(0.95);
    EXPECT_EQ(label.text, "");
    EXPECT_LT(completedAt, 0);
    eng.RunFor(0.1);
    EXPECT_NEAR(completedAt, 1.0, 0.02);
    EXPECT_EQ(source.oneShotsPlayed(), 0);
}

TEST_F(AutoTypeTextTest, WhileTheMusicSettingIsOneLettersAreTypedWithoutTheSound) {
    // The stored setting and typer.music are separate switches: Show leaves music at true, so the
    // letters still come, and only the sound is held back.
    engine::Prefs().writeInt("Music", 1);
    Show("Hay");
    eng.RunFor(1.0);
    EXPECT_EQ(label.text, "Hay");
    EXPECT_EQ(source.oneShotsPlayed(), 0);
}

TEST_F(AutoTypeTextTest, TypingWaitsInGameTimeAndAnUnsetCallbackIsFine) {
    // Show is not used here because it would set the callback again.
    typer.OnTypingComplete = nullptr;
    label.text = "Go";
    object.SetActive(true);
    engine::Time::timeScale = 0.0f;
    eng.RunFor(3.0);
    EXPECT_EQ(label.text, "G");
    engine::Time::timeScale = 1.0f;
    // The second letter comes at 0.2 s and completion at 0.4 + 1 = 1.4 s, so these 2 s also run
    // past the point where the empty callback would be called.
    eng.RunFor(2.0);
    EXPECT_EQ(label.text, "Go");
}

TEST_F(AutoTypeTextTest, HidingEmptiesTheTextAndShowingAgainTypesTheWordFromTheStart) {
    Show("Cow");
    eng.RunFor(0.3);
    object.SetActive(false);
    EXPECT_EQ(label.text, "");
    // The new word goes in while the object is hidden, because the word is taken from the label on
    // enabling; at 0.25 s two letters are due, counted from the start of "Goat".
    label.text = "Goat";
    object.SetActive(true);
    eng.RunFor(0.25);
    EXPECT_EQ(label.text, "Go");
}

TEST_F(AutoTypeTextTest, ALetterOfSeveralBytesIsTypedWhole) {
    // Five bytes but three letters, due at 0, 0.2 and 0.4 s. Typing byte by byte would show half a
    // character first and would still be unfinished at 0.5 s.
    Show("\xC3\xA9t\xC3\xA9");  // "été"
    eng.RunFor(0.1);
    EXPECT_EQ(label.text, "\xC3\xA9");
    eng.RunFor(0.4);
    EXPECT_EQ(label.text, "\xC3\xA9t\xC3\xA9");
}

}  // namespace
