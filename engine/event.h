// A multicast event: handlers are added with += and removed by the id that += returned.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler; keep the returned id to remove it again. Handlers run in the order added.
    uint64_t operator+=(Handler handler) {
        uint64_t id = ++lastId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    // Removes the handler with this id; an unknown id does nothing.
    void operator-=(uint64_t id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    // Raiser side. Runs a copy of the list, so a handler may add or remove handlers (or destroy the
    // object that owns this event) without disturbing the call in progress.
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& entry : copy)
            if (entry.second) entry.second(args...);
    }

private:
    std::vector<std::pair<uint64_t, Handler>> handlers_;
    uint64_t lastId_ = 0;
};

}  // namespace engine
