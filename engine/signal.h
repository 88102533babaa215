// The one typed signal of the tree: connections that release themselves, deferred and one-shot delivery.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/log.h"

namespace engine {

// How a connection is called, combined with |.
enum class ConnectFlags : unsigned {
    None = 0,
    // Each emission is posted to the dispatcher and delivered in the platform-events phase of a
    // later frame, with copies of the arguments; a connection cut before then is not called.
    Deferred = 1u << 0,
    // The first emission that reaches the connection cuts it, then calls it: it runs once however
    // often (and from however many threads) the signal is emitted.
    OneShot = 1u << 1,
};
constexpr ConnectFlags operator|(ConnectFlags a, ConnectFlags b) {
    return static_cast<ConnectFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(ConnectFlags set, ConnectFlags flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

namespace signal_detail {

// What a Connection reaches of one connection: its state, shared with the emissions under way.
struct SlotState {
    enum : int { Connected, Fired, Cut };  // Fired: a one-shot claimed by an emission, not yet cut
    explicit SlotState(uint64_t slotId) : id(slotId) {}
    const uint64_t id;
    std::atomic<int> state{Connected};
};

// What a Connection reaches of the signal: the removal of one connection from the list.
class CoreBase {
public:
    virtual ~CoreBase() = default;
    virtual void Remove(uint64_t id) = 0;
};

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

}  // namespace signal_detail

// One connection to a signal; cutting it (Disconnect, or destroying the Connection) is safe from
// any thread, also while the signal is being emitted, and also after the signal is gone. Move-only.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<signal_detail::CoreBase> core, std::weak_ptr<signal_detail::SlotState> slot, uint64_t slotId)
        : core_(std::move(core)), slot_(std::move(slot)), id_(slotId) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept
        : core_(std::move(other.core_)), slot_(std::move(other.slot_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            core_ = std::move(other.core_);
            slot_ = std::move(other.slot_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    // Cuts the connection: no emission that has not reached it yet calls it, and a deferred call
    // still waiting in the dispatcher is dropped. Cutting twice, or an empty Connection, does nothing.
    void Disconnect() {
        if (id_ == 0) return;
        if (auto slot = slot_.lock()) slot->state.store(signal_detail::SlotState::Cut, std::memory_order_release);
        if (auto core = core_.lock()) core->Remove(id_);
        Forget();
    }
    // Lets the connection live as long as the signal (fire and forget). Returns its id, which the
    // signal's Disconnect(id) still takes; 0 for an empty Connection.
    uint64_t Release() {
        const uint64_t id = id_;
        Forget();
        return id;
    }
    // True until the connection is cut, or a one-shot has been claimed by an emission.
    bool connected() const {
        auto slot = slot_.lock();
        return slot && slot->state.load(std::memory_order_acquire) == signal_detail::SlotState::Connected &&
               !core_.expired();
    }
    uint64_t id() const { return id_; }

private:
    void Forget() {
        core_.reset();
        slot_.reset();
        id_ = 0;
    }

    std::weak_ptr<signal_detail::CoreBase> core_;
    std::weak_ptr<signal_detail::SlotState> slot_;
    uint64_t id_ = 0;
};

// A multicast signal. Connections are called in the order they were made.
//
// Threads: connecting and disconnecting are safe from any thread at any time. The list of
// connections is immutable; every change builds a new list from a copy of the current one and
// publishes it with a compare-and-swap, retrying from a fresh copy when another thread got there
// first, so no change is lost and no emission ever sees a half-built list. An emission walks the
// list as it stood when the emission began: a connection made during it is first called by the next
// emission; one cut during it and not reached yet is skipped. Emitting from several threads at once
// is safe too; game code emits on the main thread only.
//
// An exception from a connection ends the emission and reaches the caller of Emit. The signal may
// be destroyed by one of its own connections while it is being emitted.
template <class... Args>
class Signal {
public:
    using Function = std::function<void(Args...)>;

    Signal() : core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    // Cuts every connection: their Connections then report disconnected and cut nothing.
    ~Signal() { DisconnectAll(); }

    // Connects `function`; an empty function connects nothing (an empty Connection).
    Connection Connect(Function function, ConnectFlags flags = ConnectFlags::None) {
        if (!function) return {};
        if constexpr (!kCanDefer) {
            if (HasFlag(flags, ConnectFlags::Deferred)) {
                Debug::LogError("A signal whose arguments cannot be copied cannot defer; this connection is called at once");
                flags = static_cast<ConnectFlags>(static_cast<unsigned>(flags) & ~static_cast<unsigned>(ConnectFlags::Deferred));
            }
        }
        const uint64_t id = core_->nextId.fetch_add(1, std::memory_order_relaxed);
        auto slot = std::make_shared<Slot>(id, std::move(function), flags);
        // The slot is built once, outside the retry loop; each attempt copies the pointer to it.
        core_->Update([&slot](List& list) {
            list.Append(slot);
            return true;
        });
        return Connection(core_, std::weak_ptr<signal_detail::SlotState>(slot), id);
    }

    // Cuts the connection with this id (what Connection::Release returned); unknown ids and 0 do nothing.
    void Disconnect(uint64_t id) {
        if (id == 0) return;
        if (const std::shared_ptr<const List> list = core_->list.load()) {
            if (Slot* slot = list->Find(id)) slot->state.store(signal_detail::SlotState::Cut, std::memory_order_release);
        }
        core_->Remove(id);
    }
    // Cuts every connection at once.
    void DisconnectAll() {
        if (const std::shared_ptr<const List> list = core_->list.exchange(nullptr)) {
            for (const auto& chunk : list->chunks)
                for (const auto& slot : *chunk) slot->state.store(signal_detail::SlotState::Cut, std::memory_order_release);
        }
    }

    // Calls every connection (see the class comment for what a change during the call does).
    void Emit(Args... args) const {
        // Holding the core keeps the list alive if a connection destroys this signal.
        const std::shared_ptr<Core> core = core_;
        const std::shared_ptr<const List> list = core->list.load();
        if (!list) return;
        for (const auto& chunk : list->chunks) {
            for (const auto& slot : *chunk) {
                if (HasFlag(slot->flags, ConnectFlags::OneShot)) {
                    int expected = signal_detail::SlotState::Connected;
                    if (!slot->state.compare_exchange_strong(expected, signal_detail::SlotState::Fired, std::memory_order_acq_rel))
                        continue;
                    core->Remove(slot->id);
                } else if (slot->state.load(std::memory_order_acquire) != signal_detail::SlotState::Connected) {
                    continue;
                }
                if (HasFlag(slot->flags, ConnectFlags::Deferred))
                    Defer(slot, args...);
                else
                    slot->function(args...);
            }
        }
    }

    // Number of connections in the list now.
    size_t size() const {
        const std::shared_ptr<const List> list = core_->list.load();
        return list ? list->count : 0;
    }
    bool empty() const { return size() == 0; }

private:
    static constexpr bool kCanDefer = (std::is_copy_constructible_v<std::decay_t<Args>> && ...);

    struct Slot : signal_detail::SlotState {
        Slot(uint64_t slotId, Function f, ConnectFlags connectFlags)
            : SlotState(slotId), function(std::move(f)), flags(connectFlags) {}
        const Function function;
        const ConnectFlags flags;
    };

    // The connections in order, in immutable chunks that successive lists share: a change copies
    // the chunk pointers and the one chunk it touches, not every connection (a list of thousands,
    // changed from many threads at once, would otherwise spend its time copying).
    using Chunk = std::vector<std::shared_ptr<Slot>>;
    static constexpr size_t kChunkSize = 32;
    struct List {
        std::vector<std::shared_ptr<const Chunk>> chunks;
        size_t count = 0;

        void Append(const std::shared_ptr<Slot>& slot) {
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
        Slot* Find(uint64_t id) const {
            for (const auto& chunk : chunks)
                for (const auto& slot : *chunk)
                    if (slot->id == id) return slot.get();
            return nullptr;
        }
    };

    struct Core : signal_detail::CoreBase {
        // Null stands for the empty list, so a signal nobody connects to allocates one block only.
        signal_detail::SharedPointerCell<const List> list;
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
        void Remove(uint64_t id) override {
            Update([id](List& l) { return l.Erase(id); });
        }
    };

    static void Defer(const std::shared_ptr<Slot>& slot, Args... args) {
        if constexpr (kCanDefer) {
            Dispatcher::Post([slot, copies = std::tuple<std::decay_t<Args>...>(args...)]() mutable {
                if (slot->state.load(std::memory_order_acquire) == signal_detail::SlotState::Cut) return;
                std::apply([&slot](auto&... values) { slot->function(values...); }, copies);
            });
        }
    }

    std::shared_ptr<Core> core_;
};

}  // namespace engine
