// Lifecycle event relay: fires callback lists from the scene set-up at fixed moments of an object's life.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"

namespace Tolvek::Events {

// The scene set-up fills the lists while the object is still inactive, then activates it, so that
// AwakeEvent and OnEnableEvent are heard (Awake runs inside AddComponent on an active object).
class CustomEvents : public engine::Component {
public:
    engine::UnityEvent AwakeEvent;
    engine::UnityEvent OnStartEvent;
    engine::UnityEvent OnEnableEvent;
    engine::UnityEvent OnDisableEvent;
    engine::UnityEvent OnDestroyEvent;
    engine::UnityEvent OnTriggerEnterEvent;
    engine::UnityEvent OntriggerExitEvent;
    // Invoked DelayEventTime seconds of scaled game time after Start.
    engine::UnityEvent EventAfterTime;

    float TimeToDisable = 5.0f;   // seconds of scaled game time before PerformDisable deactivates
    float DelayEventTime = 5.0f;  // seconds of scaled game time from Start to EventAfterTime
    std::string TriggerTagToDetect = "Player";
    bool DisableOrNot = false;  // from the scene set-up; nothing depends on it

    // Deactivates this object after TimeToDisable seconds of scaled game time. Meant to be bound
    // to a button or callback in the scene set-up.
    void PerformDisable();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;

private:
    // Both routines run on this component and stop with its object; the handle guards the rest.
    static engine::Routine InvokeAfterDelay(engine::Ref<CustomEvents> self, double seconds);
    static engine::Routine DisableAfterDelay(engine::Ref<CustomEvents> self, double seconds);
};

}  // namespace Tolvek::Events
