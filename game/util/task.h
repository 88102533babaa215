// Task<T>: a value (or an error) that arrives later, bridged to routines by the timed routines.
//
// The library's asynchronous operations hand out tasks. A Task is a shared handle on one
// completion state: a TaskCompletionSource completes it once with a value or an exception, from
// any thread, and every copy of the Task sees it. Nothing blocks: routines poll IsCompleted()
// once per frame (AsRoutine), and OnCompleted runs a callback on the completing thread, which
// Forget moves to the main thread through the engine's dispatcher. A plain shared state was
// chosen over std::future because futures cannot be polled cheaply by many readers, cannot
// carry continuations, and their get() blocks.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Tolvek::Extensions {

template <class T = void>
class Task {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    // A task that never completes unless its TaskCompletionSource completes it.
    Task() : state_(std::make_shared<State>()) {}

    static Task FromResult(Stored value) {
        Task task;
        task.complete(std::move(value), nullptr);
        return task;
    }
    static Task FromException(std::exception_ptr error) {
        Task task;
        task.complete(std::nullopt, std::move(error));
        return task;
    }

    bool IsCompleted() const {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    bool IsFaulted() const {
        std::lock_guard lock(state_->mutex);
        return state_->done && state_->error;
    }
    // The failure, or null when the task succeeded or has not completed.
    std::exception_ptr Exception() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }
    // The value of a completed task; rethrows its failure, and throws std::logic_error while it
    // is still pending (tasks never block).
    template <class U = T>
        requires(!std::is_void_v<U>)
    const U& Result() const {
        std::lock_guard lock(state_->mutex);
        check();
        return *state_->value;
    }
    void Wait() const {
        std::lock_guard lock(state_->mutex);
        check();
    }

    // Runs `callback` with the completed task once it completes: at once (on this thread) when it
    // already has, else on the thread that completes it. The task is passed in rather than
    // captured, so a task that never completes is not kept alive by its own callback.
    void OnCompleted(std::function<void(const Task&)> callback) const {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->done) {
                state_->continuations.push_back(std::move(callback));
                return;
            }
        }
        callback(*this);
    }

private:
    template <class>
    friend class TaskCompletionSource;

    struct State {
        mutable std::mutex mutex;
        bool done = false;
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::function<void(const Task&)>> continuations;
    };

    void check() const {
        if (!state_->done) throw std::logic_error("The task has not completed yet");
        if (state_->error) std::rethrow_exception(state_->error);
    }

    // False when the task had already completed; the first completion wins.
    bool complete(std::optional<Stored> value, std::exception_ptr error) const {
        std::vector<std::function<void(const Task&)>> continuations;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->done) return false;
            state_->done = true;
            state_->value = std::move(value);
            state_->error = std::move(error);
            continuations.swap(state_->continuations);
        }
        for (auto& c : continuations) c(*this);
        return true;
    }

    std::shared_ptr<State> state_;
};

// The producer side of a Task.
template <class T = void>
class TaskCompletionSource {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Task<T> task() const { return task_; }
    // Each returns false when the task had already completed.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool SetResult(U value) const {
        return task_.complete(Stored(std::move(value)), nullptr);
    }
    template <class U = T>
        requires std::is_void_v<U>
    bool SetResult() const {
        return task_.complete(Stored{}, nullptr);
    }
    bool SetException(std::exception_ptr error) const { return task_.complete(std::nullopt, std::move(error)); }

private:
    Task<T> task_;
};

}  // namespace Tolvek::Extensions
