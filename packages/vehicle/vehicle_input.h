// VehicleInput: what a driver asks of a truck this step, whoever the driver is (touch, keys, autopilot).
#pragma once

#include <string>

namespace packages {

// Every value must be finite; VehicleController::SetInput refuses any other with one error line.
struct VehicleInput {
    float throttle = 0;      // 0..1: drive forward
    float brake = 0;         // 0..1: brake while rolling forward, reverse once stopped
    float steer = 0;         // -1 (full left) .. 1 (full right)
    bool handbrake = false;  // locks the wheels that are not steered
    bool horn = false;       // held: the horn sounds once when it goes down

    bool operator==(const VehicleInput&) const = default;
    // The first non-finite field's name, or null when all are finite.
    const char* NonFiniteField() const;
    // Ranges applied: throttle and brake 0..1, steer -1..1.
    VehicleInput Clamped() const;
};

// The desktop build's keys and gamepad, filled by the front end once a frame: arrows or WASD for
// accelerate, brake/reverse, left and right; space for the handbrake; H for the horn. The gamepad
// axes add to the keys (triggers 0..1, stick -1..1). Non-finite axes count as zero.
struct DesktopDrivingInput {
    bool accelerate = false;  // Up or W
    bool brake = false;       // Down or S
    bool left = false;        // Left or A
    bool right = false;       // Right or D
    bool handbrake = false;   // Space
    bool horn = false;        // H
    float throttleAxis = 0;   // gamepad right trigger, 0..1
    float brakeAxis = 0;      // gamepad left trigger, 0..1
    float steerAxis = 0;      // gamepad left stick, -1..1

    bool steering() const;  // a key or the stick asks for a turn
};

}  // namespace packages
