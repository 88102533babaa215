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

// One connection as the list holds it; Signal<Args...> derives the typed slot with the function.
struct SlotBase : SlotState {
    SlotBase(uint64_t slotId, ConnectFlags connectFlags) : SlotState(slotId), flags(connectFlags) {}
    const ConnectFlags flags;
};

// The list of connections every Signal shares the code of, whatever its arguments (signal.cpp):
// one copy of the list handling serves every signal type instead of one per argument list.
class Core;

std::shared_ptr<Core> MakeCore();
uint64_t NextId(Core& core);
// Appends the slot; the slot is built once, outside any retry.
void Append(Core& core, std::shared_ptr<SlotBase> slot);
// Takes the connection with this id out of the list (unknown ids do nothing).
void Remove(Core& core, uint64_t id);
// Marks the connection cut, then takes it out.
void Disconnect(Core& core, uint64_t id);
void DisconnectAll(Core& core);
size_t Size(const Core& core);

// Calls `deliver(slot, args)` for every connection that the emission reaches still connected (a
// one-shot is claimed and cut first). `core` is held by value, so the list outlives a signal that
// one of its connections destroys.
using Deliver = void (*)(const std::shared_ptr<SlotBase>& slot, void* args);
void Emit(std::shared_ptr<Core> core, Deliver deliver, void* args);

// Logs that a signal whose arguments cannot be copied was asked to defer.
void ReportCannotDefer();

}  // namespace signal_detail

// One connection to a signal; cutting it (Disconnect, or destroying the Connection) is safe from
// any thread, also while the signal is being emitted, and also after the signal is gone. Move-only.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<signal_detail::Core> core, std::weak_ptr<signal_detail::SlotState> slot, uint64_t slotId)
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
    void Disconnect();
    // Lets the connection live as long as the signal (fire and forget). Returns its id, which the
    // signal's Disconnect(id) still takes; 0 for an empty Connection.
    uint64_t Release() {
        const uint64_t id = id_;
        Forget();
        return id;
    }
    // True until the connection is cut, or a one-shot has been claimed by an emission.
    bool connected() const;
    uint64_t id() const { return id_; }

private:
    void Forget() {
        core_.reset();
        slot_.reset();
        id_ = 0;
    }

    std::weak_ptr<signal_detail::Core> core_;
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
//
// Only the typed call lives here; the list itself is shared code in signal.cpp, because every
// header with events instantiates this template for each argument list it uses.
template <class... Args>
class Signal {
public:
    using Function = std::function<void(Args...)>;

    Signal() : core_(signal_detail::MakeCore()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    // Cuts every connection: their Connections then report disconnected and cut nothing.
    ~Signal() { DisconnectAll(); }

    // Connects `function`; an empty function connects nothing (an empty Connection).
    Connection Connect(Function function, ConnectFlags flags = ConnectFlags::None) {
        if (!function) return {};
        if constexpr (!kCanDefer) {
            if (HasFlag(flags, ConnectFlags::Deferred)) {
                signal_detail::ReportCannotDefer();
                flags = static_cast<ConnectFlags>(static_cast<unsigned>(flags) & ~static_cast<unsigned>(ConnectFlags::Deferred));
            }
        }
        const uint64_t id = signal_detail::NextId(*core_);
        auto slot = std::make_shared<Slot>(id, std::move(function), flags);
        std::weak_ptr<signal_detail::SlotState> state(slot);
        signal_detail::Append(*core_, std::move(slot));
        return Connection(core_, std::move(state), id);
    }

    // Cuts the connection with this id (what Connection::Release returned); unknown ids and 0 do nothing.
    void Disconnect(uint64_t id) {
        if (id != 0) signal_detail::Disconnect(*core_, id);
    }
    // Cuts every connection at once.
    void DisconnectAll() { signal_detail::DisconnectAll(*core_); }

    // Calls every connection (see the class comment for what a change during the call does).
    void Emit(Args... args) const {
        std::tuple<Args&...> packed(args...);
        signal_detail::Emit(core_, &Signal::Deliver, &packed);
    }

    // Number of connections in the list now.
    size_t size() const { return signal_detail::Size(*core_); }
    bool empty() const { return size() == 0; }

private:
    static constexpr bool kCanDefer = (std::is_copy_constructible_v<std::decay_t<Args>> && ...);

    struct Slot : signal_detail::SlotBase {
        Slot(uint64_t slotId, Function f, ConnectFlags connectFlags)
            : SlotBase(slotId, connectFlags), function(std::move(f)) {}
        const Function function;
    };

    static void Deliver(const std::shared_ptr<signal_detail::SlotBase>& slot, void* args) {
        auto& packed = *static_cast<std::tuple<Args&...>*>(args);
        if constexpr (kCanDefer) {
            if (HasFlag(slot->flags, ConnectFlags::Deferred)) {
                Defer(slot, packed);
                return;
            }
        }
        std::apply(static_cast<const Slot&>(*slot).function, packed);
    }

    static void Defer(const std::shared_ptr<signal_detail::SlotBase>& slot, std::tuple<Args&...>& packed) {
        Dispatcher::Post([slot, copies = std::make_from_tuple<std::tuple<std::decay_t<Args>...>>(packed)]() mutable {
            if (slot->state.load(std::memory_order_acquire) == signal_detail::SlotState::Cut) return;
            std::apply(static_cast<const Slot&>(*slot).function, copies);
        });
    }

    std::shared_ptr<signal_detail::Core> core_;
};

}  // namespace engine
