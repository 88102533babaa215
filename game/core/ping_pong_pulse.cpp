// The marker pulse: an eased, endless there-and-back tween of the local scale.
#include "game/core/ping_pong_pulse.h"

#include "engine/game_object.h"
#include "engine/tween/tween.h"

void PingPongPulse::PingPongTween() {
    originalScale = transform().localScale();
    engine::Tweens::ScaleTo(transform(), originalScale * scaleVal, speedVal)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void PingPongPulse::stopTween() { engine::Tweens::Kill(transform()); }
