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

// Which axes a relative move or turn is measured along.
enum class Space { World, Self };

// Position, rotation and scale relative to the parent, the world values they compose to, and the
// ordered children. World values compose translate-rotate-scale through every parent; they are
// cached and recomputed only when read after something above changed, so objects that do not
// move cost nothing per frame.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    // Relative to the parent (to the world for a root object). Metres, unit quaternions.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    // Degrees, 0..360 each, in the order Quaternion::Euler applies them.
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // World values. Setting one computes the local value from the parent's world transform.
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The world scale along this object's own axes. Exact while no parent with a non-uniform
    // scale is rotated against its child (then the world matrix shears and no scale is exact).
    Vector3 lossyScale() const;
    // Sets the local scale so that lossyScale becomes `world`; an axis along which a parent has
    // a zero scale keeps its local value.
    void SetLossyScale(const Vector3& world);
    // One change for both, as physics writes body poses: children are marked once.
    void SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation);

    // Local space to world space, column vectors; cached like the world values.
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // This object's axes in world space, unit length.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Local point to world point (scale, rotation and translation of the whole chain).
    Vector3 TransformPoint(const Vector3& local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(const Vector3& world) const { return worldToLocalMatrix().MultiplyPoint3x4(world); }
    // Directions are only rotated: their length is kept.
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }

    // Moves by `delta` metres: along this object's axes (Self, scale not applied) or the world's.
    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    // Turns by Euler degrees about this object's axes (Self) or the world's.
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    // Turns so that forward points at `worldTarget`, up towards `worldUp`; a target at this
    // object's own position changes nothing.
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::up());

    Transform* parent() const;
    // Moves this object under `parent` (null: a root object of its scene), as the last child.
    // With `worldPositionStays` the world position, rotation and scale are kept (the local
    // values change); without, the local values are kept and the object moves with its new
    // parent. Making an object a child of its own descendant throws std::invalid_argument.
    void SetParent(Transform* parent, bool worldPositionStays = true);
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
    // Marks this transform and everything below it stale. A stale transform's children are
    // always stale too, so marking stops at the first one already marked.
    void markDirty();
    void refresh() const;

    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    // Derived from the locals and the parents, never saved; valid while dirty_ is false.
    mutable Matrix4x4 localToWorld_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;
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
    int layer = 0;  // 0..31: what cameras cull by distance and what physics filters by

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
        component->engineSetFrameHooks(FrameHooksOf<T>());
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
