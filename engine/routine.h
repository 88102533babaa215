// Timed routines as C++20 coroutines, resumed once per frame by the engine's scheduler.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
struct RoutineEntry;

// A routine body: `Routine Fade() { co_await Wait::Seconds(2); ... }`. Start it on a host with
// Component::StartRoutine; it runs at once up to its first wait. A routine may also co_await
// another Routine, which then runs to its end inside the caller.
//
// A Routine owns its coroutine frame. It cannot be copied: move it into StartRoutine, or keep the
// RoutineHandle that StartRoutine returns to stop it later.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                auto next = self.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;             // move it, or keep its RoutineHandle
    Routine& operator=(const Routine&) = delete;  // move it, or keep its RoutineHandle
    ~Routine() { destroy(); }

    explicit operator bool() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // co_await child: runs the child inside the caller; its waits hold the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        handle_.promise().continuation = caller;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Stops a started routine; copies refer to the same routine. Stopping a finished one does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    bool running() const;
    void Stop() const;
    uint64_t id() const { return id_; }
    explicit operator bool() const { return running(); }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t id_ = 0;
};

namespace detail {
enum class WaitKind { NextFrame, Scaled, Realtime, Until, EndOfFrame, FixedUpdate };
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> leaf);
    void await_resume() const noexcept {}
};
}  // namespace detail

// The waits a routine can co_await.
namespace Wait {
// Seconds of scaled game time; holds while Time::timeScale is 0.
inline detail::WaitAwaiter Seconds(double seconds) { return {detail::WaitKind::Scaled, seconds, {}}; }
// Seconds of real time; runs on whatever the time scale.
inline detail::WaitAwaiter Realtime(double seconds) { return {detail::WaitKind::Realtime, seconds, {}}; }
// Resumes in the routines phase of the next frame.
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0.0, {}}; }
// Checked once per frame from the next frame on; resumes in the first frame it returns true.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) { return {detail::WaitKind::Until, 0.0, std::move(predicate)}; }
inline detail::WaitAwaiter While(std::function<bool()> predicate) {
    return Until([p = std::move(predicate)] { return !p(); });
}
// Resumes after LateUpdate of the current frame.
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0.0, {}}; }
// Resumes after the next fixed physics step.
inline detail::WaitAwaiter FixedUpdate() { return {detail::WaitKind::FixedUpdate, 0.0, {}}; }
}  // namespace Wait

}  // namespace engine
