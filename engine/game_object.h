// Game objects: a named, tagged node with a transform, children and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class GameObject;
class Scene;

// Position, rotation and scale relative to the parent, plus the ordered children.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();
    Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation = Quaternion::Euler(degrees.x, degrees.y, degrees.z); }

    // World position: translations summed up the parents (rotation and scale of parents are not
    // applied; the game places its objects in world space).
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const { return localRotation; }
    void SetRotation(const Quaternion& q) { localRotation = q; }

    Transform* parent() const;
    // Moves this object under `parent` (null: a root object of its scene), as the last child.
    void SetParent(Transform* parent);
    int childCount() const { return int(children_.size()); }
    Transform& GetChild(int index) const;
    // Direct child by name, or null.
    Transform* Find(const std::string& name) const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    int GetSiblingIndex() const;

    const std::vector<GameObject*>& children() const { return children_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
};

class GameObject : public Object {
public:
    // Creates an object in the active scene (or under `parent`). Objects are owned by their scene.
    static GameObject& Create(const std::string& name, Transform* parent = nullptr);
    // First live object with this name, active ones only, in scene order (persistent set last).
    static GameObject* Find(const std::string& name);
    // Like Find, but inactive objects count too.
    static GameObject* FindIncludingInactive(const std::string& name);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake/OnEnable of the subtree's components at once and queues their Start.
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* own = GetComponent<T>()) return own;
        for (GameObject* child : transform_.children_)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (GameObject* child : transform_.children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine side.
    void engineMarkDead() { markDead(); }

private:
    friend class World;
    friend class Transform;
    GameObject(std::string name, Scene* scene);
    void attach(std::unique_ptr<Component> component);
    void refreshActiveInHierarchy(bool parentActive);

    Transform transform_{*this};
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Destroys an object with its children and components, or one component. The handles test absent
// from the call on; OnDisable/OnDestroy run and memory is freed at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
inline void Destroy(GameObject& object) { Destroy(&object); }
// Marks a root object (or the root of this object) to survive scene changes.
void DontDestroyOnLoad(GameObject& object);

// First live, active component of type T in the loaded scenes (scene order, persistent set last).
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/world.h"

namespace engine {
template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    World::Get().ForEachObject([&](GameObject& object) {
        if (found || (!includeInactive && !object.activeInHierarchy())) return;
        found = object.GetComponent<T>();
    });
    return found;
}
}  // namespace engine
