// Easing curves.
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math.h"

namespace engine {

float EaseValue(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * Mathf::PI * 0.5f);
        case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * Mathf::PI));
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // Two parabolas meet at 0.5 with equal slope, the second mirroring the first: 0.25 gives
        // 0.125, 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    // Reached only when `ease` holds no listed enumerator; the clamped progress then runs as
    // Linear.
    return t;
}

}  // namespace engine
