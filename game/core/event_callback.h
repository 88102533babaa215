// Comparable callbacks and the multicast lists of the event bindings.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/signal.h"

namespace Tolvek::Events {

template <class Signature>
class Callback;

// A callback that can be compared, so that a list can remove "the last occurrence of an equal
// callback" as the maker's multicast delegates do. std::function has no equality, so a Callback
// carries its own identity:
// - made from a plain function pointer, it equals every Callback made from the same function (the
//   natural meaning for static handlers, and what lets a caller remove without keeping anything);
// - made from any other callable (a lambda, even one without captures; a bound handler), it gets a
//   fresh identity, shared by its copies only. Keep the Callback you added and pass that same value to Remove.
// Identity rather than comparing lambda contents is deliberate: two lambdas that capture the same
// Ref are still two listeners, and must not remove each other.
template <class... Args>
class Callback<void(Args...)> {
public:
    using FunctionPointer = void (*)(Args...);

    Callback() = default;
    Callback(FunctionPointer function)
        : target_(function ? std::make_shared<const std::function<void(Args...)>>(function) : nullptr),
          function_(function) {}
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, FunctionPointer> && !std::is_same_v<std::remove_cvref_t<F>, Callback> &&
                 std::is_invocable_r_v<void, F&, Args...>)
    Callback(F&& callable) : target_(std::make_shared<const std::function<void(Args...)>>(std::forward<F>(callable))) {}

    // An empty Callback does nothing when called and is never added to a list.
    explicit operator bool() const { return target_ != nullptr; }
    void operator()(Args... args) const {
        if (target_) (*target_)(std::forward<Args>(args)...);
    }

    bool operator==(const Callback& other) const {
        if (function_ || other.function_) return function_ == other.function_;
        return target_ == other.target_;
    }

private:
    std::shared_ptr<const std::function<void(Args...)>> target_;
    FunctionPointer function_ = nullptr;  // set only when made from a plain function
};

// A multicast list: adding appends, removing takes out the last equal entry, invoking calls the
// entries in the order they were added. It is a value: copying a list copies its entries, and the
// copy is a list of its own. Calls go through an engine::Signal, so an entry may add or remove
// entries (of this list) while it runs: an entry added is first called by the next invocation, one
// removed before it was reached is skipped.
template <class Signature>
class CallbackList;

template <class... Args>
class CallbackList<void(Args...)> {
public:
    using Entry = Callback<void(Args...)>;

    CallbackList() = default;
    CallbackList(Entry first) { Add(std::move(first)); }
    CallbackList(const CallbackList& other) {
        for (const Entry& entry : other.entries_) Add(entry);
    }
    CallbackList& operator=(const CallbackList& other) {
        if (this != &other) {
            CallbackList copy(other);
            swap(copy);
        }
        return *this;
    }

    void Add(Entry callback) {
        if (!callback) return;
        connections_.push_back(signal_->Connect(callback));
        entries_.push_back(std::move(callback));
    }
    // Removes the last entry equal to `callback`; true when one was found.
    bool Remove(const Entry& callback) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i] == callback) {
                connections_[i].Disconnect();
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        // Holding the signal keeps it alive if an entry assigns a new list to this one.
        const std::shared_ptr<engine::Signal<Args...>> signal = signal_;
        signal->Emit(args...);
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void swap(CallbackList& other) noexcept {
        std::swap(signal_, other.signal_);
        std::swap(entries_, other.entries_);
        std::swap(connections_, other.connections_);
    }

    std::shared_ptr<engine::Signal<Args...>> signal_ = std::make_shared<engine::Signal<Args...>>();
    std::vector<Entry> entries_;                   // for equality and for readers; parallel to connections_
    std::vector<engine::Connection> connections_;  // entry i's connection to signal_
};

}  // namespace Tolvek::Events
