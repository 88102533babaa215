// Lifecycle event relay: fires callback lists from the scene set-up at fixed moments of an object's life.
#include "game/core/custom_events.h"

#include "engine/game_object.h"

namespace Tolvek::Events {

// Passes engine life-cycle and trigger calls on to callback lists, with trigger calls filtered by
// tag first. Two routines add delayed effects: Start launches the one for EventAfterTime, and
// PerformDisable the one that deactivates the object. Each waits in scaled time and tests its
// handle before acting.
void CustomEvents::Awake() { AwakeEvent.Invoke(); }

void CustomEvents::OnEnable() { OnEnableEvent.Invoke(); }

void CustomEvents::Start() {
    OnStartEvent.Invoke();
    // DelayEventTime is read after OnStartEvent has run, so a callback there can still change the
    // delay; later changes have no effect, as the routine holds a copy.
    StartRoutine(InvokeAfterDelay(engine::Ref<CustomEvents>(this), DelayEventTime));
}

void CustomEvents::OnDisable() { OnDisableEvent.Invoke(); }

void CustomEvents::OnDestroy() { OnDestroyEvent.Invoke(); }

void CustomEvents::OnTriggerEnter(engine::GameObject& other) {
    if (other.CompareTag(TriggerTagToDetect)) OnTriggerEnterEvent.Invoke();
}

void CustomEvents::OnTriggerExit(engine::GameObject& other) {
    if (other.CompareTag(TriggerTagToDetect)) OntriggerExitEvent.Invoke();
}

void CustomEvents::PerformDisable() { StartRoutine(DisableAfterDelay(engine::Ref<CustomEvents>(this), TimeToDisable)); }

engine::Routine CustomEvents::InvokeAfterDelay(engine::Ref<CustomEvents> self, double seconds) {
    co_await engine::Wait::Seconds(seconds);
    if (self) self->EventAfterTime.Invoke();
}

engine::Routine CustomEvents::DisableAfterDelay(engine::Ref<CustomEvents> self, double seconds) {
    co_await engine::Wait::Seconds(seconds);
    if (self) self->gameObject().SetActive(false);
}

}  // namespace Tolvek::Events
