// Keeps a rewarded-ad button disabled, its children hidden, until a rewarded ad can be shown.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/button.h"

class RewardReadyCheck : public engine::Component {
public:
    engine::Ref<engine::Button> RewardedBtn;  // the button on this object when not set
    float RecheckTime = 1.0f;                 // seconds of real time between checks (scene data)
    // The button's transform and all its descendants, inactive ones included; filled when enabled.
    std::vector<engine::Ref<engine::GameObject>> heirarchy;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static engine::Routine CheckRoutine(engine::Ref<RewardReadyCheck> self);
    engine::RoutineHandle check_;
};
