// Easing curves: how a tween's progress (0..1 of its time) maps to 0..1 of its way.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,  // slow at both ends: pulses, there-and-back loops
    InQuad,
    OutQuad,
    InOutQuad,
};

// `t` is clamped to 0..1; every curve gives 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
