// The main-thread dispatcher's queue.
#include "engine/dispatcher.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/time.h"

namespace engine {
namespace {

struct Item {
    double dueAt;  // real seconds; -inf = next frame
    uint64_t id;
    std::function<void()> work;
};

struct Queue {
    std::mutex mutex;
    std::vector<Item> items;
    uint64_t nextId = 1;
};

Queue& queue() {
    static Queue instance;
    return instance;
}

// Work posted for one run never reaches the next engine.
[[maybe_unused]] const bool kDispatcherReset = RegisterProcessReset("engine.dispatcher", [] { Dispatcher::Reset(); });

}  // namespace

void Dispatcher::Post(std::function<void()> work) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.push_back({-std::numeric_limits<double>::infinity(), q.nextId++, std::move(work)});
}

uint64_t Dispatcher::PostAfterRealtime(double seconds, std::function<void()> work) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    uint64_t id = q.nextId++;
    q.items.push_back({Time::realtimeSinceStartup + std::max(0.0, seconds), id, std::move(work)});
    return id;
}

void Dispatcher::Cancel(uint64_t id) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.items, [&](const Item& item) { return item.id == id; });
}

void Dispatcher::RunDue(double realtimeNow) {
    std::vector<Item> due;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        if (q.items.empty()) return;
        auto split = std::stable_partition(q.items.begin(), q.items.end(),
                                           [&](const Item& item) { return item.dueAt > realtimeNow; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(q.items.end()));
        q.items.erase(split, q.items.end());
    }
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.id < b.id;
    });
    for (Item& item : due) {
        try {
            if (item.work) item.work();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A platform callback failed: ") + e.what());
        }
    }
}

size_t Dispatcher::Pending() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

void Dispatcher::Reset() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.clear();
}

}  // namespace engine
