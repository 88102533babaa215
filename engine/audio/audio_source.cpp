// AudioSource stand-in: play position, end-of-clip stop, one-shots and the gain through the mixer.
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/process_state.h"
#include "engine/time.h"

namespace engine {

// The listener's volume lives here, with the rest of the audio layer, so every program that plays
// or reads it links its reset too.
float AudioListener::volume_ = 1.0f;

namespace {
[[maybe_unused]] const bool kAudioListenerReset =
    RegisterProcessReset("engine.audio_listener", [] { AudioListener::SetVolume(1.0f); });
}  // namespace

void AudioSource::Play() {
    if (!clip) return;
    time = 0;
    playing_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    time = 0;
    oneShots_.clear();
}

void AudioSource::Pause() { playing_ = false; }

void AudioSource::UnPause() {
    if (clip) playing_ = true;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    oneShots_.push_back({oneShot, volumeScale, 0});
    ++oneShotsPlayed_;
}

float AudioSource::effectiveGain() const {
    if (mute) return 0.0f;
    const float group = outputAudioMixerGroup ? outputAudioMixerGroup->gain() : 1.0f;
    return std::clamp(volume, 0.0f, 1.0f) * group * AudioListener::volume();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    const float step = Time::unscaledDeltaTime * pitch;
    if (!oneShots_.empty()) {
        for (OneShot& s : oneShots_) s.time += step;
        std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length; });
    }
    if (!playing_) return;
    if (!clip) {
        Stop();
        return;
    }
    time += step;
    if (time < clip->length) return;
    if (loop && clip->length > 0) {
        while (time >= clip->length) time -= clip->length;
    } else {
        playing_ = false;
        time = 0;
    }
}

}  // namespace engine
