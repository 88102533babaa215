// ParticleSystem stand-in: an effect that plays for its duration (scaled seconds) and stops.
#pragma once

#include "engine/component.h"

namespace engine {

// No particles are simulated; the effect only keeps its playing state and time, which the
// desktop front end may show.
class ParticleSystem : public Component {
public:
    float duration = 5.0f;  // seconds of one cycle, scaled time
    bool loop = false;
    float time = 0;         // seconds into the current cycle

    void Play();
    void Stop();  // back to time 0
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }  // Play calls so far

    void Update() override;

private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace engine
