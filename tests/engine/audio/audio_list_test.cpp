// The audio list: the shown, enabled sources a sound layer reads each frame, with their state.
#include <gtest/gtest.h>

#include "engine/audio/audio_list.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Builds small sets of audio sources on the fixture's engine and checks what BuildAudioList writes
// into the list the fixture keeps. Each test creates sources, changes their state through
// playback, visibility or destruction, then builds the list and reads its entries. A test that
// runs more frames builds the list again before it looks at the new state.
class AudioListTest : public testsupport::EngineTest {
protected:
    AudioSource& source(const std::string& name, const std::string& clipName, float seconds, Transform* parent = nullptr) {
        auto& s = GameObject::Create(name, parent).AddComponent<AudioSource>();
        s.clip = std::make_shared<AudioClip>(AudioClip{clipName, seconds});
        return s;
    }
    AudioList list;
};

TEST_F(AudioListTest, ListsShownEnabledSourcesWithTheirStateAndGain) {
    auto mixer = AudioMixer::Create("GameMixer");
    auto sfx = mixer->AddGroup("SFX");
    mixer->ExposeVolume("SFX_Vol", sfx);
    // A level of -6.0206 dB is a gain of 10^(-6.0206/20) = 0.5, the group's share of the gain
    // expected below.
    mixer->SetFloat("SFX_Vol", -6.0206f);
    AudioListener::SetVolume(0.5f);

    AudioSource& horn = source("Horn", "horn", 0.8f);
    horn.outputAudioMixerGroup = sfx;
    horn.volume = 0.8f;
    horn.Play();
    AudioSource& idle = source("Click", "click", 0.1f);
    source("Hidden", "rain", 4).gameObject().SetActive(false);
    source("Off", "beep", 0.2f).SetEnabled(false);
    // The source and its own object stay on here; only the parent is hidden, so being shown
    // depends on the whole chain above.
    auto& parent = GameObject::Create("HiddenParent");
    source("UnderHidden", "thunder", 3, &parent.transform());
    parent.SetActive(false);
    eng.RunFrames(6);  // 0.1 s

    BuildAudioList(list);
    ASSERT_EQ(list.sources.size(), 2u);
    const AudioItem& h = list.sources[0];
    EXPECT_EQ(h.source.get(), &horn);
    EXPECT_EQ(h.clip, "horn");
    EXPECT_FLOAT_EQ(h.length, 0.8f);
    EXPECT_TRUE(h.playing);
    EXPECT_NEAR(h.time, 0.1f, 1e-4f);
    // Source volume 0.8, group 0.5 and listener 0.5 multiply to 0.2.
    EXPECT_NEAR(h.gain, 0.8f * 0.5f * 0.5f, 1e-4f);
    EXPECT_EQ(list.sources[1].source.get(), &idle);
    EXPECT_FALSE(list.sources[1].playing) << "a silent source is listed too";
}

TEST_F(AudioListTest, OneShotsAreCountedAndListedWhileTheySound) {
    AudioSource& s = source("Ui", "click", 0.1f);
    auto tap = std::make_shared<AudioClip>(AudioClip{"tap", 0.05f});
    s.PlayOneShot(tap, 0.5f);
    s.PlayOneShot(tap);
    BuildAudioList(list);
    ASSERT_EQ(list.sources.size(), 1u);
    // This counts one-shots started, not those still sounding, so it stays at 2 after both have
    // ended.
    EXPECT_EQ(list.sources[0].oneShotsPlayed, 2);
    ASSERT_EQ(list.sources[0].oneShots.size(), 2u);
    EXPECT_EQ(list.sources[0].oneShots[0].clip->name, "tap");
    EXPECT_FLOAT_EQ(list.sources[0].oneShots[0].volumeScale, 0.5f);
    // Six frames are 0.1 s, longer than the 0.05 s tap.
    eng.RunFrames(6);
    BuildAudioList(list);
    EXPECT_TRUE(list.sources[0].oneShots.empty()) << "both have ended";
    EXPECT_EQ(list.sources[0].oneShotsPlayed, 2);
}

TEST_F(AudioListTest, ADestroyedSourceLeavesTheListAndAClipLessOneHasNoName) {
    AudioSource& gone = source("Gone", "horn", 1);
    AudioSource& bare = GameObject::Create("Bare").AddComponent<AudioSource>();
    // No frame runs between the destroy and the build, so the source has to drop out at once.
    Destroy(gone.gameObject());
    BuildAudioList(list);
    ASSERT_EQ(list.sources.size(), 1u);
    EXPECT_EQ(list.sources[0].source.get(), &bare);
    EXPECT_TRUE(list.sources[0].clip.empty());
}

}  // namespace
