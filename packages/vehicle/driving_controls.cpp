// The mobile driving controls and the desktop keys, combined into one VehicleInput.
#include "packages/vehicle/driving_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"

namespace packages {

namespace {

// Merges the touch controls and the desktop input into one VehicleInput. Buttons and setters only
// store state, and Read combines it on demand: each pedal takes its strongest source, while
// steering takes a single source, the desktop first and otherwise the one gMode selects. gMode is
// shared by the whole process, so a SetMode call changes how every truck steers.
SteeringMode gMode = SteeringMode::Buttons;
const bool kReset = engine::RegisterProcessReset("steering mode", [] { gMode = SteeringMode::Buttons; });

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }
bool held(const engine::Ref<DrivingButton>& button) { return button && button->pressed; }

}  // namespace

const char* SteeringModeName(SteeringMode mode) {
    switch (mode) {
        case SteeringMode::SteeringWheel: return "Steer";
        case SteeringMode::Tilt: return "Tilt";
        default: return "Arrows";
    }
}

// The match is exact and case-sensitive, and the strings must stay the same as in SteeringModeName
// so that a name converts back to its mode.
std::optional<SteeringMode> SteeringModeNamed(std::string_view name) {
    if (name == "Arrows") return SteeringMode::Buttons;
    if (name == "Steer") return SteeringMode::SteeringWheel;
    if (name == "Tilt") return SteeringMode::Tilt;
    return std::nullopt;
}

void DrivingButton::Press() {
    if (isActiveAndEnabled()) pressed = true;
}

SteeringMode DrivingControls::mode() { return gMode; }
void DrivingControls::SetMode(SteeringMode mode) { gMode = mode; }

// Returns true when the value was refused, so the setters store only on false and otherwise keep
// the old value.
bool DrivingControls::refuse(const char* what, float value) const {
    if (std::isfinite(value)) return false;
    engine::Debug::LogError("DrivingControls of '" + gameObject().name + "': " + what + " refused the non-finite value " +
                            std::to_string(value));
    return true;
}

void DrivingControls::SetSteeringWheel(float value) {
    if (!refuse("SetSteeringWheel", value)) wheel_ = std::clamp(value, -1.0f, 1.0f);
}

void DrivingControls::SetTilt(float value) {
    if (!refuse("SetTilt", value)) tilt_ = std::clamp(value, -1.0f, 1.0f);
}

VehicleInput DrivingControls::Read() const {
    VehicleInput in;
    const DesktopDrivingInput& d = desktop;
    // The maximum, not the sum: a held button with a half-pulled trigger gives 1, not 1.5. Axes
    // are made finite first because a NaN would make the comparison unreliable.
    in.throttle = std::max({held(accelerateButton) ? 1.0f : 0.0f, d.accelerate ? 1.0f : 0.0f, finiteOrZero(d.throttleAxis)});
    in.brake = std::max({held(brakeButton) ? 1.0f : 0.0f, d.brake ? 1.0f : 0.0f, finiteOrZero(d.brakeAxis)});
    if (d.steering()) {
        // The right key plus a stick at 0.5 gives 1.5, which Clamped brings down to 1 at the end.
        in.steer = float(d.right) - float(d.left) + finiteOrZero(d.steerAxis);
    } else {
        switch (gMode) {
            case SteeringMode::Buttons: in.steer = float(held(rightButton)) - float(held(leftButton)); break;
            case SteeringMode::SteeringWheel: in.steer = wheel_; break;
            case SteeringMode::Tilt: in.steer = tilt_; break;
        }
    }
    in.handbrake = d.handbrake;
    in.horn = d.horn;
    return in.Clamped();
}

void DrivingControls::ReleaseAll() {
    for (auto* button : {&accelerateButton, &brakeButton, &leftButton, &rightButton})
        if (*button) (*button)->Release();
    // Tilt, the desktop input and the mode keep their values.
    wheel_ = 0;
}

}  // namespace packages
