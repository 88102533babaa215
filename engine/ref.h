// Handles between objects: a Ref tests absent from the moment its target is destroyed.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

// Shared between an object and every handle to it; outlives the object.
struct Life {
    bool alive = true;
};

// Thrown when code dereferences an absent handle; the frame loop catches it and logs one line.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The root of everything a handle can point at.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool alive() const { return life_->alive; }
    const std::shared_ptr<Life>& life() const { return life_; }

protected:
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// A non-owning handle. Empty and destroyed targets are both "absent": the bool test is false,
// get() returns null, and -> throws MissingReference instead of touching freed memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.get()), life_(other.get() ? other.get()->life() : nullptr) {}

    explicit operator bool() const { return ptr_ && life_->alive; }
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    void reset() { *this = Ref(); }

    // Two absent handles are equal, like two empty references.
    template <class U>
    bool operator==(const Ref<U>& other) const { return static_cast<const void*>(get()) == static_cast<const void*>(other.get()); }
    bool operator==(std::nullptr_t) const { return !*this; }

    template <class U>
    Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(get())); }

private:
    T& checked() const {
        if (!*this) throw MissingReference(std::string("The object of type ") + typeid(T).name() + " has been destroyed or was never set");
        return *ptr_;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

}  // namespace engine
