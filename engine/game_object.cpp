// Game objects and transforms: hierarchy, activation and lookup by name.
#include "engine/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/world.h"

namespace engine {

// --- Transform ---

Vector3 Transform::position() const {
    Vector3 p = localPosition;
    for (GameObject* up = parent_; up; up = up->transform_.parent_) p += up->transform_.localPosition;
    return p;
}

void Transform::SetPosition(const Vector3& world) {
    Vector3 parentWorld = parent_ ? parent_->transform_.position() : Vector3{};
    localPosition = world - parentWorld;
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

void Transform::SetParent(Transform* newParent) {
    GameObject* target = newParent ? newParent->owner_ : nullptr;
    if (target == parent_) {
        SetAsLastSibling();
        return;
    }
    for (GameObject* up = target; up; up = up->transform_.parent_)
        if (up == owner_) throw std::invalid_argument("An object cannot become a child of its own descendant");
    auto& oldList = parent_ ? parent_->transform_.children_ : owner_->scene_->roots_;
    std::erase(oldList, owner_);
    parent_ = target;
    if (target) {
        target->transform_.children_.push_back(owner_);
        if (owner_->scene_ != target->scene_) {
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
    bool parentActive = target ? target->activeInHierarchy_ : true;
    owner_->refreshActiveInHierarchy(parentActive);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size()))
        throw std::out_of_range("Transform child index " + std::to_string(index) + " is out of bounds");
    return children_[index]->transform_;
}

Transform* Transform::Find(const std::string& name) const {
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
    return it == list.end() ? -1 : int(it - list.begin());
}

// --- GameObject ---

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {}
GameObject::~GameObject() = default;

GameObject& GameObject::Create(const std::string& name, Transform* parent) { return World::Get().CreateObject(name, parent); }

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    World::Get().ForEachObject([&](GameObject& g) {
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
    bool parentActive = transform_.parent_ ? transform_.parent_->activeInHierarchy_ : true;
    refreshActiveInHierarchy(parentActive);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        World::Get().OnActivationChanged(*this, now);
    }
    auto children = transform_.children_;
    for (GameObject* child : children)
        if (child->alive()) child->refreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.engineAttach(this);
    components_.push_back(std::move(component));
    World::Get().OnAttached(c);
}

void Destroy(GameObject* object) {
    if (object && object->alive()) World::Get().Destroy(*object);
}

void Destroy(Component* component) {
    if (component && component->alive()) World::Get().Destroy(*component);
}

void DontDestroyOnLoad(GameObject& object) { World::Get().MarkPersistent(object); }

}  // namespace engine
