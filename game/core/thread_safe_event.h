// A multicast no-argument notification whose subscriber list is swapped atomically, lock-free.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Subscribing and unsubscribing replace the immutable list with a compare-and-swap, so they are
// safe from any thread; Invoke calls the list as it stood when the call began.
class ThreadSafeEvent {
public:
    using Callback = std::function<void()>;

    ThreadSafeEvent() : list_(std::make_shared<const List>()) {}

    // Returns the id that Unsubscribe takes.
    uint64_t Subscribe(Callback callback) {
        uint64_t id = nextId_.fetch_add(1) + 1;
        update([&](List& list) { list.push_back({id, std::move(callback)}); });
        return id;
    }
    void Unsubscribe(uint64_t id) {
        update([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.id == id; }); });
    }
    void Clear() { list_.store(std::make_shared<const List>()); }
    void Invoke() const {
        auto snapshot = list_.load();
        for (const Entry& entry : *snapshot)
            if (entry.callback) entry.callback();
    }
    size_t size() const { return list_.load()->size(); }

private:
    struct Entry {
        uint64_t id;
        Callback callback;
    };
    using List = std::vector<Entry>;

    template <class Edit>
    void update(Edit&& edit) {
        auto current = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<uint64_t> nextId_{0};
};
