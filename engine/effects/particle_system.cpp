// ParticleSystem stand-in: play state, cycle time and the attached sound.
#include "engine/effects/particle_system.h"

#include "engine/audio/audio_source.h"
#include "engine/time.h"

namespace engine {

void ParticleSystem::Play() {
    if (!playing_) time = 0;
    playing_ = true;
    ++playCount_;
    if (AudioSource* s = sound.get()) s->Play();
}

void ParticleSystem::Stop() {
    playing_ = false;
    time = 0;
    if (AudioSource* s = sound.get()) s->Stop();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time += Time::deltaTime;
    if (time < duration) return;
    if (loop && duration > 0) {
        while (time >= duration) time -= duration;
    } else {
        playing_ = false;  // the sound plays out on its own
        time = 0;
    }
}

}  // namespace engine
