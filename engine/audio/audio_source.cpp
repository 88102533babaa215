// AudioSource stand-in: play position and end-of-clip stop.
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_listener.h"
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
}

void AudioSource::Pause() { playing_ = false; }

void AudioSource::UnPause() {
    if (clip) playing_ = true;
}

void AudioSource::Update() {
    if (!playing_) return;
    if (!clip) {
        Stop();
        return;
    }
    time += Time::unscaledDeltaTime * pitch;
    if (time < clip->length) return;
    if (loop && clip->length > 0) {
        while (time >= clip->length) time -= clip->length;
    } else {
        Stop();
    }
}

}  // namespace engine
