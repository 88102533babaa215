// Components: the behaviour attached to a game object, with the engine's lifecycle hooks.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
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

    // The per-frame hooks a component's type overrides: a level holds thousands of components
    // (mesh parts, colliders) that never update, and the frame walks only the ones that do.
    // AddComponent<T> sets them from T; a component made any other way takes all three.
    enum FrameHook : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kAllFrameHooks = 7 };
    uint8_t frameHooks() const { return frameHooks_; }
    void engineSetFrameHooks(uint8_t hooks) { frameHooks_ = hooks; }

private:
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    uint8_t frameHooks_ = kAllFrameHooks;
    LifecycleState state_;
    std::vector<uint64_t> routines_;  // ids of routines started here; pruned as they end
};

// The frame hooks that T (or a base between T and Component) overrides. `&T::Update` names the
// class that last declared the hook, so it is Component's own exactly when nobody overrode it. A
// name that cannot be taken here (a private override, an overload set) counts as overridden: a
// needless empty call is harmless, a missed Update is not.
template <class T>
constexpr uint8_t FrameHooksOf() {
    using Plain = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) hooks |= Component::kUpdateHook;
    } else {
        hooks |= Component::kUpdateHook;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) hooks |= Component::kLateUpdateHook;
    } else {
        hooks |= Component::kLateUpdateHook;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) hooks |= Component::kFixedUpdateHook;
    } else {
        hooks |= Component::kFixedUpdateHook;
    }
    return hooks;
}

}  // namespace engine
