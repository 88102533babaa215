// AudioSource stand-in: plays a clip (name + length) through a mixer group and reports its play
// position and the gain a sound layer would play it at.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class AudioMixerGroup;

// A sound asset: shared by every source that plays it; compared by identity. A sound layer makes
// the sound up from the name.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

// Play starts the clip from its start; the position (`time`, seconds) advances in Update by the
// real frame time × pitch, since sound keeps playing while game time is paused, and the source
// stops by itself at the clip's end unless it loops. No sound is produced here: a sound layer
// reads the playing sources, their one-shots and effectiveGain().
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // null: nothing to play
    bool loop = false;
    bool mute = false;
    // Plays the clip when the object is shown (off unless the scene says so).
    bool playOnAwake = false;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed factor
    float time = 0;       // play position in seconds
    // The mixer group it plays through; null plays straight to the listener.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    // Plays the clip from the start; without a clip it does nothing.
    void Play();
    void Stop();  // back to position 0; one-shots stop too
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_; }

    // Plays `oneShot` once over whatever the source plays, at volume × `volumeScale`; it does not
    // change `clip` and is not stopped by a later Play. Null does nothing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        float time = 0;  // seconds played
    };
    // One-shots still sounding.
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    // One-shots started since this source was made (tests and the sound layer count them).
    int oneShotsPlayed() const { return oneShotsPlayed_; }

    // What it sounds at: 0 when muted, else volume × its group's gain (and the groups above it)
    // × the listener's volume. Clip-independent; a one-shot adds its own volumeScale.
    float effectiveGain() const;

    void OnEnable() override;
    void Update() override;

private:
    bool playing_ = false;
    std::vector<OneShot> oneShots_;
    int oneShotsPlayed_ = 0;
};

}  // namespace engine
