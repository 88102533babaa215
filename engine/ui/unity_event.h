// UnityEvent: the no-argument listener list that buttons and scene objects raise.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// A list of no-argument callbacks, invoked in the order they were added.
class UnityEvent {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Invokes a snapshot, so a listener may add or clear listeners safely.
    void Invoke() const {
        auto snapshot = listeners_;
        for (auto& l : snapshot)
            if (l) l();
    }
    size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
