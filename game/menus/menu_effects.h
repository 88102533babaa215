// The marker pulse the level and weather buttons use (the shine is the engine's ButtonShine).
#pragma once

#include "engine/component.h"
#include "engine/math.h"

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
