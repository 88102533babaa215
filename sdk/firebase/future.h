// Asynchronous results of the simulated Firebase services, with continuations run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/dispatcher.h"

namespace sdk::firebase {

// One failure inside a task. `firebaseErrorCode` is set when the service itself raised it (a
// Firebase exception), with the code of that service's error enumeration.
struct TaskException {
    std::string typeName = "System.Exception";
    std::string message;
    std::optional<int> firebaseErrorCode;
    std::vector<TaskException> inner;  // nested failures

    // "<type>: <message>", the full text a log line shows.
    std::string ToString() const { return typeName + ": " + message; }
    static TaskException Firebase(int errorCode, std::string message) {
        return TaskException{"Firebase.FirebaseException", std::move(message), errorCode, {}};
    }
};

// The failure of a task: its inner exceptions, flattened (nested ones listed in order).
struct AggregateException {
    std::vector<TaskException> innerExceptions;

    std::vector<TaskException> Flatten() const {
        std::vector<TaskException> out;
        std::function<void(const TaskException&)> add = [&](const TaskException& e) {
            if (e.inner.empty()) {
                out.push_back(e);
                return;
            }
            for (const auto& nested : e.inner) add(nested);
        };
        for (const auto& e : innerExceptions) add(e);
        return out;
    }
    std::string Message() const { return innerExceptions.empty() ? "One or more errors occurred." : innerExceptions.front().message; }
};

// Thrown by Future::Result() on a failed task, and by service calls that cannot be served.
class FirebaseError : public std::runtime_error {
public:
    explicit FirebaseError(AggregateException error) : std::runtime_error(error.Message()), error_(std::move(error)) {}
    const AggregateException& error() const { return error_; }

private:
    AggregateException error_;
};

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

struct Void {};

template <class T = Void>
class Promise;

// A task of a service call. Copies share one state. Completion is set by the service; each
// continuation is posted to the engine's dispatcher once the task has ended, so it runs on the
// main thread in a later frame, never inside the call that ended the task.
template <class T = Void>
class Future {
public:
    Future() : state_(std::make_shared<State>()) {}

    TaskStatus Status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    // True once the task has ended in any way (as a .NET task's IsCompleted).
    bool IsCompleted() const { return Status() != TaskStatus::Running; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

    // The failure of a faulted task; empty otherwise.
    std::optional<AggregateException> Exception() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }
    // The result of a task that ran to completion. Throws FirebaseError on a faulted task and
    // std::logic_error on a running or cancelled one.
    T Result() const {
        std::lock_guard lock(state_->mutex);
        if (state_->status == TaskStatus::Faulted) throw FirebaseError(*state_->error);
        if (state_->status != TaskStatus::RanToCompletion) throw std::logic_error("the task has no result");
        return *state_->result;
    }

    // Runs `continuation` on the main thread once the task has ended (next frame if it already has).
    void ContinueWithOnMainThread(std::function<void(const Future<T>&)> continuation) const {
        std::unique_lock lock(state_->mutex);
        if (state_->status == TaskStatus::Running) {
            state_->continuations.push_back(std::move(continuation));
            return;
        }
        lock.unlock();
        Post(*this, std::move(continuation));
    }

    // Tasks that have already ended.
    static Future FromResult(T value) {
        Promise<T> promise;
        promise.SetResult(std::move(value));
        return promise.future();
    }
    static Future FromError(AggregateException error) {
        Promise<T> promise;
        promise.SetError(std::move(error));
        return promise.future();
    }

private:
    friend class Promise<T>;
    struct State {
        std::mutex mutex;
        TaskStatus status = TaskStatus::Running;
        std::optional<T> result;
        std::optional<AggregateException> error;
        std::vector<std::function<void(const Future<T>&)>> continuations;
    };
    static void Post(Future task, std::function<void(const Future<T>&)> continuation) {
        engine::Dispatcher::Post([task = std::move(task), continuation = std::move(continuation)] { continuation(task); });
    }

    std::shared_ptr<State> state_;
};

// The service's side of a Future. Only the first of SetResult / SetError / SetCanceled counts.
template <class T>
class Promise {
public:
    Future<T> future() const { return future_; }
    void SetResult(T value) {
        finish(TaskStatus::RanToCompletion, [&](auto& s) { s.result = std::move(value); });
    }
    void SetError(AggregateException error) {
        finish(TaskStatus::Faulted, [&](auto& s) { s.error = std::move(error); });
    }
    void SetError(TaskException error) { SetError(AggregateException{{std::move(error)}}); }
    void SetCanceled() {
        finish(TaskStatus::Canceled, [](auto&) {});
    }

private:
    template <class Fill>
    void finish(TaskStatus status, Fill&& fill) {
        auto& state = *future_.state_;
        std::vector<std::function<void(const Future<T>&)>> waiting;
        {
            std::lock_guard lock(state.mutex);
            if (state.status != TaskStatus::Running) return;
            fill(state);
            state.status = status;
            waiting.swap(state.continuations);
        }
        for (auto& continuation : waiting) Future<T>::Post(future_, std::move(continuation));
    }

    Future<T> future_;
};

}  // namespace sdk::firebase
