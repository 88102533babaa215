// An endless pulse of an object's size, shared by the menus and the level run: level, weather and route markers, buttons.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

class PingPongPulse : public engine::Component {
public:
    engine::Vector3 originalScale = engine::Vector3::one();  // local scale when the pulse started
    float scaleVal = 1.1f;  // size factor at the pulse's peak
    float speedVal = 0.5f;  // seconds from normal size to the peak

    // Grows the local scale from what it is now to that × scaleVal and back, sine in-out, for
    // ever. Started twice without a stop, the second takes the already grown scale as its base.
    void PingPongTween();
    // Kills every tween of this object's transform where it is, without completing it.
    void stopTween();
};
