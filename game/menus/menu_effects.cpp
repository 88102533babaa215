// The marker pulse, advanced each frame in game time.
#include "game/menus/menu_effects.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"

void MarkerPulse::PingPongTween() {
    originalScale = transform().localScale();
    elapsed_ = 0;
    pulsing_ = true;
}

void MarkerPulse::stopTween() { pulsing_ = false; }

void MarkerPulse::Update() {
    if (!pulsing_ || speedVal <= 0) return;
    elapsed_ += engine::Time::deltaTime;
    // 0 -> 1 -> 0 over two legs of speedVal seconds, each eased in and out on a sine curve.
    const float leg = std::fmod(elapsed_ / speedVal, 2.0f);
    const float t = leg <= 1.0f ? leg : 2.0f - leg;
    const float eased = 0.5f - 0.5f * std::cos(t * 3.14159265f);
    const float factor = 1.0f + (scaleVal - 1.0f) * eased;
    transform().SetLocalScale(originalScale * factor);
}
