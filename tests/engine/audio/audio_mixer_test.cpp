// The audio mixer: exposed volumes in decibels, the gain a source plays at, and effect sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// The settings' mixer: music and effects groups under Master, each behind its exposed parameter.
struct GameMixer {
    // Members are initialised in the order they are declared, so the mixer has to stand before the
    // groups that are added to it.
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("GameMixer");
    std::shared_ptr<AudioMixerGroup> music = mixer->AddGroup("Music");
    std::shared_ptr<AudioMixerGroup> sfx = mixer->AddGroup("SFX");
    // The parameter names differ from the group names: "BG_Vol" drives the group "Music", and
    // "Music_Vol" is not a parameter at all.
    GameMixer() {
        mixer->ExposeVolume("BG_Vol", music);
        mixer->ExposeVolume("SFX_Vol", sfx);
    }
};

TEST(AudioMixer, DecibelsBecomeLinearGainAndMinus80IsSilence) {
    struct Case {
        float db;
        float gain;
    };
    // Gain is 10^(dB/20), so -20 dB gives 0.1. By that formula -80 dB would still give 1e-4, but
    // the expected value is 0; the -79.9 row shows that the cut comes at -80 and not earlier.
    const Case cases[] = {
        {0, 1.0f}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {6.0206f, 2.0f}, {-79.9f, 1.0116e-4f}, {-80, 0}, {-120, 0},
    };
    // The tolerance is a thousandth of the expected gain plus 1e-9, so tiny gains are still
    // checked closely and the silent rows have to be practically zero.
    for (const Case& c : cases) EXPECT_NEAR(DecibelsToGain(c.db), c.gain, c.gain * 1e-3f + 1e-9f) << c.db << " dB";
}

TEST(AudioMixer, ExposedParametersSetTheirGroupsVolume) {
    GameMixer m;
    EXPECT_TRUE(m.mixer->SetFloat("BG_Vol", 20 * std::log10(0.1f)));  // the music slider at 0.1
    float db = 0;
    EXPECT_TRUE(m.mixer->GetFloat("BG_Vol", db));
    EXPECT_NEAR(db, -20.0f, 1e-4f);
    EXPECT_NEAR(m.music->gain(), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(m.sfx->gain(), 1.0f);

    EXPECT_FALSE(m.mixer->SetFloat("Music_Vol", -10));  // not exposed
    EXPECT_FALSE(m.mixer->GetFloat("Music_Vol", db));
    EXPECT_NEAR(db, -20.0f, 1e-4f);  // untouched
}

TEST(AudioMixer, AGroupsGainIncludesEveryGroupAboveIt) {
    GameMixer m;
    // Ambience hangs under SFX, which hangs under Master, so its gain is a product of three
    // groups.
    auto ambience = m.mixer->AddGroup("Ambience", m.sfx);
    m.mixer->ExposeVolume("Master_Vol", m.mixer->master());
    m.mixer->ExposeVolume("Ambience_Vol", ambience);
    m.mixer->SetFloat("Master_Vol", -6.0206f);
    m.mixer->SetFloat("SFX_Vol", -20);
    m.mixer->SetFloat("Ambience_Vol", 6.0206f);
    // -6.0206, -20 and 6.0206 dB are gains of 0.5, 0.1 and 2, which multiply to 0.1.
    EXPECT_NEAR(ambience->gain(), 0.5f * 0.1f * 2.0f, 1e-5f);
    m.mixer->SetFloat("Master_Vol", -80);
    // Silence at the top has to give an exact zero, which the boost further down cannot lift.
    EXPECT_EQ(ambience->gain(), 0.0f);
}

TEST(AudioMixer, RefusesNotANumberAndInfinityButTakesMinusInfinityAsSilence) {
    GameMixer m;
    m.mixer->SetFloat("SFX_Vol", -10);
    LogCapture log;
    EXPECT_FALSE(m.mixer->SetFloat("SFX_Vol", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(m.mixer->SetFloat("SFX_Vol", std::numeric_limits<float>::infinity()));
    // Each refused value logs one error with the parameter's name, and the level set before stays
    // in force.
    EXPECT_EQ(log.countLevel(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("SFX_Vol"));
    float db = 0;
    m.mixer->GetFloat("SFX_Vol", db);
    EXPECT_EQ(db, -10.0f);

    // 20·log10(0): a slider pulled to 0 silences its group.
    EXPECT_TRUE(m.mixer->SetFloat("SFX_Vol", 20 * std::log10(0.0f)));
    m.mixer->GetFloat("SFX_Vol", db);
    // Minus infinity is stored as the silence level, not as it was given.
    EXPECT_EQ(db, AudioMixer::kSilenceDb);
    EXPECT_EQ(m.sfx->gain(), 0.0f);
    // The count has not moved, so the slider's zero was taken without an error.
    EXPECT_EQ(log.countLevel(LogLevel::Error), 2);
}

// The base fixture is constructed before these members, so its engine is there when the holder
// object is created.
class AudioSourceTest : public testsupport::EngineTest {
protected:
    GameMixer m;
    std::shared_ptr<AudioClip> music = std::make_shared<AudioClip>(AudioClip{"BackgroundMusic", 30});
    std::shared_ptr<AudioClip> bang = std::make_shared<AudioClip>(AudioClip{"CheckpointBang", 0.5f});
    GameObject& holder = GameObject::Create("Sounds");
};

TEST_F(AudioSourceTest, ASourcePlaysAtItsVolumeTimesItsGroupTimesTheListener) {
    auto& source = holder.AddComponent<AudioSource>();
    source.clip = music;
    source.volume = 0.8f;
    EXPECT_FLOAT_EQ(source.effectiveGain(), 0.8f);  // no group: straight to the listener
    source.outputAudioMixerGroup = m.music;
    m.mixer->SetFloat("BG_Vol", -6.0206f);
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(source.effectiveGain(), 0.8f * 0.5f * 0.5f, 1e-5f);
    // Mute wins over volume, group and listener, none of which is zero here.
    source.mute = true;
    EXPECT_EQ(source.effectiveGain(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndEndByThemselves) {
    auto& source = holder.AddComponent<AudioSource>();
    source.clip = music;
    source.loop = true;
    source.Play();
    source.PlayOneShot(bang, 0.7f);
    // A null clip is ignored: it joins neither the sounding list nor the count checked below.
    source.PlayOneShot(nullptr);
    ASSERT_EQ(source.oneShots().size(), 1u);
    EXPECT_EQ(source.oneShots()[0].clip->name, "CheckpointBang");
    // 0.6 s outlasts the 0.5 s bang but not the 30 s music, which keeps playing as the source's
    // clip.
    eng.RunFor(0.6);
    EXPECT_TRUE(source.oneShots().empty());
    EXPECT_EQ(source.oneShotsPlayed(), 1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, music);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheObjectIsShown) {
    // Hiding the object first lets the clip and the flag be set before it is shown, which is the
    // moment that starts the sound.
    holder.SetActive(false);
    auto& source = holder.AddComponent<AudioSource>();
    source.clip = music;
    source.playOnAwake = true;
    EXPECT_FALSE(source.isPlaying());
    holder.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, AnEffectPlaysAndStopsItsSoundWithIt) {
    GameObject& effect = GameObject::Create("HitEffect");
    auto& sound = effect.AddComponent<AudioSource>();
    sound.clip = bang;
    auto& particles = effect.AddComponent<ParticleSystem>();
    // The effect is shorter than the 0.5 s bang, which separates its two endings: Stop cuts the
    // sound off, while running out leaves it playing.
    particles.duration = 0.3f;
    particles.sound = Ref<AudioSource>(sound);

    particles.Play();
    EXPECT_TRUE(sound.isPlaying());
    particles.Stop();
    EXPECT_FALSE(sound.isPlaying());

    particles.Play();
    eng.RunFor(0.35);  // the sparks are over; the bang plays out
    EXPECT_FALSE(particles.isPlaying());
    EXPECT_TRUE(sound.isPlaying());
    // That makes 0.55 s since Play, just past the end of the bang.
    eng.RunFor(0.2);
    EXPECT_FALSE(sound.isPlaying());

    // Only the sound component goes; the effect object and its particles remain, still holding
    // their Ref to it.
    Destroy(&sound);
    particles.Play();  // a destroyed sound is skipped
    EXPECT_TRUE(particles.isPlaying());
}

TEST_F(AudioSourceTest, ALoopingEffectRunsUntilStopped) {
    auto& particles = holder.AddComponent<ParticleSystem>();
    particles.duration = 0.5f;
    particles.loop = true;
    particles.Play();
    eng.RunFor(1.25);
    EXPECT_TRUE(particles.isPlaying());
    // 1.25 s is two full rounds of 0.5 s and 0.25 s into the third, so the time wraps at each
    // round. The tolerance allows for about one frame.
    EXPECT_NEAR(particles.time, 0.25f, 0.02f);
    particles.Stop();
    EXPECT_FALSE(particles.isPlaying());
    EXPECT_EQ(particles.time, 0.0f);
}

}  // namespace
