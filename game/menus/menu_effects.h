// The button shine and the marker pulse as the menus drive them.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

// Sweeps a highlight across a button. Play and stop each take "reset": start the sweep from its
// beginning, or put the highlight back to its rest position.
class ButtonShine : public engine::Component {
public:
    float sweepSeconds = 1.0f;  // one sweep across the button, game time
    float position = 0;         // 0..1 across the button
    bool playing() const { return playing_; }
    void Play(bool reset = true);
    void Stop(bool reset = true);
    void Update() override;

private:
    bool playing_ = false;
};

// An endless grow-and-shrink of the object's size: from the scale it has when the pulse starts to
// that scale x scaleVal over speedVal seconds, sine ease in and out, and back, for ever.
class MarkerPulse : public engine::Component {
public:
    float scaleVal = 1.1f;
    float speedVal = 0.5f;  // seconds from normal size to the peak, game time
    engine::Vector3 originalScale = engine::Vector3::one();
    bool pulsing() const { return pulsing_; }
    // A second start without a stop takes the current (enlarged) scale as its base.
    void PingPongTween();
    // Stops where it is: the object keeps its scale of that moment.
    void stopTween();
    void Update() override;

private:
    bool pulsing_ = false;
    float elapsed_ = 0;
};
