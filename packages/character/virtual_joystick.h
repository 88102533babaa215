// VirtualJoystick: the on-screen walking stick, a direction of -1..1 on two axes with a dead zone.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace packages {

// A floating stick: the ring centres where the finger lands and the handle follows the finger up
// to `handleRange` canvas units away. x is right, y is forward (up the screen). The handle never
// leaves its ring: inputs beyond length 1 are cut to length 1. Below `deadZone` of the ring the
// stick reads zero, and the rest of the ring is spread over 0..1 so that a small push past the
// dead zone walks slowly rather than jumping to a speed. A hidden or disabled stick holds no touch:
// it reads zero, and input given while it is hidden is refused.
class VirtualJoystick : public engine::Component {
public:
    // Fraction of the ring, 0..1 (below 1); 0.1 by default.
    float deadZone() const { return deadZone_; }
    void SetDeadZone(float fraction);
    // Canvas units from the ring's centre to its edge, above 0; 75 by default.
    float handleRange() const { return handleRange_; }
    void SetHandleRange(float canvasUnits);

    // Places the handle at (x, y) of the ring (-1..1 each; longer is cut to the ring). A NaN or
    // infinite value is refused with one error line and the stick keeps its value. False when
    // refused or the stick is hidden.
    bool SetInput(float x, float y);
    // The finger left the screen: the handle returns to the centre.
    void Release();

    // Touch input in canvas units: the ring centres on the touch, the drag moves the handle.
    void OnPointerDown(const engine::Vector2& canvasPoint);
    void OnDrag(const engine::Vector2& canvasPoint);
    void OnPointerUp() { Release(); }

    // The handle's place in the ring, before the dead zone.
    engine::Vector2 raw() const { return raw_; }
    // What the stick tells the character: zero inside the dead zone, length 0..1 beyond it.
    engine::Vector2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    bool held() const { return held_; }

    void OnDisable() override { Release(); }

private:
    float deadZone_ = 0.1f;
    float handleRange_ = 75.0f;
    engine::Vector2 raw_;
    engine::Vector2 origin_;  // where the touch landed, canvas units
    bool held_ = false;
};

}  // namespace packages
