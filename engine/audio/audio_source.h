// AudioSource stand-in: plays a clip (name + length) and reports its play position.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"

namespace engine {

// A sound asset: shared by every source that plays it; compared by identity.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

// Play starts the clip from its start; the position (`time`, seconds) advances in Update by the
// real frame time × pitch, since sound keeps playing while game time is paused, and the source
// stops by itself at the clip's end unless it loops. No sound is produced.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // null: nothing to play
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed factor
    float time = 0;       // play position in seconds

    // Plays the clip from the start; without a clip it does nothing.
    void Play();
    void Stop();  // back to position 0
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_; }

    void Update() override;

private:
    bool playing_ = false;
};

}  // namespace engine
