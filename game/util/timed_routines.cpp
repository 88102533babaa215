// Ready-made timed routines.
#include "game/util/timed_routines.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/application.h"
#include "engine/time.h"

namespace Tolvek::Extensions {
namespace {

using engine::Animator;
using engine::AudioSource;
using engine::Debug;
using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::Time;
namespace Wait = engine::Wait;
using Action = TimedRoutines::Action;

// Callbacks are optional throughout these routines. Calling an empty std::function throws, so they
// go through this check.
void Run(const Action& action) {
    if (action) action();
}

// Read again on each frame; a value kept across a co_await would belong to an earlier frame.
float Dt() { return Time::deltaTime; }

// "{0}" of a float: its shortest round-trip text ("0.5", "1").
std::string Number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "{0:F2}": two decimals.
std::string Fixed2(float value) {
    // The largest float has 39 digits before the point, so sign, decimals and terminator fit in 64
    // characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(value));
    return buffer;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The shared scaled waits, keyed by duration; they live for the whole run. Handed-out pointers
// stay valid because map nodes never move.
std::map<float, std::unique_ptr<ScaledWait>>& CachedWaits() {
    // Built on first use. Entries are added by Seconds, one for each distinct duration, and none
    // is removed.
    static std::map<float, std::unique_ptr<ScaledWait>> waits;
    return waits;
}

// Sets the state at once and its opposite after the delay. The earlier state is not remembered:
// with `state` true the object ends inactive even if it was active before the call. `realtime`
// selects which clock measures the delay.
Routine ChangeStateAfter(Ref<GameObject> go, bool state, float delay, bool realtime) {
    go->SetActive(state);
    if (realtime)
        co_await Wait::Realtime(delay);
    else
        co_await Wait::Seconds(delay);
    go->SetActive(!state);
}

Routine WhileLoop(float duration, Action while_, Action after, bool repeatWhileAtEnd) {
    float counter = 0;
    while (counter < duration) {
        // Time is added before the action runs, so any positive duration gives at least one call.
        // With a duration of 1 and frames of 0.5 the action runs twice, and the closing action
        // follows on the third frame.
        counter += Dt();
        Run(while_);
        co_await Wait::NextFrame();
    }
    // Reached at once for a duration of 0 or less. With the flag set, `while_` runs one more time
    // in place of `after`.
    Run(repeatWhileAtEnd ? while_ : after);
}

Routine WaitWhileCondition(std::function<bool()> condition, Action preAction, Action postAction) {
    // The condition is tested before preAction on each frame. An empty condition counts as false,
    // so postAction runs straight away.
    while (condition && condition()) {
        Run(preAction);
        co_await Wait::NextFrame();
    }
    Run(postAction);
}

Routine LerpMove(Ref<GameObject> go, engine::Vector3 target, float duration) {
    // Measured once at the start, which keeps the speed constant over the whole move.
    const engine::Vector3 diff = target - go->transform().position();
    float counter = 0;
    while (counter < duration) {
        const float dt = Dt();
        counter += dt;
        // Each frame adds its share to the current position, so movement from elsewhere is kept
        // until the end. With a distance of 10, a duration of 2 and a frame of 0.5, the step is
        // 2.5.
        go->transform().SetPosition(go->transform().position() + diff * (dt / duration));
        co_await Wait::NextFrame();
    }
    // The last frame usually carries the counter past the duration and the steps past the target,
    // so the exact position is set here. A duration of 0 or less skips the loop, and with it the
    // division, and jumps straight to the target.
    go->transform().SetPosition(target);
}

Routine LerpRotateQuaternion(Ref<GameObject> go, engine::Quaternion target, float duration) {
    float counter = 0;
    while (counter < duration) {
        const float dt = Dt();
        counter += dt;
        // Blends from the current rotation, not from the starting one, so steps get smaller as the
        // target nears. With a duration of 1 and a frame of 0.25, each step covers a quarter of
        // the turn that remains. The routine ends by time, not by angle.
        go->transform().SetRotation(engine::Quaternion::LerpUnclamped(go->transform().rotation(), target, dt / duration));
        co_await Wait::NextFrame();
    }
}

// The angles are carried in the routine rather than read back from the rotation each frame, so
// they move in a straight line (a rotation read back as angles wraps and flips axes).
Routine LerpRotateAngles(Ref<GameObject> go, engine::Vector3 target, float duration) {
    engine::Vector3 angles = go->transform().localEulerAngles();
    // A plain difference per axis, not the shortest turn: going from 350 to 10 rotates back
    // through 340 degrees.
    const engine::Vector3 diff = target - angles;
    float counter = 0;
    while (counter < duration) {
        const float dt = Dt();
        counter += dt;
        angles += diff * (dt / duration);
        go->transform().SetLocalEulerAngles(angles);
        co_await Wait::NextFrame();
    }
    // Removes the overshoot of the last frame; for a duration of 0 or less this is the only step.
    go->transform().SetLocalEulerAngles(target);
}

Routine CountWholeSeconds(float from, float to, int step, Action onComplete) {
    float t = from;
    // The sign of the step picks the comparison, so one loop serves both directions. Counting down
    // from 2.5 passes 1.5 and 0.5 and stops at -0.5, which is three waits; a fractional rest costs
    // a whole second.
    while (step < 0 ? t > to : t < to) {
        // Uses the shared one-second wait, so repeated counters add no further cache entries.
        co_await TimedRoutines::Seconds(1);
        t += float(step);
    }
    Run(onComplete);
}

Routine CountdownFrames(float duration, std::function<void(float)> onTick, bool finalTick, Action onComplete) {
    float remaining = duration;
    while (remaining > 0) {
        // The tick gets the time left before this frame is taken off, so the first value is the
        // full duration. With a duration of 1 and frames of 0.4 the ticks are 1, 0.6 and 0.2.
        if (onTick) onTick(remaining);
        remaining -= Dt();
        co_await Wait::NextFrame();
    }
    // The remaining time is not clamped, so this last tick gets 0 or slightly less (-0.2 in the
    // same example). It also runs when the duration was 0 or less from the start.
    if (finalTick && onTick) onTick(remaining);
    Run(onComplete);
}

Routine CountupFrames(float duration, std::function<void(float)> onTick, Action onComplete) {
    float elapsed = 0;
    while (elapsed < duration) {
        // Starts at 0 and reports the time before adding the frame: with a duration of 1 and
        // frames of 0.4, the ticks here are 0, 0.4 and 0.8.
        if (onTick) onTick(elapsed);
        elapsed += Dt();
        co_await Wait::NextFrame();
    }
    // The closing tick gets the first value at or past the duration, 1.2 in that example, so
    // callbacks must accept a value above the duration.
    if (onTick) onTick(elapsed);
    Run(onComplete);
}

using StateTest = std::function<bool(const engine::AnimatorStateInfo&)>;

// Works in two phases: poll until the layer is in the wanted state, then poll until the normalized
// time reaches 1, one full pass. There is no timeout, so a state that never starts keeps the
// routine polling.
Routine WaitForState(Ref<Animator> animator, StateTest isTarget, int layer, Action onComplete) {
    while (!isTarget(animator->GetCurrentAnimatorStateInfo(layer))) co_await Wait::NextFrame();
    while (animator->GetCurrentAnimatorStateInfo(layer).normalizedTime < 1) co_await Wait::NextFrame();
    Run(onComplete);
}

Routine WaitCurrentStateLength(Ref<Animator> animator, Action onStart, Action onFinish) {
    Run(onStart);
    // Read once, after onStart, so a state that onStart has already made current supplies the
    // length. Later state changes do not alter the wait.
    co_await Wait::Seconds(animator->GetCurrentAnimatorStateInfo(0).length);
    Run(onFinish);
}

Routine WaitForHashWithTimeout(Ref<Animator> animator, int hash, Action onComplete, int layer, float timeout) {
    // One time budget covers both phases, since it is not reset when the state starts. With a
    // timeout of 5, a state that starts after 3 seconds has 2 left to finish.
    float elapsed = 0;
    while (animator->GetCurrentAnimatorStateInfo(layer).fullPathHash != hash) {
        elapsed += Dt();
        if (elapsed > timeout) {
            Debug::LogError("Timeout waiting for animation hash " + std::to_string(hash) + " to start");
            // A timeout ends the routine without onComplete, in this phase and in the next.
            co_return;
        }
        if (animator->IsInTransition(layer)) Debug::Log("Animator is in transition...");
        co_await Wait::NextFrame();
    }
    for (;;) {
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
        // Leaving the state counts as completion just as a full pass does, so onComplete also runs
        // when another state takes over. WaitForHashWithDebug treats that case differently.
        if (info.fullPathHash != hash || info.normalizedTime >= 1) {
            Run(onComplete);
            co_return;
        }
        elapsed += Dt();
        // Only a failure to start is logged as an error; running out of time during playback ends
        // silently.
        if (elapsed > timeout) co_return;
        co_await Wait::NextFrame();
    }
}

// Follows the same two phases as WaitForHashWithTimeout but logs each step, and differs in two
// rules: the timeout starts again once the state is found, and leaving the state early does not
// run onComplete.
Routine WaitForHashWithDebug(Ref<Animator> animator, int hash, Action onComplete, int layer, float timeout) {
    const std::string name = std::to_string(hash);
    float elapsed = 0;
    while (animator->GetCurrentAnimatorStateInfo(layer).fullPathHash != hash) {
        elapsed += Dt();
        if (elapsed > timeout) {
            Debug::LogError("Timeout waiting for animation " + name + " to start");
            co_return;
        }
        if (animator->IsInTransition(layer)) {
            Debug::Log("Animator is in transition...");
            Debug::Log("Transition normalized time: " + Number(animator->GetAnimatorTransitionInfo(layer).normalizedTime));
        }
        co_await Wait::NextFrame();
    }
    Debug::Log("Target animation " + name + " started");
    // Playback gets a full timeout of its own, so the whole wait can last nearly twice `timeout`.
    elapsed = 0;
    for (;;) {
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
        if (animator->IsInTransition(layer)) Debug::Log("Transition detected during animation playback");
        // Tested before the progress, because normalizedTime would otherwise belong to a different
        // state.
        if (info.fullPathHash != hash) {
            Debug::LogWarning("Animation changed unexpectedly. Current hash: " + std::to_string(info.fullPathHash));
            co_return;
        }
        Debug::Log("Animation progress: " + Number(info.normalizedTime));
        if (info.normalizedTime >= 1) {
            Debug::Log("Animation " + name + " completed");
            Run(onComplete);
            co_return;
        }
        // Counted after the completion test, so a state that finishes on the last permitted frame
        // still completes.
        elapsed += Dt();
        if (elapsed > timeout) {
            Debug::LogError("Timeout waiting for animation " + name + " to complete");
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

// Judges completion by the time since the state was first seen, compared with the clip length the
// caller gives, and not by normalizedTime, which is only logged.
Routine WaitForHashClipLength(Ref<Animator> animator, int hash, float clipLength, Action onComplete, int layer, float timeout) {
    float elapsed = 0;
    float sinceDetected = 0;
    bool detected = false;
    // Reaching the timeout simply ends the loop: no onComplete and no message. The time spent
    // waiting for the state to start counts too.
    while (elapsed < timeout) {
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
        const bool inTransition = animator->IsInTransition(layer);
        Debug::Log("Layer " + std::to_string(layer) + " - Hash: " + std::to_string(info.fullPathHash) +
                   ", NormalizedTime: " + Fixed2(info.normalizedTime) + ", InTransition: " + TrueFalse(inTransition) +
                   ", Elapsed: " + Fixed2(elapsed) + "s");
        if (info.fullPathHash == hash) {
            detected = true;
            // The frame of detection already counts. With a clip of 1 second and frames of 0.25,
            // the fourth matching frame completes.
            sinceDetected += Dt();
            // A running transition holds completion back even when the clip length has passed; the
            // next frames test again.
            if (sinceDetected >= clipLength && !inTransition) {
                Run(onComplete);
                co_return;
            }
        } else if (detected) {
            // `detected` separates a state that was left from one that has not started. Before
            // detection, other hashes are expected and polling continues.
            Debug::LogWarning("Animation changed to hash " + std::to_string(info.fullPathHash) + " before completion");
            co_return;
        }
        elapsed += Dt();
        co_await Wait::NextFrame();
    }
}

Routine WaitForAudioImpl(Ref<AudioSource> source, Action onComplete, float timeout) {
    // The one path that ends without onComplete.
    if (!source) {
        Debug::LogWarning("WaitForAudio failed: AudioSource is null.");
        co_return;
    }
    // The clip has not started yet.
    while (!source->isPlaying() && source->clip && source->time <= 0) co_await Wait::NextFrame();
    // Starts only once the waiting loop above has ended, so the timeout limits playback and not
    // the time before it.
    float timer = 0;
    while (source->isPlaying()) {
        if (timer >= timeout) {
            Debug::LogWarning("WaitForAudio timed out.");
            // Leaves the loop rather than the routine, so onComplete still runs after a timeout.
            break;
        }
        timer += Dt();
        co_await Wait::NextFrame();
    }
    // Also reached at once when the source is not playing and has no clip.
    Run(onComplete);
}

// Never finishes by itself; it runs until its routine is stopped from outside.
Routine ParticleLoop(Ref<engine::ParticleSystem> ps, float loopDelay) {
    for (;;) {
        ps->Play();
        // Read again on each round, so a changed duration applies from the next round on.
        co_await Wait::Seconds(ps->duration);
        ps->Stop();
        co_await Wait::Seconds(loopDelay);
    }
}

// Any status other than NotReachable counts as online. This reads the engine's flag and sends no
// request.
bool Reachable() {
    return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

}  // namespace

SecondsWait TimedRoutines::Seconds(float seconds) {
    // A wait shorter than one target frame returns an empty SecondsWait and is not cached. At a
    // target of 60 the limit is about 0.0167 seconds. The > 0 test avoids a division by zero and
    // leaves out negative settings.
    if (Time::targetFrameRate > 0 && seconds < 1.0f / float(Time::targetFrameRate)) return {};
    auto& waits = CachedWaits();
    // The smallest positive float, so in practice only an equal duration matches; ordinary values
    // are not changed by subtracting it.
    constexpr float epsilon = std::numeric_limits<float>::denorm_min();
    auto it = waits.lower_bound(seconds - epsilon);
    // lower_bound can land on a larger neighbour: with 1 and 2 cached, asking for 1.5 finds 2, and
    // this test rejects it.
    if (it != waits.end() && std::fabs(it->first - seconds) <= epsilon) return {it->second.get()};
    it = waits.emplace(seconds, std::make_unique<ScaledWait>(seconds)).first;
    return {it->second.get()};
}

size_t TimedRoutines::CachedWaitCount() { return CachedWaits().size(); }

Routine TimedRoutines::SimpleDelay(float delay, Action action) {
    co_await Seconds(delay);
    Run(action);
}

// Does not go through the cache, which holds scaled waits only.
Routine TimedRoutines::SimpleRealtimeDelay(float delay, Action action) {
    co_await Wait::Realtime(delay);
    Run(action);
}

// Not a coroutine itself: it turns the reference into a Ref first, so the routine's frame holds a
// handle and not a reference to the caller's argument. The other wrappers below that take a
// reference do the same.
Routine TimedRoutines::ChangeStateAfterDelay(GameObject& go, bool state, float delay) {
    return ChangeStateAfter(Ref<GameObject>(go), state, delay, false);
}

Routine TimedRoutines::ChangeStateAfterDelayRealtime(GameObject& go, bool state, float delay) {
    return ChangeStateAfter(Ref<GameObject>(go), state, delay, true);
}

// The component parameter is not used here; the caller still has to start the returned routine.
Routine TimedRoutines::While(engine::Component&, float duration, Action while_, Action after) {
    return WhileLoop(duration, std::move(while_), std::move(after), false);
}

Routine TimedRoutines::While(engine::Component&, float duration, Action while_) {
    // With no closing action given, the repeated action itself runs once more at the end.
    return WhileLoop(duration, std::move(while_), {}, true);
}

Routine TimedRoutines::WaitWhile(engine::Component&, std::function<bool()> condition, Action preAction, Action postAction) {
    return WaitWhileCondition(std::move(condition), std::move(preAction), std::move(postAction));
}

Routine TimedRoutines::WaitWhileFixed(engine::Component&, bool condition, Action preAction, Action postAction) {
    // The bool is copied at the call and cannot change later. False runs postAction at once; true
    // keeps the loop going until the routine is stopped.
    return WaitWhileCondition([condition] { return condition; }, std::move(preAction), std::move(postAction));
}

Routine TimedRoutines::LerpMoveTo(engine::Transform& transform, engine::Vector3 target, float duration) {
    return LerpMove(Ref<GameObject>(transform.gameObject()), target, duration);
}

Routine TimedRoutines::LerpRotateTo(engine::Transform& transform, engine::Quaternion target, float duration) {
    // This overload turns the world rotation, while the one taking x, y and z works on the local
    // angles.
    return LerpRotateQuaternion(Ref<GameObject>(transform.gameObject()), target, duration);
}

Routine TimedRoutines::LerpRotateTo(engine::Transform& transform, float x, float y, float z, float duration) {
    return LerpRotateAngles(Ref<GameObject>(transform.gameObject()), {x, y, z}, duration);
}

Routine TimedRoutines::Countdown(engine::Component&, float countdownTime, Action onComplete) {
    // Counts in whole seconds without ticks; the overloads that take onTick run once per frame.
    return CountWholeSeconds(countdownTime, 0, -1, std::move(onComplete));
}

Routine TimedRoutines::CountupRoutine(engine::Component&, float countupTime, Action onComplete) {
    return CountWholeSeconds(0, countupTime, +1, std::move(onComplete));
}

Routine TimedRoutines::Countdown(engine::Component&, float duration, Action onTick, Action onComplete) {
    std::function<void(float)> tick;
    // An empty onTick must leave `tick` empty. Wrapped in the lambda it would look set, and
    // calling it would throw.
    if (onTick) tick = [onTick](float) { onTick(); };
    // No closing tick here, unlike the overload whose callback takes the time left.
    return CountdownFrames(duration, std::move(tick), false, std::move(onComplete));
}

Routine TimedRoutines::Countdown(engine::Component&, float duration, std::function<void(float)> onTick, Action onComplete) {
    return CountdownFrames(duration, std::move(onTick), true, std::move(onComplete));
}

Routine TimedRoutines::Countup(engine::Component&, float duration, std::function<void(float)> onTick, Action onComplete) {
    return CountupFrames(duration, std::move(onTick), std::move(onComplete));
}

Routine TimedRoutines::WaitForAnimation(engine::Component&, Animator& animator, std::string animationName, int layer, Action onComplete) {
    // The name is moved into the lambda, so it lives as long as the routine that tests it.
    return WaitForState(Ref<Animator>(animator), [name = std::move(animationName)](const auto& info) { return info.IsName(name); }, layer,
                        std::move(onComplete));
}

Routine TimedRoutines::WaitForAnimation(engine::Component&, Animator& animator, int animationHash, Action onComplete, int layer) {
    return WaitForState(Ref<Animator>(animator), [animationHash](const auto& info) { return info.fullPathHash == animationHash; },
                        layer, std::move(onComplete));
}

Routine TimedRoutines::WaitForAnimation(engine::Component& host, Animator& animator, int animationHash, Action onComplete) {
    return WaitForAnimation(host, animator, animationHash, std::move(onComplete), 0);
}

Routine TimedRoutines::WaitForAnimation(Animator& animator, std::string animationName, Action onFinish) {
    // The animator also stands in as the host component.
    return WaitForAnimation(animator, animator, std::move(animationName), 0, std::move(onFinish));
}

Routine TimedRoutines::WaitForAnimation(Animator& animator, std::string, Action onStart, Action onFinish) {
    // The wait takes its length from whatever state layer 0 is in once onStart has run, not from
    // the name.
    return WaitCurrentStateLength(Ref<Animator>(animator), std::move(onStart), std::move(onFinish));
}

Routine TimedRoutines::WaitForAnimation(engine::Component&, Animator& animator, int animationHash, Action onComplete, int layer,
                                        float timeout) {
    return WaitForHashWithTimeout(Ref<Animator>(animator), animationHash, std::move(onComplete), layer, timeout);
}

Routine TimedRoutines::WaitForAnimationWithDebug(engine::Component&, Animator& animator, int animationHash, Action onComplete,
                                                 int layer, float timeout) {
    return WaitForHashWithDebug(Ref<Animator>(animator), animationHash, std::move(onComplete), layer, timeout);
}

Routine TimedRoutines::WaitForAnimationWithDebug(engine::Component&, Animator& animator, int animationHash, float clipLength,
                                                 Action onComplete, int layer, float timeout) {
    return WaitForHashClipLength(Ref<Animator>(animator), animationHash, clipLength, std::move(onComplete), layer, timeout);
}

Routine TimedRoutines::WaitForAudio(engine::Component&, Ref<AudioSource> audioSource, Action onComplete, float timeout) {
    return WaitForAudioImpl(std::move(audioSource), std::move(onComplete), timeout);
}

// Tests isPlaying right away, so Play must come before this routine: a source that is not playing
// counts as finished. The source must not be null, as there is no check here.
Routine TimedRoutines::WaitForAudioToFinish(Ref<AudioSource> audioSource, Action func) {
    while (audioSource->isPlaying()) co_await Wait::NextFrame();
    Debug::Log("AudioClip has finished playing.");
    Run(func);
}

engine::RoutineHandle TimedRoutines::PlayParticleWithLoopDelay(Ref<engine::ParticleSystem> ps, Ref<engine::Component> host,
                                                               float loopDelay) {
    if (!host) {
        Debug::LogError("PlayParticleWithLoopDelay needs a host object to run its routine on");
        // Callers get an empty handle when nothing was started.
        return {};
    }
    return host->StartRoutine(ParticleLoop(std::move(ps), loopDelay));
}

engine::RoutineHandle TimedRoutines::PlayClipAndWait(Ref<AudioSource> audioSource, std::shared_ptr<engine::AudioClip> clip,
                                                     Ref<engine::Component> host, Action onFinish) {
    if (!audioSource || !clip || !host) {
        // Names only the first missing argument, in the order source, clip, host.
        Debug::LogError(std::string("PlayClipAndWait needs ") + (!audioSource ? "an AudioSource" : !clip ? "an AudioClip" : "a host object"));
        return {};
    }
    // The clip must be set before Play, and Play must come before the routine starts, because
    // WaitForAudioToFinish ends at once on a silent source.
    audioSource->clip = std::move(clip);
    audioSource->Play();
    return host->StartRoutine(WaitForAudioToFinish(audioSource, std::move(onFinish)));
}

void TimedRoutines::PlayAudioClip(Ref<AudioSource> audioSource, std::shared_ptr<engine::AudioClip> clip) {
    if (!audioSource) return Debug::LogError("PlayAudioClip: the AudioSource is missing");
    if (!clip) return Debug::LogError("PlayAudioClip: the AudioClip is missing");
    audioSource->clip = std::move(clip);
    audioSource->Play();
}

void TimedRoutines::StopAudioClip(Ref<AudioSource> audioSource, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!audioSource) return Debug::LogError("StopAudioClip: the AudioSource is missing");
    if (!clip) return Debug::LogError("StopAudioClip: the AudioClip is missing");
    // Stops the source only while it still holds this very clip, so a late call cannot cut off
    // another clip that has replaced it.
    if (audioSource->clip != clip) return;
    audioSource->Stop();
    // Gives up the source's share of the clip. With the clip gone, a later call for the same clip
    // returns at the test above.
    audioSource->clip = nullptr;
}

void TimedRoutines::StopAudioClip(Ref<AudioSource> audioSource) {
    if (!audioSource) return Debug::LogError("StopAudioClip: the AudioSource is missing");
    audioSource->Stop();
    audioSource->clip = nullptr;
}

void TimedRoutines::MethodWithInternetReachability(Action method) {
    // Offline, the method is skipped without any notice; the overload with two actions covers that
    // case.
    if (Reachable()) Run(method);
}

void TimedRoutines::MethodWithInternetReachability(Action withInternet, Action withoutInternet) {
    Run(Reachable() ? withInternet : withoutInternet);
}

void TimedRoutines::MethodWithInternetReachability(std::function<void(Action, Action)> ad, Action reward, Action noInternet,
                                                   Action adNotAvailable) {
    if (!Reachable()) return Run(noInternet);
    // Both callbacks are handed to `ad`, which decides which one to run; neither is called here.
    // An empty `ad` does nothing.
    if (ad) ad(std::move(reward), std::move(adNotAvailable));
}

void TimedRoutines::ReportForgottenFailure(std::exception_ptr error) {
    try {
        // Rethrowing is the standard way to get at the exception behind the pointer. The pointer
        // must not be null, as rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A forgotten task failed: ") + e.what());
    } catch (...) {
        // Values thrown that do not derive from std::exception carry no message to print. Catching
        // them here also keeps them from leaving this method.
        Debug::LogError("A forgotten task failed with an unknown error");
    }
}

}  // namespace Tolvek::Extensions
