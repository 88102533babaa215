// The game's multicast no-argument notifications (the static lists the services raise), safe to join from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/signal.h"

// A thread-safe multicast event: adding and removing listeners is safe from any thread, because
// the list underneath is an engine::Signal, whose immutable list is replaced by a compare-and-swap.
// Invoke calls the listeners in the order they were added; a listener added during the call is
// first called by the next one, one removed before it was reached is skipped. Game code invokes
// on the main thread.
class Notification {
public:
    using Listener = std::function<void()>;
    using Id = uint64_t;

    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Returns the id that Remove takes; an empty listener is not added (returns 0).
    Id Add(Listener listener) { return signal_.Connect(std::move(listener)).Release(); }
    // Unknown and zero ids are ignored.
    void Remove(Id id) { signal_.Disconnect(id); }
    void Clear() { signal_.DisconnectAll(); }
    void Invoke() const { signal_.Emit(); }
    size_t size() const { return signal_.size(); }

    // A connection that removes the listener when it is destroyed; `flags` may defer or limit it.
    engine::Connection Connect(Listener listener, engine::ConnectFlags flags = engine::ConnectFlags::None) {
        return signal_.Connect(std::move(listener), flags);
    }

    // The same operations under the names the Firebase handlers' lists use.
    Id Subscribe(Listener listener) { return Add(std::move(listener)); }
    void Unsubscribe(Id id) { Remove(id); }
    void Raise() const { Invoke(); }

private:
    engine::Signal<> signal_;
};

// Subscribes `listener` to a notification for as long as this object lives (or until Reset).
class NotificationSubscription {
public:
    NotificationSubscription() = default;
    NotificationSubscription(Notification& notification, Notification::Listener listener)
        : connection_(notification.Connect(std::move(listener))) {}
    void Reset() { connection_.Disconnect(); }
    bool active() const { return connection_.connected(); }

private:
    engine::Connection connection_;
};
