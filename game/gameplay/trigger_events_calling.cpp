// TriggerEventsCalling: life-cycle and contact relays, the player check and the zone alignment.
#include "game/gameplay/trigger_events_calling.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"

void TriggerEventsCalling::Awake() { _onAwake.Invoke(); }
void TriggerEventsCalling::OnEnable() { _onEnable.Invoke(); }
void TriggerEventsCalling::Start() { _onStart.Invoke(); }
void TriggerEventsCalling::OnDisable() { _onDisable.Invoke(); }
void TriggerEventsCalling::OnDestroy() { _onDestroy.Invoke(); }

bool TriggerEventsCalling::reactsTo(const engine::GameObject& other) const {
    return !_checkForPlayer || other.CompareTag(kPlayerTag);
}

void TriggerEventsCalling::OnTriggerEnter(engine::GameObject& other) {
    if (!_checkForPlayer) {
        _onTriggerEnter.Invoke();
        return;
    }
    if (!other.CompareTag(kPlayerTag)) return;
    engine::Debug::Log("this object " + gameObject().name + " Collided with the object " + other.name);
    if (_alignTransform) {
        align(other);
        if (_pickGoods) {
            engine::Debug::Log("Is in Pick Goods");
            DisableObjectAfterDelay(kPickGoodsDisableDelay);
        } else if (_dropGoods) {
            engine::Debug::Log("Is in Drop Goods");
            EnableAfterDelay(kDropGoodsEnableDelay);
        }
    }
    _onTriggerEnter.Invoke();
}

void TriggerEventsCalling::align(engine::GameObject& player) {
    // Switching the box off is what keeps the zone from firing again while the player stands in it.
    auto* box = GetComponent<engine::BoxCollider>();
    if (!box) {
        engine::Debug::LogError("TriggerEventsCalling: " + gameObject().name +
                                " aligns the player but has no box collider; the player is not moved");
        return;
    }
    box->SetEnabled(false);
    const engine::Vector3 zone = transform().position();
    engine::Transform& t = player.transform();
    t.SetPositionAndRotation({zone.x, t.position().y, zone.z}, transform().rotation());
}

void TriggerEventsCalling::OnTriggerStay(engine::GameObject&) { _onTriggerStay.Invoke(); }

void TriggerEventsCalling::OnTriggerExit(engine::GameObject& other) {
    if (reactsTo(other)) _onTriggerExit.Invoke();
}

void TriggerEventsCalling::OnCollisionEnter(engine::GameObject& other) {
    if (reactsTo(other)) _onCollisionEnter.Invoke();
}

void TriggerEventsCalling::OnCollisionStay(engine::GameObject&) { _onCollisionStay.Invoke(); }

void TriggerEventsCalling::OnCollisionExit(engine::GameObject& other) {
    if (reactsTo(other)) _onCollisionExit.Invoke();
}

void TriggerEventsCalling::DisableObjectAfterDelay(float delay) { StartRoutine(disableAfter(delay)); }

void TriggerEventsCalling::EnableAfterDelay(float delay) { StartRoutine(enableAfter(delay)); }

// Both routines are stopped with their host, so `this` outlives every resume.
engine::Routine TriggerEventsCalling::disableAfter(float delay) {
    co_await engine::Wait::Seconds(delay);
    // Hiding the object stops this routine at its next wait; the list still runs now, after it.
    gameObject().SetActive(false);
    _onDisableAfterDelay.Invoke();
}

engine::Routine TriggerEventsCalling::enableAfter(float delay) {
    co_await engine::Wait::Seconds(delay);
    _onEnableAfterDelay.Invoke();
}
