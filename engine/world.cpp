// The world: object ownership, lifecycle delivery in the engine's order, end-of-frame destruction.
#include "engine/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <unordered_set>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {
namespace {

// Owns the objects and scenes and carries components from Awake to OnDestroy. Attaching or
// activating a component delivers Awake and OnEnable at once and queues its Start;
// RunPendingStarts then calls Start and enters the component in the per-frame lists that the Run
// methods walk. Destroy marks things dead and queues them, and DestroyPending later delivers the
// closing hooks, takes the pointers off the lists and frees the memory. Flags in the lifecycle
// record, set before the hook they guard, keep a step from running twice.
World* gWorld = nullptr;

// "Update of GameObject 'Truck' component WheelSpin": where a hook failed, for its error line.
std::string Where(Component& c, const char* hook) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // mangled name is printed instead.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return std::string(hook) + " of GameObject '" + c.gameObject().name + "' component " +
           (status == 0 && readable ? readable.get() : mangled);
}

// A hook that throws (anything at all) is logged and does not stop the frame or the other
// components.
template <class Fn>
void guarded(Component& c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(Where(c, hook) + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(Where(c, hook) + " threw a non-standard exception");
    }
}

}  // namespace

World::World() {
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1, 0, true));
    persistent_ = scenes_.back().get();
    // The persistent scene took handle 0 and the counter starts at 1, so this scene gets 1 and the
    // first SwitchScene gives 2.
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1, nextSceneHandle_++));
    active_ = scenes_.back().get();
    gWorld = this;
}

World::~World() {
    // Free without delivering hooks: the engine is going away.
    for (auto& object : objects_) {
        // Everything is marked dead before anything is freed, so a destructor run by the clear
        // below finds the other objects already dead.
        object->engineMarkDead();
        for (auto& c : object->components_) c->engineMarkDead();
    }
    objects_.clear();
    // A World built later has put itself in gWorld, and that pointer must survive this one's end.
    if (gWorld == this) gWorld = nullptr;
}

World& World::Get() {
    if (!gWorld) throw std::logic_error("No engine is running: create an engine::Engine first");
    return *gWorld;
}

bool World::Exists() { return gWorld != nullptr; }

// A child goes into its parent's scene and child list, a parentless object into the active scene's
// roots. An object is entered in one of the two, which removeFromParentOrRoots relies on.
GameObject& World::CreateObject(const std::string& name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene_ : active_;
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(name, scene)));
    GameObject& object = *objects_.back();
    if (parent) {
        object.transform_.parent_ = &parent->gameObject();
        parent->children_.push_back(&object);
        // A child of an inactive parent starts inactive, so OnAttached holds back Awake for its
        // components.
        object.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        scene->roots_.push_back(&object);
    }
    return object;
}

void World::OnAttached(Component& c) {
    if (!c.gameObject().activeInHierarchy()) return;  // Awake waits for the first activation
    auto& s = c.lifecycle();
    s.awoken = true;
    guarded(c, "Awake", [&] { c.Awake(); });
    // Tested again because Awake may have destroyed or disabled the component or deactivated its
    // object.
    if (c.alive() && c.enabled() && c.gameObject().activeInHierarchy()) deliverEnable(c);
}

void World::deliverEnable(Component& c) {
    auto& s = c.lifecycle();
    if (s.enabledNotified) return;
    // Set before the call, so an enable change made inside OnEnable does not deliver it a second
    // time. Start is queued even if the hook throws, since guarded swallows the exception.
    s.enabledNotified = true;
    guarded(c, "OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
}

void World::deliverDisable(Component& c) {
    auto& s = c.lifecycle();
    // OnDisable is paired with an earlier OnEnable; a component switched off before its OnEnable
    // gets neither.
    if (!s.enabledNotified) return;
    s.enabledNotified = false;
    guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::QueueStart(Component& c) {
    auto& s = c.lifecycle();
    // Switching off and on again before the Start leaves one entry in the queue, and a started
    // component never queues again.
    if (s.started || s.startQueued) return;
    s.startQueued = true;
    pendingStarts_.push_back(&c);
}

// Handles the object's own components; children are not walked here. The pointers are copied first
// because a hook may attach a component and reallocate the owning vector.
void World::OnActivationChanged(GameObject& object, bool nowActive) {
    std::vector<Component*> components;
    for (auto& c : object.components_) components.push_back(c.get());
    for (Component* c : components) {
        if (!c->alive()) continue;
        if (nowActive) {
            // The first activation wakes disabled components too; the enabled test below holds
            // back only OnEnable and Start.
            if (!c->lifecycle().awoken) {
                c->lifecycle().awoken = true;
                guarded(*c, "Awake", [&] { c->Awake(); });
            }
            if (c->alive() && c->enabled() && object.activeInHierarchy()) deliverEnable(*c);
        } else {
            deliverDisable(*c);
            c->StopAllRoutines();
        }
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    // Nothing is delivered on an inactive object; OnActivationChanged reads the enabled state when
    // it becomes active.
    if (!c.gameObject().activeInHierarchy()) return;
    if (c.enabled()) {
        if (!c.lifecycle().awoken) {
            c.lifecycle().awoken = true;
            guarded(c, "Awake", [&] { c.Awake(); });
        }
        deliverEnable(c);
    } else {
        // Unlike deactivating the object, disabling a component does not stop its routines here.
        deliverDisable(c);
    }
}

void World::Destroy(GameObject& object) {
    std::vector<GameObject*> tree;
    destroyTree(object, tree);
    for (GameObject* g : tree) pendingDestroyObjects_.push_back(g);
}

void World::destroyTree(GameObject& object, std::vector<GameObject*>& out) {
    // Ends the walk at a subtree destroyed earlier, so an object is queued once: destroying a
    // child and then its parent lists the child from the first call only.
    if (!object.alive()) return;
    object.engineMarkDead();
    out.push_back(&object);
    for (auto& c : object.components_) {
        c->StopAllRoutines();
        c->engineMarkDead();
    }
    for (GameObject* child : object.transform_.children_) destroyTree(*child, out);
}

void World::Destroy(Component& component) {
    component.StopAllRoutines();
    component.engineMarkDead();
    pendingDestroyComponents_.push_back(&component);
}

void World::MarkPersistent(GameObject& object) {
    // The whole tree moves, not just the given object, because SwitchScene destroys by root.
    GameObject* root = &object;
    while (root->transform_.parent_) root = root->transform_.parent_;
    if (root->scene_ == persistent_ || !root->alive()) return;
    std::erase(root->scene_->roots_, root);
    persistent_->roots_.push_back(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Descendants need the new scene as well, since CreateObject copies it from the parent.
        g->scene_ = persistent_;
        for (GameObject* c : g->transform_.children_) stack.push_back(c);
    }
}

void World::removeFromParentOrRoots(GameObject& object) {
    if (object.transform_.parent_) {
        std::erase(object.transform_.parent_->transform_.children_, &object);
    } else {
        std::erase(object.scene_->roots_, &object);
    }
}

void World::ForEachObject(const std::function<void(GameObject&)>& visit) {
    std::vector<GameObject*> stack;
    for (Scene* scene : {active_, persistent_}) {
        auto& roots = scene->roots_;
        // Pushed in reverse so the stack pops them in sibling order: roots A and B, with A1 under
        // A, are visited as A, A1, B.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (!g->alive()) continue;
            visit(*g);
            // Read after the visit, so children the visitor adds are walked too.
            auto& children = g->transform_.children_;
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
}

void World::ForEachActiveComponent(const std::function<void(Component&)>& visit) {
    std::vector<Component*> targets;
    ForEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (auto& c : g.components_)
            if (c->alive() && c->enabled()) targets.push_back(c.get());
    });
    // The visits start after collecting, so they may create or destroy objects; a reference that
    // no longer resolves is skipped. Active and enabled are not tested again.
    std::vector<Ref<Component>> refs(targets.begin(), targets.end());
    for (auto& ref : refs)
        if (Component* c = ref.get()) guarded(*c, "Notification", [&] { visit(*c); });
}

void World::RunPendingStarts() {
    // A Start may queue further Starts, which run in the next round of the same call. If each
    // Start attaches one more component, 16 start now and the 17th waits for the next call.
    for (int round = 0; round < 16 && !pendingStarts_.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        for (Component* c : batch) {
            auto& s = c->lifecycle();
            // Cleared before the tests below, so a component found inactive can be queued again.
            s.startQueued = false;
            if (!c->alive() || s.started) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again on its next activation
            // The component is marked and listed before Start runs, so one whose Start throws
            // still gets its frame hooks.
            s.started = true;
            const uint8_t hooks = c->frameHooks();
            if (hooks & Component::kUpdateHook) updaters_.push_back(c);
            if (hooks & Component::kLateUpdateHook) lateUpdaters_.push_back(c);
            if (hooks & Component::kFixedUpdateHook) fixedUpdaters_.push_back(c);
            guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

// Each walk covers the components listed when it began: Starts run only at the start of a frame,
// so a component added during a hook takes its first Update next frame. One destroyed meanwhile
// tests dead and is skipped until the end of the frame takes it off the lists.
void World::RunUpdate() {
    const size_t count = updaters_.size();
    // The size is read again at each step because DestroyPending, which SwitchScene also calls,
    // can shrink the list during a hook.
    for (size_t i = 0; i < count && i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c->isActiveAndEnabled()) guarded(*c, "Update", [&] { c->Update(); });
    }
}

void World::RunLateUpdate() {
    const size_t count = lateUpdaters_.size();
    for (size_t i = 0; i < count && i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (c->isActiveAndEnabled()) guarded(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
}

// Components join this list in RunPendingStarts, so none gets a FixedUpdate before its Start.
void World::RunFixedUpdate() {
    const size_t count = fixedUpdaters_.size();
    for (size_t i = 0; i < count && i < fixedUpdaters_.size(); ++i) {
        Component* c = fixedUpdaters_[i];
        if (c->isActiveAndEnabled()) guarded(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
}

void World::DestroyPending() {
    for (int round = 0; round < 16 && (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()); ++round) {
        std::vector<GameObject*> objects;
        // Swapped out so that whatever the closing hooks destroy lands in the emptied queues and
        // is handled by the next round, up to 16 per call.
        objects.swap(pendingDestroyObjects_);
        std::vector<Component*> components;
        components.swap(pendingDestroyComponents_);

        std::unordered_set<const void*> freed;
        // Goes by the lifecycle flags and not by alive(), as the components here are already
        // marked dead. The destroyed flag covers a component queued by itself whose object is
        // destroyed too, and one that never woke gets no OnDestroy.
        auto retire = [&](Component& c) {
            auto& s = c.lifecycle();
            if (s.destroyed) return;
            s.destroyed = true;
            if (s.enabledNotified) {
                s.enabledNotified = false;
                guarded(c, "OnDisable", [&] { c.OnDisable(); });
            }
            if (s.awoken) guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
            freed.insert(&c);
        };
        for (Component* c : components) retire(*c);
        for (GameObject* g : objects)
            for (auto& c : g->components_) retire(*c);

        // The lists must drop these pointers before the components are freed below.
        if (!freed.empty())
            for (auto* list : {&updaters_, &lateUpdaters_, &fixedUpdaters_})
                std::erase_if(*list, [&](Component* c) { return freed.count(c) != 0; });
        std::erase_if(pendingStarts_, [&](Component* c) { return freed.count(c); });

        // Runs before the objects are freed, because a component finds its owning list through its
        // object. Erasing the entry frees the component.
        for (Component* c : components) {
            auto& list = c->gameObject().components_;
            std::erase_if(list, [&](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
        }
        // Children are detached with their parent; only roots of the destroyed trees leave a list.
        std::unordered_set<const GameObject*> dying(objects.begin(), objects.end());
        for (GameObject* g : objects)
            if (!g->transform_.parent_ || !dying.count(g->transform_.parent_)) removeFromParentOrRoots(*g);
        std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& owned) { return dying.count(owned.get()) != 0; });
    }
}

void World::SwitchScene(const std::string& name, int buildIndex, const std::function<void(Scene&)>& builder) {
    // A copy, because DestroyPending erases from the scene's own root list.
    auto roots = active_->roots_;
    for (GameObject* root : roots) Destroy(*root);
    DestroyPending();
    Scene* old = active_;
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex, nextSceneHandle_++));
    // The old scene stays active while its objects get their closing hooks; the new one is active
    // before the builder runs, so parentless objects it creates land there.
    active_ = scenes_.back().get();
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    if (builder) builder(*active_);
}

}  // namespace engine
