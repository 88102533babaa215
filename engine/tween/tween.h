// Tweens: a value of an object (scale, position, rotation, a UI position, any float) moved to a
// target over time with easing and loops, advanced by the engine once per frame.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math.h"
#include "engine/tween/ease.h"

namespace engine {

class GameObject;
class RectTransform;
class Transform;

// Restart jumps back to the start at the end of each loop; Yoyo runs back to it (there and back).
enum class LoopType { Restart, Yoyo };

// A handle to a running tween; copies refer to the same tween. Every call on a tween that has
// ended (completed and killed, killed, or its object destroyed) does nothing, so a handle may be
// kept as long as wanted. The setters return the handle for chaining:
//     Tweens::ScaleTo(t, target, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
class Tween {
public:
    Tween() = default;

    // Still known to the engine: not killed, its object not destroyed.
    bool active() const;
    // Active and moving (not paused, not resting at an end).
    bool isPlaying() const;
    // Played forward to its last loop's end (a tween that does not kill itself rests there).
    bool isComplete() const;
    bool isBackwards() const;
    // Seconds into the tween, all loops counted (game or real seconds, as SetUnscaledTime says).
    double elapsed() const;
    uint64_t id() const { return id_; }
    explicit operator bool() const { return active(); }

    Tween& SetEase(Ease ease);
    // `loops` runs of the tween; -1 for ever (0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Real seconds instead of game seconds: runs while Time::timeScale is 0.
    Tween& SetUnscaledTime(bool unscaled = true);
    // With false the tween rests at its end instead of ending there, so it can be played again
    // (backward, or forward after Rewind). Default true.
    Tween& SetAutoKill(bool autoKill);
    // Called once when the tween completes forward; never when it is killed or its object dies.
    Tween& OnComplete(std::function<void()> onComplete);
    // Seconds into the tween, all loops counted; applies the value at once.
    Tween& Goto(double seconds);

    void Pause();
    void Play();  // resumes in the direction it last ran
    void PlayForward();
    void PlayBackward();  // runs back to the start, where it rests
    // To the start value, paused.
    void Rewind();
    // Ends the tween where it is: the value stays as it is now and OnComplete is not called.
    void Kill();

private:
    friend struct TweenFactory;
    explicit Tween(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

// What a tween moves. The local values are the transform's; AnchoredPosition is a RectTransform's.
enum class TweenProperty { LocalScale, LocalPosition, LocalRotation, LocalEulerAngles, AnchoredPosition, Custom };

namespace Tweens {

// Each starts from the value the object has now and reaches `target` after `seconds` (game
// seconds unless SetUnscaledTime). The tween first moves in the frame after it is made, so a tween
// made at time t arrives at exactly t + seconds. A tween made with 0 seconds arrives in that frame.
// It ends silently (no OnComplete) when its object is destroyed.
Tween ScaleTo(Transform& transform, const Vector3& target, float seconds);
Tween MoveLocalTo(Transform& transform, const Vector3& target, float seconds);
// Along the shorter arc (spherical interpolation).
Tween RotateLocalTo(Transform& transform, const Quaternion& target, float seconds);
// Each Euler angle (degrees) runs from its current value to the target one, so (0, 0, 360) from
// zero is a whole turn about z: the way to spin something.
Tween RotateLocalEulerTo(Transform& transform, const Vector3& targetDegrees, float seconds);
Tween AnchorTo(RectTransform& rect, const Vector2& target, float seconds);
// Any value: `apply` gets from..to each frame, eased. Belongs to `owner`: killed with it.
Tween Float(GameObject& owner, float from, float to, float seconds, std::function<void(float)> apply);

// Kills every tween of the object (any property, its RectTransform's too) where it is now, without
// completing it: the object keeps the values it has. Returns how many were killed.
int Kill(GameObject& object);
int Kill(Transform& transform);
bool IsTweening(const GameObject& object);
// Tweens the engine is running (made, not yet ended).
int ActiveCount();

}  // namespace Tweens

namespace detail {
// Engine side: moves every tween by the frame's time. Costs nothing while no tween exists.
void UpdateTweens();
}  // namespace detail

}  // namespace engine
