// TriggerEventsCalling: a trigger zone or reacting object that turns life-cycle steps and physics
// contacts into the scene's own lists of actions (pick-up zones, checkpoints, cutscene zones).
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ui/unity_event.h"

namespace engine {
class GameObject;
}

class TriggerEventsCalling : public engine::Component {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr float kPickGoodsDisableDelay = 5.0f;  // seconds of game time
    static constexpr float kDropGoodsEnableDelay = 1.0f;   // seconds of game time

    // ---- Scene settings ----
    // Enter, exit and collisions react only to an object tagged "Player" (stays always react).
    bool _checkForPlayer = false;
    // On a player's entry: switch this zone's box collider off and snap the player onto the zone.
    bool _alignTransform = false;
    // Kind of an aligning zone: a pick-up zone hides itself 5 s after the entry, a drop zone runs
    // its delayed-enable list 1 s after it. Without _alignTransform neither does anything.
    bool _pickGoods = false;
    bool _dropGoods = false;

    engine::UnityEvent _onAwake, _onEnable, _onEnableAfterDelay, _onStart;
    engine::UnityEvent _onTriggerEnter, _onTriggerStay, _onTriggerExit;
    engine::UnityEvent _onCollisionEnter, _onCollisionStay, _onCollisionExit;
    engine::UnityEvent _onDisable, _onDisableAfterDelay, _onDestroy;

    // Waits `delay` seconds of game time, hides this object, then runs _onDisableAfterDelay.
    // Scene-bindable. The wait is a routine of this object: hiding the object first cancels it.
    void DisableObjectAfterDelay(float delay);
    // Waits `delay` seconds of game time, then runs _onEnableAfterDelay. Scene-bindable.
    void EnableAfterDelay(float delay);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerStay(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;
    void OnCollisionEnter(engine::GameObject& other) override;
    void OnCollisionStay(engine::GameObject& other) override;
    void OnCollisionExit(engine::GameObject& other) override;

private:
    bool reactsTo(const engine::GameObject& other) const;
    void align(engine::GameObject& player);
    engine::Routine disableAfter(float delay);
    engine::Routine enableAfter(float delay);
};
