// Starting and stopping a marker's pulse the way the menus use it: on every redraw, again and again.
#pragma once

#include "engine/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/ping_pong_pulse.h"

// The pulse grows from the scale its object has when it starts, so restarting one that is under
// way (each redraw of the level rows, each visit to the weather panel) would take the grown size
// as the new base and the marker would swell a little more every time. A pulse under way is put
// back to the size it started from first; stopping does the same, so a marker that no longer
// pulses stands at its own size.
inline void StopMarkerPulse(PingPongPulse& pulse) {
    if (!engine::Tweens::IsTweening(pulse.gameObject())) return;
    pulse.stopTween();
    pulse.transform().SetLocalScale(pulse.originalScale);
}

inline void StartMarkerPulse(PingPongPulse& pulse) {
    StopMarkerPulse(pulse);
    pulse.PingPongTween();
}
