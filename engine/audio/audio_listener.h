// The global audio listener: one volume for everything the game plays.
#pragma once

#include <algorithm>

namespace engine {

class AudioListener {
public:
    // 0..1; values outside are clamped. Audio sources play at their own volume times this.
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

private:
    // Defined in audio_source.cpp beside its registered reset (a new engine starts at 1).
    static float volume_;
};

}  // namespace engine
