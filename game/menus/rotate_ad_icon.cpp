// The ad icon's endless turn, restarting from 0 degrees at each full turn.
#include "game/menus/rotate_ad_icon.h"

#include <cmath>

#include "engine/time.h"

void rotateAdIcon::Start() {
    spinning_ = true;
    elapsed_ = 0;
}

void rotateAdIcon::Update() {
    if (!spinning_ || !uiElement) return;
    elapsed_ = std::fmod(elapsed_ + engine::Time::deltaTime, kTurnSeconds);
    uiElement->transform().SetLocalEulerAngles({0, 0, 360.0f * elapsed_ / kTurnSeconds});
}
