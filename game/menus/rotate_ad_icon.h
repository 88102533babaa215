// Spins the icon on ad buttons: one full turn about the screen axis every 2 seconds, for ever.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

class rotateAdIcon : public engine::Component {
public:
    engine::Ref<engine::GameObject> uiElement;  // the icon
    static constexpr float kTurnSeconds = 2.0f;  // game time per turn, constant speed

    void Start() override;
    void Update() override;

private:
    bool spinning_ = false;
    float elapsed_ = 0;
};
