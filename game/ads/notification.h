// A multicast no-argument notification whose listener list is swapped atomically.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Adding and removing listeners is safe from any thread: each change builds a new immutable list
// and publishes it with a compare-and-swap, so an Invoke already under way keeps the list it took
// and never sees a half-changed one. Invoke itself belongs on the main thread like all game code.
class Notification {
public:
    using Listener = std::function<void()>;
    using Id = uint64_t;

    Notification() : list_(std::make_shared<const List>()) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Returns the id that Remove takes; an empty listener is not added (returns 0).
    Id Add(Listener listener) {
        if (!listener) return 0;
        const Id id = nextId_.fetch_add(1, std::memory_order_relaxed);
        Update([&](List& list) { list.push_back({id, listener}); });
        return id;
    }
    // Unknown and zero ids are ignored.
    void Remove(Id id) {
        if (id == 0) return;
        Update([&](List& list) { std::erase_if(list, [id](const Entry& e) { return e.id == id; }); });
    }
    void Clear() {
        Update([](List& list) { list.clear(); });
    }
    // Calls every listener in the order they were added, on the list as it was when the call began.
    void Invoke() const {
        const std::shared_ptr<const List> snapshot = list_.load(std::memory_order_acquire);
        for (const Entry& e : *snapshot) e.listener();
    }
    size_t size() const { return list_.load(std::memory_order_acquire)->size(); }

    // The same operations under the names the Firebase handlers' lists use.
    Id Subscribe(Listener listener) { return Add(std::move(listener)); }
    void Unsubscribe(Id id) { Remove(id); }
    void Raise() const { Invoke(); }

private:
    struct Entry {
        Id id;
        Listener listener;
    };
    using List = std::vector<Entry>;

    template <class Change>
    void Update(Change change) {
        std::shared_ptr<const List> current = list_.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            change(*next);
            std::shared_ptr<const List> published = std::move(next);
            if (list_.compare_exchange_weak(current, published, std::memory_order_acq_rel, std::memory_order_acquire)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> nextId_{1};
};

// Subscribes `listener` to a notification for as long as this object lives (or until Reset).
class NotificationSubscription {
public:
    NotificationSubscription() = default;
    NotificationSubscription(Notification& notification, Notification::Listener listener)
        : notification_(&notification), id_(notification.Add(std::move(listener))) {}
    NotificationSubscription(NotificationSubscription&& other) noexcept
        : notification_(std::exchange(other.notification_, nullptr)), id_(std::exchange(other.id_, 0)) {}
    NotificationSubscription& operator=(NotificationSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            notification_ = std::exchange(other.notification_, nullptr);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~NotificationSubscription() { Reset(); }
    void Reset() {
        if (notification_) notification_->Remove(id_);
        notification_ = nullptr;
        id_ = 0;
    }
    bool active() const { return notification_ != nullptr && id_ != 0; }

private:
    Notification* notification_ = nullptr;
    Notification::Id id_ = 0;
};
