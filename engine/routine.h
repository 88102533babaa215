// Timed routines as C++20 coroutines, resumed once per frame by the engine's scheduler.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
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
// g++ 12 may destroy the temporary of a co_await expression twice. So the awaiter holds its
// predicate behind a pointer that the first destruction (or the hand-over to the scheduler)
// clears, and a second destruction finds nothing left to free.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()>* until = nullptr;  // owned until await_suspend hands it over

    WaitAwaiter(WaitKind k, double s, std::function<bool()>* u = nullptr) : kind(k), seconds(s), until(u) {}
    WaitAwaiter(WaitAwaiter&& other) noexcept : kind(other.kind), seconds(other.seconds), until(std::exchange(other.until, nullptr)) {}
    WaitAwaiter(const WaitAwaiter&) = delete;
    WaitAwaiter& operator=(const WaitAwaiter&) = delete;
    ~WaitAwaiter() { delete std::exchange(until, nullptr); }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> leaf);
    void await_resume() const noexcept {}
};
}  // namespace detail

// The waits a routine can co_await.
namespace Wait {
// Seconds of scaled game time; holds while Time::timeScale is 0.
inline detail::WaitAwaiter Seconds(double seconds) { return {detail::WaitKind::Scaled, seconds}; }
// Seconds of real time; runs on whatever the time scale.
inline detail::WaitAwaiter Realtime(double seconds) { return {detail::WaitKind::Realtime, seconds}; }
// Resumes in the routines phase of the next frame.
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0.0}; }
// g++ 12 destroys a lambda or aggregate temporary of a co_await expression twice, which frees
// whatever the lambda captured by value (a Ref, a shared_ptr) one time too many. So a predicate
// that owns anything must be named before the co_await:
//     auto loaded = [task] { return task.IsCompleted(); };
//     co_await Wait::Until(loaded);
// Predicates that capture only plain values (pointers, numbers) may be written inline.
template <class F>
concept SafeAwaitPredicate =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

// Checked once per frame from the next frame on; resumes in the first frame it returns true.
template <class F>
detail::WaitAwaiter Until(F&& predicate) {
    static_assert(SafeAwaitPredicate<F>,
                  "name this predicate before the co_await (auto ready = [..] {..}; co_await Wait::Until(ready);): "
                  "g++ 12 destroys a capturing temporary of a co_await expression twice");
    return {detail::WaitKind::Until, 0.0, new std::function<bool()>(predicate)};
}
template <class F>
detail::WaitAwaiter While(F&& predicate) {
    static_assert(SafeAwaitPredicate<F>,
                  "name this predicate before the co_await (auto busy = [..] {..}; co_await Wait::While(busy);): "
                  "g++ 12 destroys a capturing temporary of a co_await expression twice");
    return {detail::WaitKind::Until, 0.0, new std::function<bool()>([p = std::function<bool()>(predicate)] { return !p(); })};
}
// Resumes after LateUpdate of the current frame.
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0.0}; }
// Resumes after the next fixed physics step.
inline detail::WaitAwaiter FixedUpdate() { return {detail::WaitKind::FixedUpdate, 0.0}; }
}  // namespace Wait

}  // namespace engine
