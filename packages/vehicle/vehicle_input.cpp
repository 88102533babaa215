// VehicleInput and the desktop input: finiteness and ranges.
#include "packages/vehicle/vehicle_input.h"

#include <algorithm>
#include <cmath>

namespace packages {

// Checks and limits driver input. NonFiniteField reports only the first bad field, in the order
// throttle, brake, steer; test it before Clamped, as std::clamp does not turn a NaN into a number.
const char* VehicleInput::NonFiniteField() const {
    if (!std::isfinite(throttle)) return "throttle";
    if (!std::isfinite(brake)) return "brake";
    if (!std::isfinite(steer)) return "steer";
    return nullptr;
}

VehicleInput VehicleInput::Clamped() const {
    VehicleInput c = *this;
    c.throttle = std::clamp(throttle, 0.0f, 1.0f);
    c.brake = std::clamp(brake, 0.0f, 1.0f);
    c.steer = std::clamp(steer, -1.0f, 1.0f);
    return c;
}

// Both keys held still count as steering, although they cancel out in DrivingControls::Read.
bool DesktopDrivingInput::steering() const { return left || right || (std::isfinite(steerAxis) ? steerAxis : 0.0f) != 0; }

}  // namespace packages
