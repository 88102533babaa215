// The mobile driving controls: on-screen buttons with their "pressed" flag, the steering wheel, tilt, and the mode that picks one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "packages/vehicle/vehicle_input.h"

namespace packages {

// Which mobile control steers the truck. The saved names are "Arrows", "Steer" and "Tilt".
enum class SteeringMode { Buttons, SteeringWheel, Tilt };
const char* SteeringModeName(SteeringMode mode);
std::optional<SteeringMode> SteeringModeNamed(std::string_view name);

enum class DrivingButtonRole { Accelerate, Brake, Left, Right };

// A hold-down button of the driving controls: `pressed` is true while a finger is on it. The game
// clears the flag itself (before an ad, so the truck does not keep driving behind it); a button
// that is hidden or disabled is released, as a finger can no longer lift off it.
class DrivingButton : public engine::Component {
public:
    DrivingButtonRole role = DrivingButtonRole::Accelerate;
    bool pressed = false;

    // A finger goes down (ignored while the button is hidden or disabled) or lifts.
    void Press();
    void Release() { pressed = false; }
    void OnDisable() override { pressed = false; }
};

// The controls a truck reads: the four buttons, the steering wheel's and the tilt's values, and the
// desktop keys, combined into one VehicleInput by the process-wide steering mode.
class DrivingControls : public engine::Component {
public:
    engine::Ref<DrivingButton> accelerateButton, brakeButton, leftButton, rightButton;
    // Filled by the desktop front end every frame; it adds to the touch controls, and its steering
    // wins over theirs while a key or the stick turns.
    DesktopDrivingInput desktop;

    // The steering mode of every truck (the player's control setting): buttons by default.
    static SteeringMode mode();
    static void SetMode(SteeringMode mode);

    // The on-screen steering wheel's turn, -1 (full left) .. 1 (full right); clamped. A
    // non-finite value is refused with one error line and the old value stays.
    void SetSteeringWheel(float value);
    float steeringWheel() const { return wheel_; }
    // The device's tilt, -1 (full left) .. 1 (full right), as the sensor reading is scaled; clamped.
    void SetTilt(float value);
    float tilt() const { return tilt_; }

    // What the truck is asked to do now.
    VehicleInput Read() const;

    // Clears every pressed flag and centres the wheel (the game does this before an ad).
    void ReleaseAll();

private:
    bool refuse(const char* what, float value) const;
    float wheel_ = 0;
    float tilt_ = 0;
};

}  // namespace packages
