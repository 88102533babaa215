// A tween kept on a UI element as scene data, played forward to its end state and backward to its
// start state (a button sliding in and out, growing and shrinking).
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween/tween.h"

namespace engine {

// Moves its own object's property between `from` (the start state) and `to` (the end state).
// The first play puts the object in the start state; playing forward then heads for `to` and
// rests there, backward heads for `from` (at the start already: nothing moves). Reversing in the
// middle turns back at once and takes as long as the way already run.
// AnchoredPosition uses x and y (needs a RectTransform on the object); the others use all three.
class TweenAnimation : public Component {
public:
    TweenProperty property = TweenProperty::LocalScale;  // not Custom, not LocalRotation
    Vector3 from;
    Vector3 to = Vector3::one();
    float duration = 0.3f;  // seconds from one state to the other
    Ease ease = Ease::OutQuad;
    bool unscaledTime = false;  // real seconds: runs while the game is paused

    void PlayForward();
    void PlayBackward();
    // 0 at the start state, 1 at the end state (by time, before easing).
    float progress() const;
    bool isPlaying() const { return tween_.isPlaying(); }

    void OnDestroy() override { tween_.Kill(); }

private:
    // Made on first play at the start state, kept (it does not kill itself at the ends); made
    // again, at the start state, if something killed it.
    Tween ensureTween();
    Tween tween_;
};

}  // namespace engine
