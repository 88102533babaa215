// ParticleSystem stand-in: an effect that plays for its duration (scaled seconds) and stops, with
// the sound that goes with it.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class AudioSource;

// No particles are simulated: the effect keeps its playing state and time, and the look a
// renderer gives the particles it draws from them (the draw list carries both).
class ParticleSystem : public Component {
public:
    float duration = 5.0f;  // seconds of one cycle, scaled time
    bool loop = false;
    float time = 0;         // seconds into the current cycle
    // Plays when the object is shown (off unless the scene says so).
    bool playOnAwake = false;
    // The effect's sound: played from its start by Play, stopped by Stop (an absent or destroyed
    // source is skipped). It plays on by itself when the effect ends (a bang outlasts its sparks).
    Ref<AudioSource> sound;

    // What a renderer draws: particles leave the object's origin along its forward axis within a
    // cone, live startLifetime seconds and fade out.
    Color startColor;
    float startSize = 0.2f;      // metres across
    float startSpeed = 3.0f;     // metres per second
    float startLifetime = 1.0f;  // seconds
    int maxParticles = 50;       // alive at once
    float coneAngle = 25.0f;     // degrees off the forward axis

    // Starts a stopped effect from time 0 (a playing one goes on); the sound starts over either way.
    void Play();
    void Stop();  // back to time 0
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }  // Play calls so far

    void OnEnable() override;
    void Update() override;

private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace engine
