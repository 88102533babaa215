// The routine scheduler: keeps waiting routines ordered by wake-up time so idle ones cost nothing.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

struct RoutineEntry {
    uint64_t id = 0;
    Routine::Handle root;
    std::coroutine_handle<> leaf;       // the innermost routine, resumed on wake-up
    std::shared_ptr<Life> hostLife;     // the host component's life
    bool running = false;               // inside resume(); stopping then is deferred
    bool stopRequested = false;
    std::function<bool()> until;        // for Wait::Until
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    // Takes the routine, runs it up to its first wait and returns its id (0 when it ended at once).
    uint64_t Start(Routine routine, const std::shared_ptr<Life>& hostLife);
    void Stop(uint64_t id);
    bool Running(uint64_t id) const { return entries_.count(id) != 0; }
    size_t Count() const { return entries_.size(); }

    // Phases, called by the engine with the frame's sampled times.
    void RunFrame(double scaledNow, double realNow);
    void RunEndOfFrame();
    void RunFixedStep();

    // Called by a wait awaiter from inside a resumed routine.
    void Suspend(detail::WaitKind kind, double seconds, std::function<bool()> until, std::coroutine_handle<> leaf);

    static RoutineScheduler& Current();

private:
    struct Timed {
        double at;
        uint64_t seq;
        uint64_t id;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    using Heap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    void resume(uint64_t id);
    void finish(RoutineEntry& entry);
    void resumeAll(std::vector<uint64_t>& ids);

    std::unordered_map<uint64_t, std::unique_ptr<RoutineEntry>> entries_;
    Heap scaled_;
    Heap realtime_;
    std::vector<uint64_t> nextFrame_;
    std::vector<uint64_t> until_;
    std::vector<uint64_t> endOfFrame_;
    std::vector<uint64_t> fixed_;
    uint64_t nextId_ = 1;
    uint64_t seq_ = 0;
    double scaledNow_ = 0.0;
    double realNow_ = 0.0;
    RoutineEntry* current_ = nullptr;  // the entry being resumed
};

}  // namespace engine
