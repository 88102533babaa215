// Ready-made timed routines: delays, countdowns, value-over-time loops, animation and audio
// waits, bridges between tasks and routines, and reachability-gated calls.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/dispatcher.h"
#include "engine/effects/particle_system.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/util/task.h"

namespace Tolvek::Extensions {

// A shared, immutable wait of a fixed number of scaled seconds. `co_await` it any number of times.
class ScaledWait {
public:
    explicit ScaledWait(float seconds) : seconds_(seconds) {}
    float seconds() const { return seconds_; }
    engine::detail::WaitAwaiter operator co_await() const { return engine::Wait::Seconds(seconds_); }

private:
    float seconds_;
};

// What Seconds() gives: a cached wait, or none, and then awaiting it continues on the next frame.
struct SecondsWait {
    const ScaledWait* wait = nullptr;
    explicit operator bool() const { return wait != nullptr; }
    engine::detail::WaitAwaiter operator co_await() const {
        return wait ? engine::Wait::Seconds(wait->seconds()) : engine::Wait::NextFrame();
    }
};

struct PhysicsStepWaitType {
    engine::detail::WaitAwaiter operator co_await() const { return engine::Wait::FixedUpdate(); }
};
struct EndOfFrameWaitType {
    engine::detail::WaitAwaiter operator co_await() const { return engine::Wait::EndOfFrame(); }
};

// Every routine is returned for the caller to start on one of its components
// (`host.StartRoutine(TolvekExtensions::SimpleDelay(2, [] { ... }))`); it stops with that
// component's object. The `host` arguments name that component; the routines do not use it.
// Callbacks are optional: an empty one is skipped. Objects the routine works on are held by
// handle: one destroyed mid-routine ends it with the engine's error line, never a stale access.
// "Each frame" steps use dt = Time::deltaTime (scaled; 0 while the game is paused).
struct TimedRoutines {
    using Action = std::function<void()>;

    // Shared waits: the next physics step, and the end of the current frame.
    static constexpr PhysicsStepWaitType PhysicsStepWait{};
    static constexpr EndOfFrameWaitType EndOfFrame{};

    // A scaled wait of `seconds`, shared through a cache keyed by duration (keys within the
    // smallest positive float of each other are one key). Below one frame at the target frame
    // rate it is no wait: the routine goes on at the next frame.
    static SecondsWait Seconds(float seconds);
    static SecondsWait GetWaitForSeconds(float seconds) { return Seconds(seconds); }
    static size_t CachedWaitCount();

    // Delays.
    static engine::Routine SimpleDelay(float delay, Action action);
    static engine::Routine SimpleRealtimeDelay(float delay, Action action);  // real seconds
    // Sets the object's active state to `state` when the routine starts, and to !state after
    // `delay` seconds (scaled / real).
    static engine::Routine ChangeStateAfterDelay(engine::GameObject& go, bool state, float delay);
    static engine::Routine ChangeStateAfterDelayRealtime(engine::GameObject& go, bool state, float delay);

    // Each frame while the counter (from 0, + dt each frame) is below `duration`: run while_.
    // Then `after`; the form without `after` runs while_ once more instead.
    static engine::Routine While(engine::Component& host, float duration, Action while_, Action after);
    static engine::Routine While(engine::Component& host, float duration, Action while_);
    // Each frame while `condition` holds: preAction, then wait a frame; once it fails: postAction.
    static engine::Routine WaitWhile(engine::Component& host, std::function<bool()> condition, Action preAction, Action postAction);
    // A fixed condition: true runs preAction every frame without end; false runs postAction once.
    template <std::same_as<bool> Bool>
    static engine::Routine WaitWhile(engine::Component& host, Bool condition, Action preAction, Action postAction) {
        return WaitWhileFixed(host, condition, std::move(preAction), std::move(postAction));
    }

    // Moves the world position by the same step each frame and sets `target` exactly at the end.
    static engine::Routine LerpMoveTo(engine::Transform& transform, engine::Vector3 target, float duration);
    // Each frame: rotation = LerpUnclamped(rotation, target, dt / duration). No final snap.
    static engine::Routine LerpRotateTo(engine::Transform& transform, engine::Quaternion target, float duration);
    // Local angles (degrees) moved linearly from where they start; set to the target at the end.
    static engine::Routine LerpRotateTo(engine::Transform& transform, float x, float y, float z, float duration);

    // Whole seconds: waits Seconds(1) while t > 0, t − 1 each time, then onComplete.
    static engine::Routine Countdown(engine::Component& host, float countdownTime, Action onComplete);
    static engine::Routine CountupRoutine(engine::Component& host, float countupTime, Action onComplete);
    // Frame by frame: onTick while remaining > 0 (remaining − dt each frame), then onComplete.
    static engine::Routine Countdown(engine::Component& host, float duration, Action onTick, Action onComplete);
    // As above with the remaining time; onTick runs once more with the final (<= 0) remaining.
    static engine::Routine Countdown(engine::Component& host, float duration, std::function<void(float)> onTick, Action onComplete);
    // onTick(elapsed) while elapsed < duration (+ dt each frame), once more after, then onComplete.
    static engine::Routine Countup(engine::Component& host, float duration, std::function<void(float)> onTick, Action onComplete);

    // Waits until the layer's current state has the name (or full-path hash), then until its
    // normalised time reaches 1, then onComplete.
    static engine::Routine WaitForAnimation(engine::Component& host, engine::Animator& animator, std::string animationName, int layer,
                                            Action onComplete);
    static engine::Routine WaitForAnimation(engine::Component& host, engine::Animator& animator, int animationHash, Action onComplete,
                                            int layer);
    static engine::Routine WaitForAnimation(engine::Component& host, engine::Animator& animator, int animationHash, Action onComplete);
    static engine::Routine WaitForAnimation(engine::Animator& animator, std::string animationName, Action onFinish);
    // Runs onStart, waits the length of layer 0's current state (scaled), runs onFinish.
    static engine::Routine WaitForAnimation(engine::Animator& animator, std::string animationName, Action onStart, Action onFinish);
    // With a timeout in seconds: gives up with "Timeout waiting for animation hash <h> to start"
    // (an error) when the state never comes, and silently when it does not finish in time.
    static engine::Routine WaitForAnimation(engine::Component& host, engine::Animator& animator, int animationHash, Action onComplete,
                                            int layer, float timeout);
    // The same with progress lines; a state change during playback ends it with a warning.
    static engine::Routine WaitForAnimationWithDebug(engine::Component& host, engine::Animator& animator, int animationHash,
                                                     Action onComplete, int layer, float timeout);
    // Counts `clipLength` seconds from the moment the state shows, outside transitions; logs the
    // layer's state each frame.
    static engine::Routine WaitForAnimationWithDebug(engine::Component& host, engine::Animator& animator, int animationHash,
                                                     float clipLength, Action onComplete, int layer, float timeout);

    // Waits for the source to start (while it has a clip at position 0), then while it plays, at
    // most `timeout` seconds (then "WaitForAudio timed out."); onComplete runs either way. A
    // missing source logs "WaitForAudio failed: AudioSource is null." and ends.
    static engine::Routine WaitForAudio(engine::Component& host, engine::Ref<engine::AudioSource> audioSource, Action onComplete,
                                        float timeout);
    // Each frame while the source plays; then logs "AudioClip has finished playing." and runs func.
    static engine::Routine WaitForAudioToFinish(engine::Ref<engine::AudioSource> audioSource, Action func);

    // Started at once on the host: forever play the effect, wait its duration, stop it, wait
    // loopDelay (all scaled). Without a host it logs an error and does nothing.
    static engine::RoutineHandle PlayParticleWithLoopDelay(engine::Ref<engine::ParticleSystem> ps, engine::Ref<engine::Component> host,
                                                           float loopDelay);
    // Sets and plays the clip and starts WaitForAudioToFinish on the host; logs an error and does
    // nothing when any of the three is missing.
    static engine::RoutineHandle PlayClipAndWait(engine::Ref<engine::AudioSource> audioSource, std::shared_ptr<engine::AudioClip> clip,
                                                 engine::Ref<engine::Component> host, Action onFinish);
    static void PlayAudioClip(engine::Ref<engine::AudioSource> audioSource, std::shared_ptr<engine::AudioClip> clip);
    // Stops and clears the clip only when the source is playing exactly this clip.
    static void StopAudioClip(engine::Ref<engine::AudioSource> audioSource, const std::shared_ptr<engine::AudioClip>& clip);
    static void StopAudioClip(engine::Ref<engine::AudioSource> audioSource);

    // Runs each frame until the task completes; its failure then ends the routine with the
    // engine's routine error line.
    template <class T>
    static engine::Routine AsRoutine(Task<T> task) {
        while (!task.IsCompleted()) co_await engine::Wait::NextFrame();
        if (auto error = task.Exception()) std::rethrow_exception(error);
    }
    // Lets the task finish on its own. A failure goes to onException on the main thread, or,
    // without one, is logged as an error ("A forgotten task failed: <reason>").
    template <class T>
    static void Forget(Task<T> task, std::function<void(std::exception_ptr)> onException = {}) {
        task.OnCompleted([onException = std::move(onException)](const Task<T>& finished) {
            if (!finished.IsFaulted()) return;
            engine::Dispatcher::Post([error = finished.Exception(), onException] {
                if (onException)
                    onException(error);
                else
                    ReportForgottenFailure(error);
            });
        });
    }
    template <class T>
    static Task<T> AsCompletedTask(T value) {
        return Task<T>::FromResult(std::move(value));
    }

    // Calls gated by internet reachability (engine::Application::internetReachability).
    static void MethodWithInternetReachability(Action method);
    static void MethodWithInternetReachability(Action withInternet, Action withoutInternet);
    // Reachable: ad(reward, adNotAvailable); else noInternet.
    static void MethodWithInternetReachability(std::function<void(Action, Action)> ad, Action reward, Action noInternet,
                                               Action adNotAvailable);

private:
    static engine::Routine WaitWhileFixed(engine::Component& host, bool condition, Action preAction, Action postAction);
    static void ReportForgottenFailure(std::exception_ptr error);
};

}  // namespace Tolvek::Extensions
