// The SDKs' multicast event: handlers are added with += and removed by the id that += returned.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/signal.h"

namespace engine {

// The vendor SDKs' `event` shape over Signal: += hands back an id instead of a Connection, because
// the SDK's subscribers keep ids. Thread rules and what a change during Invoke does are Signal's.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler; keep the returned id to remove it again. Handlers run in the order added.
    // An empty handler is not added and gets id 0, which removes nothing.
    uint64_t operator+=(Handler handler) { return signal_.Connect(std::move(handler)).Release(); }
    // Removes the handler with this id; an unknown id does nothing.
    void operator-=(uint64_t id) { signal_.Disconnect(id); }
    void Clear() { signal_.DisconnectAll(); }
    size_t size() const { return signal_.size(); }
    bool empty() const { return signal_.empty(); }

    // Raiser side. A handler may add or remove handlers, or destroy the object that owns this
    // event, without disturbing the call in progress.
    void Invoke(Args... args) const { signal_.Emit(args...); }

private:
    Signal<Args...> signal_;
};

}  // namespace engine
