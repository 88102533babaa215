// UnityEvent: the no-argument listener list that buttons and scene objects raise.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/signal.h"

namespace engine {

// A list of no-argument callbacks, invoked in the order they were added. The listeners stay for
// the event's life (the scene set-up adds them and nothing takes one out alone), so each is a
// released connection of a Signal; a listener added during Invoke is first called by the next
// Invoke, and RemoveAllListeners during Invoke skips the listeners not reached yet.
class UnityEvent {
public:
    void AddListener(std::function<void()> listener) { signal_.Connect(std::move(listener)).Release(); }
    void RemoveAllListeners() { signal_.DisconnectAll(); }
    void Invoke() const { signal_.Emit(); }
    size_t size() const { return signal_.size(); }
    bool empty() const { return signal_.empty(); }

private:
    Signal<> signal_;
};

}  // namespace engine
