// DesktopAudio through SDL's disk audio driver: what the game's sources play reaches the written
// output at the mixer's levels, and silence is silence. No display is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/desktop/audio/desktop_audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "packages/vehicle/vehicle_controller.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AudioSource;

constexpr std::uintmax_t kBytesPerSecond = 44100 * 2 * 2;  // 16-bit stereo

class DiskAudioTest : public testsupport::EngineTest {
protected:
    DiskAudioTest() {
        engine::Debug::SetEchoToStderr(false);
        output = std::filesystem::path(testing::TempDir()) / ("mudroad-audio-" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // The driver writes as fast as the mixer fills buffers, not at the pace of a speaker.
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        mixer = engine::AudioMixer::Create("GameMixer");
        music = mixer->AddGroup("Music");
        sfx = mixer->AddGroup("SFX");
        mixer->ExposeVolume("BG_Vol", music);
        mixer->ExposeVolume("SFX_Vol", sfx);
    }
    ~DiskAudioTest() override {
        audio.reset();
        std::filesystem::remove(output);
    }

    AudioSource& source(const std::string& clip, float seconds, const std::shared_ptr<engine::AudioMixerGroup>& group) {
        auto& s = engine::GameObject::Create(clip + "Source").AddComponent<AudioSource>();
        s.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{clip, seconds});
        s.outputAudioMixerGroup = group;
        return s;
    }

    // Opens the device, updates once after `play` set the sources going, lets the driver write a
    // second of output past that point, then closes the device (its thread joined) and returns
    // every sample written.
    std::vector<std::int16_t> record(const std::function<void()>& play) {
        std::string error;
        audio = desktop::DesktopAudio::Open(error);
        if (!audio) {
            ADD_FAILURE() << "the disk audio driver did not open: " << error;
            return {};
        }
        audio->WaitUntilReady();
        play();
        audio->Update();
        const std::uintmax_t from = fileSize();
        // Waiting on the driver's thread, as a thread test joins one; bounded in case it stalls.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fileSize() < from + kBytesPerSecond && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        audio.reset();
        std::ifstream in(output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_GE(bytes.size(), from + kBytesPerSecond) << "the driver wrote too little";
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
        return samples;
    }

    std::uintmax_t fileSize() const {
        std::error_code e;
        const auto size = std::filesystem::file_size(output, e);
        return e ? 0 : size;
    }

    static int peak(const std::vector<std::int16_t>& samples) {
        int p = 0;
        for (std::int16_t v : samples) p = std::max(p, std::abs(int(v)));
        return p;
    }

    std::filesystem::path output;
    std::shared_ptr<engine::AudioMixer> mixer;
    std::shared_ptr<engine::AudioMixerGroup> music, sfx;
    std::unique_ptr<desktop::DesktopAudio> audio;
};

TEST_F(DiskAudioTest, TheHornIsHeard) {
    const auto out = record([&] { source("horn", 0.8f, sfx).Play(); });
    EXPECT_GT(peak(out), 32767 / 4);
}

TEST_F(DiskAudioTest, EffectsAtMinus80DecibelsSilenceTheHorn) {
    const auto out = record([&] {
        mixer->SetFloat("SFX_Vol", engine::AudioMixer::kSilenceDb);
        source("horn", 0.8f, sfx).Play();
    });
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(peak(out), 0);
}

TEST_F(DiskAudioTest, TheHornPlaysAtTheLevelItsDecibelsSay) {
    // The horn's own peak is 0.6 of full scale; -20 dB is a tenth of that (to SDL_mixer's 1/128 steps).
    const auto out = record([&] {
        mixer->SetFloat("SFX_Vol", -20);
        source("horn", 0.8f, sfx).Play();
    });
    EXPECT_NEAR(peak(out), 0.6 * 32767 * 13 / 128, 0.6 * 32767 * 0.01);
}

TEST_F(DiskAudioTest, TheListenersVolumeAtZeroSilencesEverything) {
    const auto out = record([&] {
        engine::AudioListener::SetVolume(0);
        source("horn", 0.8f, sfx).Play();
        auto& tune = source("music_level", 90, music);
        tune.loop = true;
        tune.Play();
    });
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(peak(out), 0);
}

TEST_F(DiskAudioTest, MusicAtMinus80DecibelsIsSilentWhileAClickStillSounds) {
    const auto silent = record([&] {
        mixer->SetFloat("BG_Vol", -80);
        auto& tune = source("music_menu", 90, music);
        tune.loop = true;
        tune.Play();
    });
    EXPECT_EQ(peak(silent), 0);
    engine::Destroy(engine::GameObject::Find("music_menuSource"));
    eng.RunFrames(1);
    const auto clicked = record([&] {
        auto& ui = source("tap", 0.1f, sfx);
        ui.PlayOneShot(std::make_shared<engine::AudioClip>(engine::AudioClip{"click", 0.12f}));
    });
    EXPECT_GT(peak(clicked), 32767 / 10) << "a one-shot through the effects group";
}

TEST_F(DiskAudioTest, ATrucksHornSoundsWithoutAHornSourceAtTheEffectsLevel) {
    // The H key and the pad reach the truck's horn; a scene with no horn source still hears it.
    auto& truck = engine::GameObject::Create("Truck").AddComponent<packages::VehicleController>();
    source("click", 0.12f, sfx);  // tells the layer the effects group's level
    const auto loud = record([&] {
        audio->Update();  // the layer finds the truck
        truck.SoundHorn();
    });
    EXPECT_GT(peak(loud), 32767 / 4);
    const auto muted = record([&] {
        mixer->SetFloat("SFX_Vol", -80);
        audio->Update();
        truck.SoundHorn();
    });
    EXPECT_EQ(peak(muted), 0);
}

TEST_F(DiskAudioTest, AnUnknownClipPlaysTheBlipAndSaysSoOnce) {
    engine::LogCapture log;
    const auto out = record([&] {
        source("moo", 0.5f, sfx).Play();
        source("moo", 0.5f, sfx).Play();
    });
    EXPECT_GT(peak(out), 0);
    EXPECT_EQ(log.count("\"moo\""), 1);
}

TEST(DesktopAudio, WithoutAnAudioDeviceOpenSaysWhyInOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_EQ(desktop::DesktopAudio::Open(error), nullptr);
    EXPECT_NE(error.find("audio"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
