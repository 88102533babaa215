// The tween runner: one dense list of running tweens, advanced once per frame on the frame's clock.
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/ref.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Runs each tween as a state in one shared list, while a Tween handle carries just an id that find
// looks up at each call. The makers read the start value and append a state; UpdateTweens then
// moves it by its clock, maps elapsed time through loops and easing in wayAt, and writes the
// result with applyValue. Killing only sets a flag, and UpdateTweens erases flagged states after
// its walk. Tweens made during that walk wait in a second list, and completion callbacks run last.
struct TweenState {
    uint64_t id = 0;
    Ref<GameObject> owner;    // its object: absent once destroyed, and what Kill(object) compares
    Ref<RectTransform> rect;  // AnchoredPosition only
    TweenProperty property = TweenProperty::LocalScale;
    float from[4] = {};  // Vector3 in x,y,z; Quaternion in x,y,z,w; Vector2 and floats from x
    float to[4] = {};
    float duration = 0;     // seconds of one loop
    double elapsed = 0;     // seconds, 0..duration × loops
    double lastClock = 0;   // Time::time or Time::unscaledTime when it last moved
    int loops = 1;          // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    bool backwards = false;
    bool paused = false;
    bool autoKill = true;
    // Reached the end going forward. With autoKill off the state stays listed and inert until a
    // handle call clears this.
    bool complete = false;
    // Hides the state from handles at once; the memory goes at the next sweep, so a walk in
    // progress keeps its position.
    bool killed = false;
    std::function<void(float)> apply;  // Custom
    std::function<void()> onComplete;

    double clockNow() const { return unscaled ? Time::unscaledTime : Time::time; }
    // Three loops of 0.5 s give 1.5. An endless tween gives infinity, so the end test in advance
    // is not met by finite time.
    double total() const { return loops < 0 ? std::numeric_limits<double>::infinity() : double(duration) * loops; }
};

// The tweens, in the order they were made (later ones write last, so they win on a shared value).
struct Runner {
    std::vector<TweenState> tweens;
    // Appending to `tweens` during the walk could reallocate it under the running iteration.
    std::vector<TweenState> made;  // made while the runner walks `tweens`; join after the walk
    bool walking = false;
    // Starts at 1 because find treats 0 as no tween.
    uint64_t nextId = 1;
};

Runner& runner() {
    static Runner r;
    return r;
}

[[maybe_unused]] const bool kTweensReset = RegisterProcessReset("engine.tweens", [] { runner() = Runner{}; });

// Also returns null for a killed tween or a destroyed owner, which turns calls on an outdated
// handle into no-ops. The pointer holds only until a list grows or is swept.
TweenState* find(uint64_t id) {
    if (id == 0) return nullptr;
    Runner& r = runner();
    for (auto* list : {&r.tweens, &r.made})
        for (auto it = list->rbegin(); it != list->rend(); ++it)  // handles are mostly used just after making
            if (it->id == id) return it->killed || !it->owner ? nullptr : &*it;
    return nullptr;
}

template <class Fn>
void guarded(const char* what, Fn&& fn) {
    // An exception from a callback is logged and ends here; otherwise it would leave UpdateTweens
    // midway with `walking` still set.
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Tween ") + what + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string("Tween ") + what + " threw a non-standard exception");
    }
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Writes the value at `t` (0..1 of the way, eased, may overshoot for future curves).
void applyValue(TweenState& s, float t) {
    GameObject* g = s.owner.get();
    if (!g) return;
    Transform& tr = g->transform();
    const Vector3 a{s.from[0], s.from[1], s.from[2]}, b{s.to[0], s.to[1], s.to[2]};
    // Computed for each property alike: AnchoredPosition uses x and y, Custom uses x alone, and
    // LocalRotation ignores it because a quaternion needs a slerp.
    const Vector3 v{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
    switch (s.property) {
        case TweenProperty::LocalScale: tr.SetLocalScale(v); break;
        case TweenProperty::LocalPosition: tr.SetLocalPosition(v); break;
        case TweenProperty::LocalEulerAngles: tr.SetLocalEulerAngles(v); break;
        case TweenProperty::LocalRotation: {
            const Quaternion qa{s.from[0], s.from[1], s.from[2], s.from[3]}, qb{s.to[0], s.to[1], s.to[2], s.to[3]};
            tr.SetLocalRotation(Quaternion::SlerpUnclamped(qa, qb, t));
            break;
        }
        case TweenProperty::AnchoredPosition:
            if (RectTransform* rect = s.rect.get()) rect->anchoredPosition = {v.x, v.y};
            break;
        case TweenProperty::Custom:
            if (s.apply) guarded("value", [&] { s.apply(v.x); });
            break;
    }
}

// The eased way (0..1) at the tween's elapsed time.
float wayAt(const TweenState& s) {
    // Avoids dividing by zero. With no duration the end is also at elapsed 0, so `complete` is
    // what tells the end from the start.
    if (s.duration <= 0) return s.elapsed > 0 || s.complete ? 1.0f : 0.0f;
    const double total = s.total();
    double e = std::clamp(s.elapsed, 0.0, total);
    // With a duration of 2 and 3 loops, elapsed 5 falls in loop 2 with local 1, which is halfway.
    double loop = std::floor(e / s.duration);
    double local = e - loop * s.duration;
    // At elapsed 6 of that example the floor would give loop 3 and local 0, showing the start
    // again. This keeps it at loop 2 with local 2, the end.
    if (e >= total) {  // the very end of the last loop
        loop = double(s.loops - 1);
        local = s.duration;
    }
    // Odd loops run back: with a duration of 2, elapsed 2.5 has local 0.5, turned into 1.5, so the
    // way is 0.75 before easing. An even number of loops therefore ends at the start value.
    if (s.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) local = s.duration - local;
    return EaseValue(s.ease, float(local / s.duration));
}

// Moves one tween; returns true when it completed forward in this move.
bool advance(TweenState& s) {
    const double now = s.clockNow();
    const double dt = now - s.lastClock;
    // Taken even while paused or complete, so the waiting time is not added later.
    s.lastClock = now;
    if (s.paused || s.complete) return false;
    const double total = s.total();
    if (s.duration <= 0) {
        s.elapsed = s.backwards ? 0.0 : total;
    } else {
        s.elapsed += s.backwards ? -dt : dt;
    }
    // Arriving back at the start is a pause, not a completion, so OnComplete does not run and
    // autoKill does not apply.
    if (s.backwards && s.elapsed <= 0) {
        s.elapsed = 0;
        s.paused = true;  // rests at the start
        applyValue(s, wayAt(s));
        return false;
    }
    if (!s.backwards && s.elapsed >= total) {
        s.elapsed = total;
        // Must be set before wayAt, which reads it for tweens without a duration.
        s.complete = true;
        applyValue(s, wayAt(s));
        return true;
    }
    applyValue(s, wayAt(s));
    return false;
}

}  // namespace

struct TweenFactory {
    // Reads four floats from each array whatever the property, so callers fill unused places. The
    // new state is the last of the chosen list, which AnchorTo and Float depend on.
    static Tween make(GameObject& owner, TweenProperty property, float seconds, const float* from, const float* to) {
        Runner& r = runner();
        TweenState s;
        s.id = r.nextId++;
        s.owner = Ref<GameObject>(owner);
        s.property = property;
        // NaN, infinite and negative times become 0, so the tween reaches its target at the next
        // update.
        if (!std::isfinite(seconds) || seconds < 0) {
            Debug::LogError("A tween of '" + owner.name + "' was given " + std::to_string(seconds) + " seconds; it arrives at once");
            seconds = 0;
        }
        s.duration = seconds;
        std::copy(from, from + 4, s.from);
        std::copy(to, to + 4, s.to);
        // Taken at creation, so the first move covers just the time since then.
        s.lastClock = s.clockNow();
        (r.walking ? r.made : r.tweens).push_back(std::move(s));
        return Tween((r.walking ? r.made : r.tweens).back().id);
    }
};

namespace {

Tween makeVector(Transform& tr, TweenProperty property, const Vector3& from, const Vector3& to, float seconds) {
    const float a[4] = {from.x, from.y, from.z, 0}, b[4] = {to.x, to.y, to.z, 0};
    return TweenFactory::make(tr.gameObject(), property, seconds, a, b);
}

}  // namespace

// --- Tween handle ---

bool Tween::active() const { return find(id_) != nullptr; }

bool Tween::isPlaying() const {
    const TweenState* s = find(id_);
    return s && !s->paused && !s->complete;
}

bool Tween::isComplete() const {
    const TweenState* s = find(id_);
    return s && s->complete;
}

bool Tween::isBackwards() const {
    const TweenState* s = find(id_);
    return s && s->backwards;
}

double Tween::elapsed() const {
    const TweenState* s = find(id_);
    return s ? s->elapsed : 0.0;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenState* s = find(id_)) s->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenState* s = find(id_)) {
        // Any negative count means endless, and 0 is raised to 1.
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
        // Without a duration advance would jump straight to an infinite elapsed time, so the count
        // falls back to one.
        if (s->loops < 0 && s->duration <= 0) {
            Debug::LogError("An endless tween of '" + s->owner->name + "' has no duration; it runs once");
            s->loops = 1;
        }
    }
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (TweenState* s = find(id_)) {
        s->unscaled = unscaled;
        // The two clocks can be far apart: going from a game time of 10 to a real time of 14
        // without this would move the tween 4 s at once.
        s->lastClock = s->clockNow();
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenState* s = find(id_)) s->autoKill = autoKill;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> onComplete) {
    if (TweenState* s = find(id_)) s->onComplete = std::move(onComplete);
    return *this;
}

Tween& Tween::Goto(double seconds) {
    if (TweenState* s = find(id_)) {
        // Seconds count across all loops, so 3 on a 2 s tween lands in its second loop. The pause
        // state is left as it was.
        s->elapsed = std::clamp(seconds, 0.0, s->total());
        // Lets the tween move again, and going to the end lets the next forward update complete it
        // and call OnComplete once more.
        s->complete = false;
        applyValue(*s, wayAt(*s));
    }
    return *this;
}

void Tween::Pause() {
    if (TweenState* s = find(id_)) s->paused = true;
}

void Tween::Play() {
    if (TweenState* s = find(id_)) {
        s->paused = false;
        s->lastClock = s->clockNow();
    }
}

void Tween::PlayForward() {
    if (TweenState* s = find(id_)) {
        // `complete` is left alone, so a tween resting at its end stays there.
        s->backwards = false;
        s->paused = false;
        s->lastClock = s->clockNow();
    }
}

void Tween::PlayBackward() {
    if (TweenState* s = find(id_)) {
        s->backwards = true;
        // At the start there is nothing to run back, so it rests at once.
        s->paused = s->elapsed <= 0;  // already at the start
        // advance skips complete tweens, so clearing this is what lets a finished one run back
        // from its end.
        s->complete = false;
        s->lastClock = s->clockNow();
    }
}

void Tween::Rewind() {
    if (TweenState* s = find(id_)) {
        s->elapsed = 0;
        s->complete = false;
        // Waits at the start value until Play or PlayForward.
        s->paused = true;
        applyValue(*s, wayAt(*s));
    }
}

void Tween::Kill() {
    // The property keeps the value last written; nothing jumps to the start or the end.
    if (TweenState* s = find(id_)) s->killed = true;
}

// --- Makers ---

namespace Tweens {

Tween ScaleTo(Transform& transform, const Vector3& target, float seconds) {
    // The start value is read now, not at the first move, so a change made in between is
    // overwritten.
    return makeVector(transform, TweenProperty::LocalScale, transform.localScale(), target, seconds);
}

Tween MoveLocalTo(Transform& transform, const Vector3& target, float seconds) {
    return makeVector(transform, TweenProperty::LocalPosition, transform.localPosition(), target, seconds);
}

Tween RotateLocalTo(Transform& transform, const Quaternion& target, float seconds) {
    const Quaternion q = transform.localRotation();
    const float a[4] = {q.x, q.y, q.z, q.w}, b[4] = {target.x, target.y, target.z, target.w};
    return TweenFactory::make(transform.gameObject(), TweenProperty::LocalRotation, seconds, a, b);
}

Tween RotateLocalEulerTo(Transform& transform, const Vector3& targetDegrees, float seconds) {
    // Each angle is interpolated by itself, so going from 0 to 360 passes 180 halfway and makes a
    // full turn, which a quaternion slerp would not.
    return makeVector(transform, TweenProperty::LocalEulerAngles, transform.localEulerAngles(), targetDegrees, seconds);
}

Tween AnchorTo(RectTransform& rect, const Vector2& target, float seconds) {
    const float a[4] = {rect.anchoredPosition.x, rect.anchoredPosition.y, 0, 0}, b[4] = {target.x, target.y, 0, 0};
    Tween tween = TweenFactory::make(rect.gameObject(), TweenProperty::AnchoredPosition, seconds, a, b);
    // Nothing between make and here adds a tween or changes `walking`, so the back of the same
    // list is still the new state.
    Runner& r = runner();
    (r.walking ? r.made : r.tweens).back().rect = Ref<RectTransform>(rect);
    return tween;
}

Tween Float(GameObject& owner, float from, float to, float seconds, std::function<void(float)> apply) {
    const float a[4] = {from, 0, 0, 0}, b[4] = {to, 0, 0, 0};
    // The owner only sets the tween's lifetime and what Kill matches; the value goes to `apply`
    // alone.
    Tween tween = TweenFactory::make(owner, TweenProperty::Custom, seconds, a, b);
    Runner& r = runner();
    (r.walking ? r.made : r.tweens).back().apply = std::move(apply);
    return tween;
}

int Kill(GameObject& object) {
    int killed = 0;
    Runner& r = runner();
    // Both lists are searched, so tweens made earlier in the current walk are found too. The
    // result counts only those newly killed.
    for (auto* list : {&r.tweens, &r.made})
        for (TweenState& s : *list)
            if (!s.killed && s.owner.get() == &object) {
                s.killed = true;
                ++killed;
            }
    return killed;
}

int Kill(Transform& transform) { return Kill(transform.gameObject()); }

bool IsTweening(const GameObject& object) {
    Runner& r = runner();
    for (auto* list : {&r.tweens, &r.made})
        for (const TweenState& s : *list)
            if (!s.killed && s.owner.get() == &object) return true;
    return false;
}

int ActiveCount() {
    int count = 0;
    Runner& r = runner();
    // Paused tweens and finished ones kept by autoKill being off are counted as well.
    for (auto* list : {&r.tweens, &r.made})
        for (const TweenState& s : *list) count += !s.killed && s.owner;
    return count;
}

}  // namespace Tweens

// --- Engine side ---

void detail::UpdateTweens() {
    Runner& r = runner();
    if (r.tweens.empty() && r.made.empty()) return;
    std::vector<std::function<void()>> completed;  // run after the walk, so they may make and kill tweens
    r.walking = true;
    for (TweenState& s : r.tweens) {
        if (s.killed) continue;
        if (!s.owner) {  // its object was destroyed: ends silently
            s.killed = true;
            continue;
        }
        if (!advance(s)) continue;
        // Copied, because the state may be erased before the callback runs.
        if (s.onComplete) completed.push_back(s.onComplete);
        if (s.autoKill) s.killed = true;
    }
    r.walking = false;
    std::erase_if(r.tweens, [](const TweenState& s) { return s.killed; });
    // Joining after the sweep keeps the order of creation, and these tweens first move at the next
    // update.
    for (TweenState& s : r.made) r.tweens.push_back(std::move(s));
    r.made.clear();
    // With `walking` off and the lists settled, a callback's new tweens go straight into the main
    // list. A finished tween with autoKill is already gone, so its own handle is inactive here.
    for (auto& fn : completed) guarded("OnComplete", fn);
}

}  // namespace engine
