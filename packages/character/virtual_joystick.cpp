// VirtualJoystick: ring clamping, dead zone and touch handling of the walking stick.
#include "packages/character/virtual_joystick.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"

namespace packages {

using engine::Vector2;

namespace {

// Touches and SetInput both end in raw_, a handle position cut to length 1, and Direction applies
// the dead zone on each call, so a changed dead zone acts at once on a held stick. Drags are
// measured from the point of the last OnPointerDown.
Vector2 intoRing(Vector2 v) {
    float length = v.magnitude();
    return length > 1 ? v * (1 / length) : v;
}

}  // namespace

void VirtualJoystick::SetDeadZone(float fraction) {
    // Staying below 1 keeps the divisor 1 - deadZone_ in Direction above zero.
    if (!std::isfinite(fraction) || fraction < 0 || fraction >= 1) {
        engine::Debug::LogError("VirtualJoystick of '" + gameObject().name + "': SetDeadZone refused " + std::to_string(fraction) +
                                " (0 up to below 1)");
        return;
    }
    deadZone_ = fraction;
}

void VirtualJoystick::SetHandleRange(float canvasUnits) {
    if (!std::isfinite(canvasUnits) || !(canvasUnits > 0)) {
        engine::Debug::LogError("VirtualJoystick of '" + gameObject().name + "': SetHandleRange refused " +
                                std::to_string(canvasUnits) + " (above 0)");
        return;
    }
    handleRange_ = canvasUnits;
}

bool VirtualJoystick::SetInput(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        engine::Debug::LogError("VirtualJoystick of '" + gameObject().name + "': SetInput refused the non-finite value (" +
                                std::to_string(x) + ", " + std::to_string(y) + ")");
        return false;
    }
    if (!isActiveAndEnabled()) return false;
    raw_ = intoRing({x, y});
    // Input at the centre counts as letting go, so OnDrag is then ignored.
    held_ = raw_ != Vector2{};
    return true;
}

void VirtualJoystick::Release() {
    raw_ = {};
    held_ = false;
}

void VirtualJoystick::OnPointerDown(const Vector2& canvasPoint) {
    if (!std::isfinite(canvasPoint.x) || !std::isfinite(canvasPoint.y) || !isActiveAndEnabled()) return;
    origin_ = canvasPoint;
    raw_ = {};
    held_ = true;
}

void VirtualJoystick::OnDrag(const Vector2& canvasPoint) {
    if (!held_ || !std::isfinite(canvasPoint.x) || !std::isfinite(canvasPoint.y) || !isActiveAndEnabled()) return;
    // With a range of 75, a drag of 30 units right gives (0.4, 0); 150 units gives 2, cut to 1.
    raw_ = intoRing((canvasPoint - origin_) * (1 / handleRange_));
}

Vector2 VirtualJoystick::Direction() const {
    float length = raw_.magnitude();
    // The equality also catches a centred handle when the dead zone is 0, which would divide by
    // zero below.
    if (length <= deadZone_) return {};
    // With dead zone 0.1, length 0.55 becomes 0.45 / 0.9 = 0.5, and 1 stays 1.
    float scaled = (length - deadZone_) / (1 - deadZone_);
    return raw_ * (scaled / length);
}

}  // namespace packages
