// The routine scheduler: wake-ups ordered by time, each live routine resumed at most once a frame.
#include "engine/routine_scheduler.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    // Destroying the root is enough: a child routine being awaited is owned by a Routine inside
    // its caller's frame and goes with it.
    for (auto& [id, entry] : entries_)
        if (entry->root) entry->root.destroy();
}

RoutineScheduler& RoutineScheduler::Current() { return Engine::Current().scheduler(); }

// Runs the routine up to its first wait before returning. The result is 0 for an empty routine and
// for one that has already ended by then.
uint64_t RoutineScheduler::Start(Routine routine, const std::shared_ptr<Life>& hostLife) {
    if (!routine) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    // The entry now owns the frame, so the parameter's destructor has nothing left to destroy.
    entry->root = routine.release();
    entry->leaf = entry->root;
    entry->hostLife = hostLife;
    uint64_t id = entry->id;
    entries_.emplace(id, std::move(entry));
    resume(id);
    return Running(id) ? id : 0;
}

void RoutineScheduler::Stop(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // A frame must not be destroyed while its code is executing, as when a routine stops itself.
    // The request is only noted here, and resume() finishes the routine once control comes back.
    if (it->second->running) {
        it->second->stopRequested = true;
        return;
    }
    if (it->second->root) it->second->root.destroy();
    entries_.erase(it);
}

void RoutineScheduler::Suspend(detail::WaitKind kind, double seconds, std::function<bool()> until,
                               std::coroutine_handle<> leaf) {
    RoutineEntry* entry = current_;
    if (!entry) {
        Debug::LogError("A routine wait was awaited outside a started routine; start it with StartRoutine");
        return;
    }
    // The leaf is the innermost coroutine, the one that really waits. Resuming it directly lets
    // each finished child pass control to its caller through its continuation.
    entry->leaf = leaf;
    switch (kind) {
        case detail::WaitKind::NextFrame: nextFrame_.push_back(entry->id); break;
        // The deadline counts from the time of the latest RunFrame: a 2 second wait begun at 10 is
        // due at 12.
        case detail::WaitKind::Scaled: scaled_.push({scaledNow_ + seconds, seq_++, entry->id}); break;
        case detail::WaitKind::Realtime: realtime_.push({realNow_ + seconds, seq_++, entry->id}); break;
        case detail::WaitKind::Until:
            entry->until = std::move(until);
            until_.push_back(entry->id);
            break;
        case detail::WaitKind::EndOfFrame: endOfFrame_.push_back(entry->id); break;
        case detail::WaitKind::FixedUpdate: fixed_.push_back(entry->id); break;
    }
}

void RoutineScheduler::resume(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    RoutineEntry& entry = *it->second;
    if (entry.hostLife && !entry.hostLife->alive) {
        Stop(id);
        return;
    }
    // Routines can start others while running, so resume() nests. Restoring the outer entry keeps
    // the starter's next wait from being booked on the routine it started.
    RoutineEntry* outer = current_;
    current_ = &entry;
    entry.running = true;
    entry.leaf.resume();
    entry.running = false;
    current_ = outer;
    if (entry.root.done() || entry.stopRequested) finish(entry);
}

void RoutineScheduler::finish(RoutineEntry& entry) {
    // An error in a child is rethrown in its caller by await_resume, so only one that no caller
    // caught reaches the root's promise. It is logged here and goes no further.
    if (entry.root.done() && entry.root.promise().error) {
        try {
            std::rethrow_exception(entry.root.promise().error);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A routine ended with an error: ") + e.what());
        } catch (...) {
            Debug::LogError("A routine ended with an unknown error");
        }
    }
    entry.root.destroy();
    entries_.erase(entry.id);
}

void RoutineScheduler::resumeAll(std::vector<uint64_t>& ids) {
    // Start order is the stable order in which a frame resumes its routines.
    std::sort(ids.begin(), ids.end());
    // unique drops only neighbouring duplicates, so it relies on the sort above.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (uint64_t id : ids) resume(id);
}

void RoutineScheduler::RunFrame(double scaledNow, double realNow) {
    // Both clocks are set before anything resumes, because Suspend() measures new waits from them.
    scaledNow_ = scaledNow;
    realNow_ = realNow;
    std::vector<uint64_t> due;
    // Swapping empties the queue first, so a routine that awaits NextFrame again while being
    // resumed lands in the next frame's list, not this one.
    due.swap(nextFrame_);
    while (!scaled_.empty() && scaled_.top().at <= scaledNow) {
        due.push_back(scaled_.top().id);
        scaled_.pop();
    }
    while (!realtime_.empty() && realtime_.top().at <= realNow) {
        due.push_back(realtime_.top().id);
        realtime_.pop();
    }
    if (!until_.empty()) {
        std::vector<uint64_t> waiting;
        // The list is rebuilt as it is checked. Waits added meanwhile go into until_ and are first
        // tested next frame.
        waiting.swap(until_);
        for (uint64_t id : waiting) {
            auto it = entries_.find(id);
            if (it == entries_.end()) continue;
            bool ready = true;
            if (it->second->until) {
                try {
                    ready = it->second->until();
                } catch (const std::exception& e) {
                    Debug::LogError(std::string("A routine's wait condition failed: ") + e.what());
                    // A condition that throws ends its routine without resuming it, so the routine
                    // cannot catch the exception.
                    Stop(id);
                    continue;
                } catch (...) {
                    Debug::LogError("A routine's wait condition threw a non-standard exception");
                    Stop(id);
                    continue;
                }
            }
            if (ready) {
                // Frees the condition and its captures before the routine goes on.
                it->second->until = nullptr;
                due.push_back(id);
            } else {
                until_.push_back(id);
            }
        }
    }
    // Stale ids (stopped routines) are skipped by resume().
    resumeAll(due);
}

void RoutineScheduler::RunEndOfFrame() {
    if (endOfFrame_.empty()) return;
    std::vector<uint64_t> due;
    due.swap(endOfFrame_);
    resumeAll(due);
}

void RoutineScheduler::RunFixedStep() {
    if (fixed_.empty()) return;
    std::vector<uint64_t> due;
    // A routine that awaits FixedUpdate again during this step joins the emptied queue and waits
    // for the following step.
    due.swap(fixed_);
    resumeAll(due);
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<> leaf) {
    std::function<bool()> predicate;
    if (until) predicate = std::move(*until);
    // Clearing the pointer here leaves the awaiter's destructor nothing to delete, however often
    // it runs.
    delete std::exchange(until, nullptr);
    RoutineScheduler::Current().Suspend(kind, seconds, std::move(predicate), leaf);
}

// Existence is tested before Current(), since a handle can outlive the engine. An id of 0 means no
// routine.
bool RoutineHandle::running() const { return id_ && Engine::Exists() && RoutineScheduler::Current().Running(id_); }

void RoutineHandle::Stop() const {
    if (id_ && Engine::Exists()) RoutineScheduler::Current().Stop(id_);
}

}  // namespace engine
