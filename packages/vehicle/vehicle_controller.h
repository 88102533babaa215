// VehicleController: a truck on the raycast vehicle, driven by one VehicleInput from the controls, keys or an autopilot.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/signal.h"
#include "engine/ref.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/truck_spec.h"
#include "packages/vehicle/vehicle_input.h"

namespace engine {
class BoxCollider;
class GameObject;
class RaycastVehicle;
class Rigidbody;
}  // namespace engine

namespace packages {

// Setup(spec) gives the truck's object what it drives on: a Rigidbody of the truck spec's mass and drag,
// a box collider for the body, a RaycastVehicle with the truck spec's wheels and one child object per
// wheel ("Wheel0", "Wheel1", ... in the truck spec's order) whose local transform shows the wheel's
// suspension, steering and spin for the renderer.
//
// Each physics step the controller reads its input (from `controls` when set, else the last
// SetInput) and turns it into wheel forces:
// - throttle drives the driven wheels with the engine's torque, capped by its power at speed
//   (force = power / speed) and cut at the top speed;
// - brake brakes every wheel while the truck rolls forward faster than 1 km/h; slower, it drives
//   backwards up to the reverse speed;
// - steer turns the steered wheels towards steer × the lock angle (less at speed) at the steering
//   speed;
// - handbrake (and an engine that is off) brakes the wheels that are not steered.
// With the engine off the truck does not drive, and its parking brake holds it where it stands.
class VehicleController : public engine::Component {
public:
    // Builds the body and wheels from `spec`; false (one error line) if the object already has a
    // RaycastVehicle with wheels. Call once, from the scene builder.
    bool Setup(const TruckSpec& spec);
    const TruckSpec& spec() const { return spec_; }

    // Where the input comes from when set: read every physics step.
    engine::Ref<DrivingControls> controls;

    // The engine is off until started: started, the truck drives; stopped, it holds still.
    void StartEngine();
    void StopEngine();
    bool engineRunning() const { return engineOn_; }

    // The input for the coming steps (used while `controls` is not set). A non-finite field is
    // refused with one error line naming it, and the input stays as it was; values out of range
    // are clamped.
    bool SetInput(const VehicleInput& input);
    // The input used by the last step.
    const VehicleInput& input() const { return input_; }

    // The horn: raised when the input's horn goes down and by SoundHorn. The sound layer listens.
    engine::Signal<> onHorn;
    void SoundHorn();

    // Forward speed after the last step, negative backwards.
    float speed() const;                       // metres per second
    float speedKmh() const { return speed() * 3.6f; }
    // The steering angle the steered wheels have now, degrees (positive right).
    float steeringAngle() const { return steering_; }

    engine::RaycastVehicle* vehicle() const { return vehicle_.get(); }
    engine::Rigidbody* body() const { return body_.get(); }
    engine::GameObject* wheelObject(int index) const;

    void FixedUpdate() override;
    // Writes the wheels' poses to their child objects.
    void LateUpdate() override;

private:
    void apply(const VehicleInput& in);

    TruckSpec spec_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::RaycastVehicle> vehicle_;
    std::vector<engine::Ref<engine::GameObject>> wheelObjects_;
    VehicleInput input_;
    VehicleInput pending_;
    bool engineOn_ = false;
    bool hornDown_ = false;
    float steering_ = 0;  // degrees
};

}  // namespace packages
