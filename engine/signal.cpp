// The list behind every engine::Signal: chunked immutable lists swapped under a spin bit, shared by all argument lists.
#include "engine/signal.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace signal_detail {
namespace {

// A shared_ptr that threads replace by compare-and-swap. Each access holds a spin bit for the few
// instructions of a pointer copy or swap, the way libstdc++'s std::atomic<std::shared_ptr> does;
// that one (g++ 12) lets go of its bit after a load with relaxed ordering, so its load and the next
// swap race (ThreadSanitizer reports it, and weakly ordered processors such as ARM phones can act
// on it). Here taking the bit acquires and letting go releases. No list is freed under the bit.
template <class T>
class SharedPointerCell {
public:
    std::shared_ptr<T> load() const {
        Hold hold(busy_);
        return value_;
    }
    // Returns what it held.
    std::shared_ptr<T> exchange(std::shared_ptr<T> desired) {
        Hold hold(busy_);
        value_.swap(desired);
        return desired;
    }
    // Replaces the value by `desired` when it still is `expected`; otherwise puts the current value
    // in `expected` and returns false.
    bool compare_exchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::shared_ptr<T> released;  // dropped after the bit is let go
        Hold hold(busy_);
        if (value_ == expected) {
            released = std::exchange(value_, std::move(desired));
            return true;
        }
        released = std::exchange(expected, value_);
        return false;
    }

private:
    class Hold {
    public:
        explicit Hold(std::atomic<bool>& busy) : busy_(busy) {
            while (busy_.exchange(true, std::memory_order_acquire))
                while (busy_.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
        ~Hold() { busy_.store(false, std::memory_order_release); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::atomic<bool>& busy_;
    };

    mutable std::atomic<bool> busy_{false};
    std::shared_ptr<T> value_;
};

// The connections in order, in immutable chunks that successive lists share: a change copies
// the chunk pointers and the one chunk it touches, not every connection (a list of thousands,
// changed from many threads at once, would otherwise spend its time copying).
using Chunk = std::vector<std::shared_ptr<SlotBase>>;
constexpr size_t kChunkSize = 32;
struct List {
    std::vector<std::shared_ptr<const Chunk>> chunks;
    size_t count = 0;

    void Append(const std::shared_ptr<SlotBase>& slot) {
        if (chunks.empty() || chunks.back()->size() >= kChunkSize) {
            auto fresh = std::make_shared<Chunk>();
            fresh->reserve(kChunkSize);
            fresh->push_back(slot);
            chunks.push_back(std::move(fresh));
        } else {
            auto grown = std::make_shared<Chunk>(*chunks.back());
            grown->push_back(slot);
            chunks.back() = std::move(grown);
        }
        ++count;
    }
    // Takes out the connection with this id; false when there is none. A chunk left small is
    // merged with the next one, so removals do not leave the list in slivers.
    bool Erase(uint64_t id) {
        for (size_t c = 0; c < chunks.size(); ++c) {
            const Chunk& chunk = *chunks[c];
            auto at = std::find_if(chunk.begin(), chunk.end(), [id](const auto& s) { return s->id == id; });
            if (at == chunk.end()) continue;
            auto shrunk = std::make_shared<Chunk>();
            shrunk->reserve(chunk.size() - 1);
            shrunk->insert(shrunk->end(), chunk.begin(), at);
            shrunk->insert(shrunk->end(), std::next(at), chunk.end());
            if (c + 1 < chunks.size() && shrunk->size() + chunks[c + 1]->size() <= kChunkSize) {
                shrunk->insert(shrunk->end(), chunks[c + 1]->begin(), chunks[c + 1]->end());
                chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(c) + 1);
            }
            if (shrunk->empty())
                chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(c));
            else
                chunks[c] = std::move(shrunk);
            --count;
            return true;
        }
        return false;
    }
    SlotBase* Find(uint64_t id) const {
        for (const auto& chunk : chunks)
            for (const auto& slot : *chunk)
                if (slot->id == id) return slot.get();
        return nullptr;
    }
};

}  // namespace

class Core {
public:
    // Null stands for the empty list, so a signal nobody connects to allocates one block only.
    SharedPointerCell<const List> list;
    std::atomic<uint64_t> nextId{1};

    // Publishes `edit` applied to a fresh copy of the current list; retried until no other
    // thread changed the list in between. `edit` runs once per attempt, so it must not use up
    // what it adds; it returns false when there is nothing to change.
    template <class Edit>
    void Update(Edit&& edit) {
        std::shared_ptr<const List> current = list.load();
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            if (!edit(*next)) return;
            std::shared_ptr<const List> published;
            if (next->count > 0) published = std::move(next);
            if (list.compare_exchange(current, std::move(published))) return;
        }
    }
};

std::shared_ptr<Core> MakeCore() { return std::make_shared<Core>(); }

uint64_t NextId(Core& core) { return core.nextId.fetch_add(1, std::memory_order_relaxed); }

void Append(Core& core, std::shared_ptr<SlotBase> slot) {
    // Each attempt copies the pointer to the one slot.
    core.Update([&slot](List& list) {
        list.Append(slot);
        return true;
    });
}

void Remove(Core& core, uint64_t id) {
    core.Update([id](List& l) { return l.Erase(id); });
}

void Disconnect(Core& core, uint64_t id) {
    if (const std::shared_ptr<const List> list = core.list.load()) {
        if (SlotBase* slot = list->Find(id)) slot->state.store(SlotState::Cut, std::memory_order_release);
    }
    Remove(core, id);
}

void DisconnectAll(Core& core) {
    if (const std::shared_ptr<const List> list = core.list.exchange(nullptr)) {
        for (const auto& chunk : list->chunks)
            for (const auto& slot : *chunk) slot->state.store(SlotState::Cut, std::memory_order_release);
    }
}

size_t Size(const Core& core) {
    const std::shared_ptr<const List> list = core.list.load();
    return list ? list->count : 0;
}

void Emit(std::shared_ptr<Core> core, Deliver deliver, void* args) {
    const std::shared_ptr<const List> list = core->list.load();
    if (!list) return;
    for (const auto& chunk : list->chunks) {
        for (const auto& slot : *chunk) {
            if (HasFlag(slot->flags, ConnectFlags::OneShot)) {
                int expected = SlotState::Connected;
                if (!slot->state.compare_exchange_strong(expected, SlotState::Fired, std::memory_order_acq_rel))
                    continue;
                Remove(*core, slot->id);
            } else if (slot->state.load(std::memory_order_acquire) != SlotState::Connected) {
                continue;
            }
            deliver(slot, args);
        }
    }
}

void ReportCannotDefer() {
    Debug::LogError("A signal whose arguments cannot be copied cannot defer; this connection is called at once");
}

}  // namespace signal_detail

void Connection::Disconnect() {
    if (id_ == 0) return;
    if (auto slot = slot_.lock()) slot->state.store(signal_detail::SlotState::Cut, std::memory_order_release);
    if (auto core = core_.lock()) signal_detail::Remove(*core, id_);
    Forget();
}

bool Connection::connected() const {
    auto slot = slot_.lock();
    return slot && slot->state.load(std::memory_order_acquire) == signal_detail::SlotState::Connected &&
           !core_.expired();
}

}  // namespace engine
