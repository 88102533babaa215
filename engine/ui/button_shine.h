// Button shine: a highlight that sweeps across a button again and again to draw the eye to it.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class GameObject;

// The highlight is a band over the button (a child object "Shine" with an Image, made on the first
// Play and kept as the button's last child) that crosses from the left edge to the right in
// `duration` seconds, fading in and out, then waits `loopDelay` seconds and sweeps again. Real
// time by default, so it shines over a paused game too.
class ButtonShine : public Component {
public:
    float duration = 1.0f;        // seconds for one sweep
    float loopDelay = 1.5f;       // seconds between sweeps
    bool loop = true;             // false: one sweep per Play
    float highlightWidth = 0.25f; // share of the button's width, 0..1
    Color color{1, 1, 1, 0.6f};   // at the middle of a sweep
    bool unscaledTime = true;

    // reset: the sweep starts over from the left edge; without, it goes on from where it stopped.
    void Play(bool reset = true);
    // reset: the highlight goes away and the next Play starts from the left; without, it stays
    // where it is, frozen.
    void Stop(bool reset = true);
    bool isPlaying() const { return playing_; }
    // 0..1 across the button while a sweep is on; 0 between sweeps and after a reset.
    float location() const { return location_; }
    // The band is on the button now.
    bool highlightShown() const;

    void Update() override;

private:
    void show();

    bool playing_ = false;
    float location_ = 0;
    float wait_ = 0;  // seconds left of the pause before the next sweep
    Ref<GameObject> band_;
};

}  // namespace engine
