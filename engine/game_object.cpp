// Game objects and transforms: hierarchy, activation and lookup by name.
#include "engine/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/world.h"

namespace engine {

// --- Transform ---

void Transform::markDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (GameObject* child : children_) child->transform_.markDirty();
}

// Climbs towards the root until it meets a clean ancestor, then composes downwards, so reading one
// deep object recomputes its stale ancestors but not its siblings. It is const because it writes
// only the mutable cache.
void Transform::refresh() const {
    if (!dirty_) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        const Transform& up = parent_->transform_;
        // The parent must be brought up to date first. This also keeps a clean transform from
        // sitting under a stale one, which markDirty's early return relies on.
        up.refresh();
        localToWorld_ = up.localToWorld_ * local;
        // Rotation is composed on its own because the matrix has scale mixed into its axes.
        worldRotation_ = up.worldRotation_ * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    markDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation;
    markDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    markDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
    markDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    refresh();
    return localToWorld_;
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

Quaternion Transform::rotation() const {
    refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    // The diagonal of R^-1 * M: each world axis of the matrix measured along the rotated axis.
    const Matrix4x4& m = localToWorldMatrix();
    // Read directly: the localToWorldMatrix call above has already refreshed it.
    Quaternion r = worldRotation_;
    // Dot products keep the sign of a mirrored axis, which a column's length would lose. With no
    // rotation, a local x scale of 2 under a parent scale of 3 gives m[0] = 6, and the result is
    // 6.
    return {Vector3::Dot(r * Vector3::right(), {m.m[0], m.m[1], m.m[2]}),
            Vector3::Dot(r * Vector3::up(), {m.m[4], m.m[5], m.m[6]}),
            Vector3::Dot(r * Vector3::forward(), {m.m[8], m.m[9], m.m[10]})};
}

void Transform::SetPosition(const Vector3& world) {
    // Undoes the parent's scale as well as its rotation and offset: under an unrotated parent at x
    // = 10 with scale 2, world x = 14 becomes local x = 2.
    SetLocalPosition(parent_ ? parent_->transform_.InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
    // World rotation is parent * local, so the parent's inverse has to multiply from the left.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->transform_.rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation) {
    if (!parent_) return SetLocalPositionAndRotation(world, worldRotation);
    const Transform& up = parent_->transform_;
    SetLocalPositionAndRotation(up.InverseTransformPoint(world), Quaternion::Inverse(up.rotation()) * worldRotation);
}

void Transform::SetLossyScale(const Vector3& world) {
    if (!parent_) return SetLocalScale(world);
    Vector3 above = parent_->transform_.lossyScale(), local = localScale_;
    // For a wanted world scale of 6 under a parent scale of 3, the local value becomes 2.
    if (above.x != 0) local.x = world.x / above.x;
    if (above.y != 0) local.y = world.y / above.y;
    if (above.z != 0) local.z = world.z / above.z;
    SetLocalScale(local);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left of the world
    // rotation, about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    Vector3 toward = worldTarget - position();
    // Compares a squared length, so targets nearer than about a millionth of a metre count as the
    // same position and give no direction to look in.
    if (toward.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(toward, worldUp));
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* target = newParent ? newParent->owner_ : nullptr;
    // Already under this parent: only the sibling order changes, so world values and activation
    // need no update.
    if (target == parent_) {
        SetAsLastSibling();
        return;
    }
    // The walk starts at the target itself, so parenting an object to itself is refused too. It
    // runs before any change, so a throw leaves the hierarchy as it was.
    for (GameObject* up = target; up; up = up->transform_.parent_)
        if (up == owner_) throw std::invalid_argument("An object cannot become a child of its own descendant");
    Vector3 worldPosition, worldScale;
    Quaternion worldRotation;
    // Captured while the old parent is still linked; after parent_ changes, these reads would
    // compose through the new one.
    if (worldPositionStays) {
        worldPosition = position();
        worldRotation = rotation();
        worldScale = lossyScale();
    }
    // An object without a parent is listed in its scene's roots_ instead. The old list has to be
    // found before parent_ and scene_ change below.
    auto& oldList = parent_ ? parent_->transform_.children_ : owner_->scene_->roots_;
    std::erase(oldList, owner_);
    parent_ = target;
    if (target) {
        target->transform_.children_.push_back(owner_);
        if (owner_->scene_ != target->scene_) {
            // Each object stores its own scene_, so the whole subtree is updated, not just the
            // moved object.
            std::vector<GameObject*> stack{owner_};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                g->scene_ = target->scene_;
                for (GameObject* c : g->transform_.children_) stack.push_back(c);
            }
        }
    } else {
        owner_->scene_->roots_.push_back(owner_);
    }
    // Needed even when the local values are kept, because they now compose with a different
    // parent.
    markDirty();
    if (worldPositionStays) {
        SetPositionAndRotation(worldPosition, worldRotation);
        SetLossyScale(worldScale);
    }
    // Activation comes last, so callbacks see the finished hierarchy. A root counts as having an
    // active parent; moving an active object under an inactive one turns it off in the hierarchy
    // but leaves activeSelf_ true.
    bool parentActive = target ? target->activeInHierarchy_ : true;
    owner_->refreshActiveInHierarchy(parentActive);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size()))
        throw std::out_of_range("Transform child index " + std::to_string(index) + " is out of bounds");
    return children_[index]->transform_;
}

Transform* Transform::Find(const std::string& name) const {
    // A destroyed child can stay listed until the end of the frame; skipping it lets a live
    // sibling of the same name be found.
    for (GameObject* child : children_)
        if (child->alive() && child->name == name) return &child->transform_;
    return nullptr;
}


void Transform::SetAsLastSibling() {
    auto& list = parent_ ? parent_->transform_.children_ : owner_->scene_->roots_;
    std::erase(list, owner_);
    list.push_back(owner_);
}

void Transform::SetAsFirstSibling() {
    auto& list = parent_ ? parent_->transform_.children_ : owner_->scene_->roots_;
    std::erase(list, owner_);
    list.insert(list.begin(), owner_);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->transform_.children_ : owner_->scene_->roots_;
    auto it = std::find(list.begin(), list.end(), owner_);
    // Gives -1 when the object is not in the list.
    return it == list.end() ? -1 : int(it - list.begin());
}

// --- GameObject ---

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {}
GameObject::~GameObject() = default;

GameObject& GameObject::Create(const std::string& name, Transform* parent) { return World::Get().CreateObject(name, parent); }

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    World::Get().ForEachObject([&](GameObject& g) {
        // The visit goes on after a match; testing found keeps the first one.
        if (!found && g.activeInHierarchy() && g.name == name) found = &g;
    });
    return found;
}

GameObject* GameObject::FindIncludingInactive(const std::string& name) {
    GameObject* found = nullptr;
    World::Get().ForEachObject([&](GameObject& g) {
        if (!found && g.name == name) found = &g;
    });
    return found;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !alive()) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes now; it takes effect once the parent
    // becomes active.
    bool parentActive = transform_.parent_ ? transform_.parent_->activeInHierarchy_ : true;
    refreshActiveInHierarchy(parentActive);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // Set before the notification, so code it runs reads the new state. Parents are notified
        // before their children.
        activeInHierarchy_ = now;
        World::Get().OnActivationChanged(*this, now);
    }
    // Iterates over a copy because callbacks may add or move children. Each child gets the current
    // activeInHierarchy_ rather than `now`, as a callback may have changed it meanwhile.
    auto children = transform_.children_;
    for (GameObject* child : children)
        if (child->alive()) child->refreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // Taken before the move empties the pointer. The reference survives growth of components_,
    // which moves the owning pointers, not the components.
    Component& c = *component;
    c.engineAttach(this);
    components_.push_back(std::move(component));
    // Comes after the owner is set and the component listed, so its Awake can already reach the
    // object and find components through it.
    World::Get().OnAttached(c);
}

void Destroy(GameObject* object) {
    // Null and already destroyed objects are ignored, so destroying twice in one frame has no
    // further effect.
    if (object && object->alive()) World::Get().Destroy(*object);
}

void Destroy(Component* component) {
    if (component && component->alive()) World::Get().Destroy(*component);
}

void DontDestroyOnLoad(GameObject& object) { World::Get().MarkPersistent(object); }

}  // namespace engine
