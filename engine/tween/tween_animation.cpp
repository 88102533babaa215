// TweenAnimation: one resting tween played in either direction.
#include "engine/tween/tween_animation.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// While the tween is active this returns it without reading the fields again, so a changed `from`
// or `ease` takes effect only once a new tween is made.
Tween TweenAnimation::ensureTween() {
    if (tween_.active()) return tween_;
    Transform& tr = transform();
    switch (property) {
        // The start value is written first because a tween starts from whatever value the object
        // has when it is made.
        case TweenProperty::LocalScale: tr.SetLocalScale(from); tween_ = Tweens::ScaleTo(tr, to, duration); break;
        case TweenProperty::LocalPosition: tr.SetLocalPosition(from); tween_ = Tweens::MoveLocalTo(tr, to, duration); break;
        case TweenProperty::LocalEulerAngles:
            tr.SetLocalEulerAngles(from);
            tween_ = Tweens::RotateLocalEulerTo(tr, to, duration);
            break;
        case TweenProperty::AnchoredPosition: {
            auto* rect = GetComponent<RectTransform>();
            if (!rect) {
                Debug::LogError("TweenAnimation of '" + gameObject().name + "' moves an anchored position but has no RectTransform");
                // Calls on an empty handle do nothing, so the play is dropped; `tween_` stays
                // inactive and the next play tries again.
                return {};
            }
            rect->anchoredPosition = {from.x, from.y};
            tween_ = Tweens::AnchorTo(*rect, {to.x, to.y}, duration);
            break;
        }
        case TweenProperty::LocalRotation:
        case TweenProperty::Custom:
            Debug::LogError("TweenAnimation of '" + gameObject().name + "' cannot play this property");
            return {};
    }
    tween_.SetEase(ease).SetUnscaledTime(unscaledTime).SetAutoKill(false);
    // Paused so that the caller picks the direction.
    tween_.Pause();
    return tween_;
}

void TweenAnimation::PlayForward() { ensureTween().PlayForward(); }

void TweenAnimation::PlayBackward() { ensureTween().PlayBackward(); }

float TweenAnimation::progress() const {
    if (!tween_.active()) return 0.0f;
    // With 0.15 of 0.3 seconds elapsed this gives 0.5. A duration of 0 cannot be divided by, so
    // completion alone decides between 0 and 1.
    return duration > 0 ? std::clamp(float(tween_.elapsed() / duration), 0.0f, 1.0f) : (tween_.isComplete() ? 1.0f : 0.0f);
}

}  // namespace engine
