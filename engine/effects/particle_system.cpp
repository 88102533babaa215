// ParticleSystem stand-in: play state and cycle time.
#include "engine/effects/particle_system.h"

#include "engine/time.h"

namespace engine {

void ParticleSystem::Play() {
    if (!playing_) time = 0;
    playing_ = true;
    ++playCount_;
}

void ParticleSystem::Stop() {
    playing_ = false;
    time = 0;
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time += Time::deltaTime;
    if (time < duration) return;
    if (loop && duration > 0) {
        while (time >= duration) time -= duration;
    } else {
        Stop();
    }
}

}  // namespace engine
