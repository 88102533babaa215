// AudioSource stand-in: play position and end-of-clip stop.
#include "engine/audio/audio_source.h"

#include "engine/time.h"

namespace engine {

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
