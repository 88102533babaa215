// The main-thread dispatcher's queue.
#include "engine/dispatcher.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/time.h"

namespace engine {
namespace {

constexpr double kNextFrame = -std::numeric_limits<double>::infinity();

struct Item {
    // Real seconds on the main thread's clock; kNextFrame = the next frame. While `relative` is
    // set (posted from another thread, not yet taken in by the main thread) it is the delay instead.
    double dueAt;
    bool relative;
    uint64_t id;
    std::function<void()> work;
};

struct Queue {
    std::mutex mutex;
    std::vector<Item> items;
    uint64_t nextId = 1;
    std::thread::id mainThread;  // none until the engine first resets or runs the queue
};

Queue& queue() {
    static Queue instance;
    return instance;
}

// Called with the lock held.
uint64_t push(Queue& q, double seconds, std::function<void()> work) {
    const uint64_t id = q.nextId++;
    if (std::this_thread::get_id() == q.mainThread)
        q.items.push_back({Time::realtimeSinceStartup + seconds, false, id, std::move(work)});
    else
        q.items.push_back({seconds, true, id, std::move(work)});
    return id;
}

// Work posted for one run never reaches the next engine.
[[maybe_unused]] const bool kDispatcherReset = RegisterProcessReset("engine.dispatcher", [] { Dispatcher::Reset(); });

}  // namespace

void Dispatcher::Post(std::function<void()> work) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    // Next-frame work needs no clock, so it goes straight into the schedule from any thread.
    q.items.push_back({kNextFrame, false, q.nextId++, std::move(work)});
}

uint64_t Dispatcher::PostAfterRealtime(double seconds, std::function<void()> work) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return push(q, std::max(0.0, seconds), std::move(work));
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
        q.mainThread = std::this_thread::get_id();
        if (q.items.empty()) return;
        for (Item& item : q.items) {
            if (!item.relative) continue;
            item.dueAt = realtimeNow + item.dueAt;
            item.relative = false;
        }
        auto split = std::stable_partition(q.items.begin(), q.items.end(),
                                           [&](const Item& item) { return item.dueAt > realtimeNow; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(q.items.end()));
        q.items.erase(split, q.items.end());
    }
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.id < b.id;
    });
    // One failing callback must not take the rest of this frame's work with it.
    for (Item& item : due) {
        try {
            if (item.work) item.work();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A platform callback failed: ") + e.what());
        } catch (...) {
            Debug::LogError("A platform callback failed with an exception that is not a std::exception");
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
    q.mainThread = std::this_thread::get_id();
}

}  // namespace engine
