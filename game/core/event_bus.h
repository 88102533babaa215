// Typed publish/subscribe: event types, listener bindings and one static bus per event type.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "game/core/event_callback.h"

namespace Tolvek::Events {

// Marker of every event type. Event types are small structs deriving from it, each with
// `static constexpr const char* TypeName`, the name the bus logs ("OnStopRuntimeCommercial").
struct IEvent {
    static constexpr const char* TypeName = "IEvent";
};

// The name an event type is logged by. Specialise for a type that cannot carry TypeName.
template <class T>
struct EventTypeName {
    static constexpr const char* value = T::TypeName;
};

// A listener's pair of callbacks; both lists are readable and replaceable (assign a new list).
template <class T>
class IEventBinding {
public:
    virtual ~IEventBinding() = default;
    virtual CallbackList<void(const T&)>& OnEvent() = 0;
    virtual CallbackList<void()>& OnEventNoArgs() = 0;
};

// The one binding kind. Construction fills both lists with the shared do-nothing callback of its
// kind and then puts the caller's callback in place of one of them, so neither list starts empty.
template <class T>
class EventBinding : public IEventBinding<T> {
public:
    using EventCallback = Callback<void(const T&)>;
    using NoArgsCallback = Callback<void()>;

    explicit EventBinding(EventCallback onEventCallback) : onEvent(DoNothingOnEvent()), onEventNoArgs(DoNothingNoArgs()) {
        onEvent = CallbackList<void(const T&)>(std::move(onEventCallback));
    }
    explicit EventBinding(NoArgsCallback onEventNoArgsCallback) : onEvent(DoNothingOnEvent()), onEventNoArgs(DoNothingNoArgs()) {
        onEventNoArgs = CallbackList<void()>(std::move(onEventNoArgsCallback));
    }

    CallbackList<void(const T&)>& OnEvent() override { return onEvent; }
    CallbackList<void()>& OnEventNoArgs() override { return onEventNoArgs; }

    void Add(NoArgsCallback callback) { onEventNoArgs.Add(std::move(callback)); }
    void Remove(const NoArgsCallback& callback) { onEventNoArgs.Remove(callback); }
    void Add(EventCallback callback) { onEvent.Add(std::move(callback)); }
    void Remove(const EventCallback& callback) { onEvent.Remove(callback); }

    // The do-nothing callbacks: one shared instance per kind and per T, so removing one by value
    // finds it.
    static const EventCallback& DoNothingOnEvent() {
        static const EventCallback shared{[](const T&) {}};
        return shared;
    }
    static const NoArgsCallback& DoNothingNoArgs() {
        static const NoArgsCallback shared{[] {}};
        return shared;
    }

    CallbackList<void(const T&)> onEvent;
    CallbackList<void()> onEventNoArgs;
};

// What the bus registry keeps of one bus: the event name and the bus's clearing operation, which is
// private to the bus and reached only through EventBusUtil::ClearAllBuses. A null `clear` stands for
// a bus that offers none; it is skipped.
struct EventBusType {
    std::string eventName;
    void (*clear)() = nullptr;

    template <class E>
    static EventBusType For();
};

class EventBusUtil;

// The bus of one event type: a global set of bindings, compared by identity, kept in the order they
// were registered. Listeners hold their binding in a shared_ptr and deregister it when disabled:
// the bus does not notice that a listener's object is gone.
template <class T>
class EventBus {
public:
    using Binding = std::shared_ptr<IEventBinding<T>>;

    EventBus() = delete;

    // Adds the binding; a binding already registered, or an empty one, changes nothing.
    static void Register(const Binding& binding) {
        if (binding && !contains(binding)) bindings.push_back(binding);
    }
    // Removes the binding; one that is not registered, or an empty one, changes nothing.
    static void Deregister(const Binding& binding) {
        if (!binding) return;
        bindings.erase(std::remove(bindings.begin(), bindings.end(), binding), bindings.end());
    }
    // Delivers `event` to a snapshot of the bindings, in registration order: first OnEvent, then
    // OnEventNoArgs. A binding deregistered by an earlier callback of this raise is skipped; one
    // registered during the raise is first called on the next raise. An exception from a callback
    // ends the raise and reaches the caller.
    static void Raise(const T& event) {
        if (bindings.empty()) return;
        // Copying shared_ptrs also keeps a binding alive while its own callback deregisters it.
        const std::vector<Binding> snapshot = bindings;
        for (const Binding& binding : snapshot) {
            if (!contains(binding)) continue;
            binding->OnEvent().Invoke(event);
            binding->OnEventNoArgs().Invoke();
        }
    }

private:
    friend struct EventBusType;

    // Silent: EventBusUtil::ClearAllBuses says which bus it clears; the process reset says nothing.
    static void Clear() { bindings.clear(); }
    static bool contains(const Binding& binding) { return std::find(bindings.begin(), bindings.end(), binding) != bindings.end(); }

    static inline std::vector<Binding> bindings;
};

template <class E>
EventBusType EventBusType::For() {
    return EventBusType{EventTypeName<E>::value, &EventBus<E>::Clear};
}

}  // namespace Tolvek::Events
