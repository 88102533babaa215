// The world: every live scene and object, lifecycle delivery and end-of-frame destruction.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class World {
public:
    World();
    ~World();
    static World& Get();
    static bool Exists();

    Scene& activeScene() { return *active_; }
    Scene& persistentSet() { return *persistent_; }

    GameObject& CreateObject(const std::string& name, Transform* parent);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void MarkPersistent(GameObject& object);

    // Calls `visit` for every live object of the loaded scenes, depth first in sibling order,
    // the active scene first and the persistent set last.
    void ForEachObject(const std::function<void(GameObject&)>& visit);
    // Calls `visit` for every live component whose object is active and which is enabled.
    void ForEachActiveComponent(const std::function<void(Component&)>& visit);

    // Frame phases, called by the engine.
    void RunPendingStarts();
    void RunUpdate();
    void RunLateUpdate();
    void RunFixedUpdate();
    void DestroyPending();
    // Loads a registered scene now: destroys the objects of the current scene (not the
    // persistent set), then builds the new one.
    void SwitchScene(const std::string& name, int buildIndex, const std::function<void(Scene&)>& builder);

    // Lifecycle delivery for components (engine side).
    void OnAttached(Component& component);
    void OnActivationChanged(GameObject& object, bool nowActive);
    void OnComponentEnabledChanged(Component& component);
    void QueueStart(Component& component);

private:
    void destroyTree(GameObject& object, std::vector<GameObject*>& out);
    void removeFromParentOrRoots(GameObject& object);
    void deliverEnable(Component& component);
    void deliverDisable(Component& component);

    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] persistent set, [1] active scene
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<Component*> pendingStarts_;
    // Started components whose type overrides the hook, each list in start order.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> fixedUpdaters_;
    int nextSceneHandle_ = 1;
};

}  // namespace engine
