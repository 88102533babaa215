// Components: the behaviour attached to a game object, with the engine's lifecycle hooks.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;

// Lifecycle, in the order the engine calls it: Awake when created on an active object (or when its
// object first becomes active), OnEnable when it becomes enabled and active, Start once before its
// first Update (a component activated during a step gets Start at the start of the next frame),
// Update, LateUpdate, OnDisable, OnDestroy at the end of the frame in which it was destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts `routine` on this component: it runs at once up to its first wait. It stops when the
    // object is deactivated or destroyed, by StopRoutine, or by StopAllRoutines. Starting on an
    // inactive object logs an error and returns an empty handle, as a game engine does.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Hooks; all do nothing by default.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts, delivered after each physics step with the other object (see
    // engine/physics/physics_world.h for when they start, stay and end). The reference is good for
    // the call only: keep a Ref<GameObject> to remember the other object.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerStay(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    virtual void OnCollisionEnter(GameObject& /*other*/) {}
    virtual void OnCollisionStay(GameObject& /*other*/) {}
    virtual void OnCollisionExit(GameObject& /*other*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Authoring-time hook; the scene builders call it after setting a component's fields.
    virtual void OnValidate() {}

    // Engine bookkeeping, not for game code.
    struct LifecycleState {
        bool awoken = false;
        bool started = false;
        bool startQueued = false;
        bool enabledNotified = false;  // OnEnable was the last of OnEnable/OnDisable delivered
        bool destroyed = false;
    };
    LifecycleState& lifecycle() { return state_; }
    void engineMarkDead() { markDead(); }
    void engineAttach(GameObject* owner) { gameObject_ = owner; }

private:
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    LifecycleState state_;
    std::vector<uint64_t> routines_;  // ids of routines started here; pruned as they end
};

}  // namespace engine
