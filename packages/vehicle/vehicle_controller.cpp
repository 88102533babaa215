// VehicleController: the truck's body and wheels from its spec, and the input turned into wheel forces each step.
#include "packages/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"

namespace packages {

namespace {

constexpr float kGravity = 9.81f;
// Below this forward speed (m/s, 1 km/h) the brake input reverses instead of braking.
constexpr float kReverseBelow = 1.0f / 3.6f;
// Tyres and bearings: a rolling truck slows by itself, as by this share of its weight.
constexpr float kRollingResistance = 0.015f;
// The drive force fades to zero over the last metre per second below the top speed.
constexpr float kTopSpeedFade = 1.0f;

float moveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

}  // namespace

bool VehicleController::Setup(const TruckSpec& spec) {
    if (auto* existing = GetComponent<engine::RaycastVehicle>(); existing && existing->wheelCount() > 0) {
        engine::Debug::LogError("VehicleController of '" + gameObject().name + "': Setup refused, the truck has its wheels already");
        return false;
    }
    spec_ = spec;
    engine::GameObject& truck = gameObject();
    engine::Rigidbody* body = truck.GetComponent<engine::Rigidbody>();
    if (!body) body = &truck.AddComponent<engine::Rigidbody>();
    body->SetMass(spec.mass);
    body->SetDrag(spec.drag);
    body->SetAngularDrag(spec.angularDrag);
    body_ = body;

    auto& box = truck.AddComponent<engine::BoxCollider>();
    box.SetSize(spec.bodySize);
    box.SetCenter(spec.bodyCenter);

    engine::RaycastVehicle* vehicle = truck.GetComponent<engine::RaycastVehicle>();
    if (!vehicle) vehicle = &truck.AddComponent<engine::RaycastVehicle>();
    vehicle_ = vehicle;
    wheelObjects_.clear();
    for (size_t i = 0; i < spec.wheels.size(); ++i) {
        const TruckWheelSpec& w = spec.wheels[i];
        engine::WheelSettings settings;
        settings.connectionPoint = w.position + engine::Vector3{0, spec.suspension.restLength, 0};
        settings.radius = w.radius;
        settings.suspensionRestLength = spec.suspension.restLength;
        settings.suspensionTravel = spec.suspension.travel;
        settings.stiffness = spec.suspension.stiffness;
        settings.dampingCompression = spec.suspension.dampingCompression;
        settings.dampingRelaxation = spec.suspension.dampingRelaxation;
        settings.grip = spec.tyreGrip;
        settings.rollInfluence = spec.rollInfluence;
        vehicle->AddWheel(settings);
        auto& visual = engine::GameObject::Create("Wheel" + std::to_string(i), &truck.transform());
        visual.transform().SetLocalPosition(w.position);
        wheelObjects_.emplace_back(visual);
    }
    return true;
}

engine::GameObject* VehicleController::wheelObject(int index) const {
    if (index < 0 || size_t(index) >= wheelObjects_.size()) return nullptr;
    return wheelObjects_[size_t(index)].get();
}

void VehicleController::StartEngine() { engineOn_ = true; }
void VehicleController::StopEngine() { engineOn_ = false; }

bool VehicleController::SetInput(const VehicleInput& input) {
    if (const char* field = input.NonFiniteField()) {
        engine::Debug::LogError("VehicleController of '" + gameObject().name + "': SetInput refused a non-finite " + field);
        return false;
    }
    pending_ = input.Clamped();
    return true;
}

void VehicleController::SoundHorn() { onHorn.Emit(); }

float VehicleController::speed() const { return vehicle_ ? vehicle_->forwardSpeed() : 0.0f; }

void VehicleController::FixedUpdate() {
    if (!vehicle_ || !body_) return;
    VehicleInput in = controls ? controls->Read() : pending_;
    if (in.horn && !hornDown_) SoundHorn();
    hornDown_ = in.horn;
    input_ = in;
    apply(in);
}

void VehicleController::apply(const VehicleInput& in) {
    engine::RaycastVehicle& vehicle = *vehicle_;
    const float v = speed();
    const float dt = engine::Time::fixedDeltaTime;
    const float top = spec_.topSpeed();

    // Steering: less lock at speed, turned at the steering speed.
    const float speedShare = std::clamp(std::fabs(v) / top, 0.0f, 1.0f);
    const float lock = spec_.steerAngle * (1.0f + (spec_.highSpeedSteer - 1.0f) * speedShare);
    steering_ = moveTowards(steering_, in.steer * lock, spec_.steerSpeed * dt);

    // Drive: +1 forward, -1 backward, as a share of the tractive force.
    float drive = 0;
    float brake = 0;  // share of the brake force
    if (engineOn_) {
        if (in.brake > 0 && v > kReverseBelow) {
            brake = in.brake;
        } else if (in.brake > 0) {
            const float reverse = spec_.reverseSpeed();
            drive = -in.brake * std::clamp((reverse + v) / kTopSpeedFade, 0.0f, 1.0f);
            // Rolling back faster than it reverses (down a hill): the brake holds it to that speed.
            if (v < -reverse) brake = in.brake;
        } else if (in.throttle > 0) {
            drive = in.throttle * std::clamp((top - v) / kTopSpeedFade, 0.0f, 1.0f);
        }
    }
    const bool handbrake = in.handbrake || !engineOn_;

    int driven = 0, free = 0;
    for (const TruckWheelSpec& w : spec_.wheels) {
        driven += w.drive;
        free += !w.steer;
    }
    const int count = int(spec_.wheels.size());
    // The engine's force at the road: its torque through the wheel, capped by its power at speed.
    const float powerForce = spec_.enginePowerKw * 1000.0f / std::max(std::fabs(v), 1.0f);
    const float rolling = drive == 0 ? kRollingResistance * spec_.mass * kGravity : 0.0f;
    for (int i = 0; i < count && i < vehicle.wheelCount(); ++i) {
        const TruckWheelSpec& w = spec_.wheels[size_t(i)];
        float force = 0;
        if (w.drive && drive != 0) {
            const float torqueForce = spec_.engineTorque / float(driven) / w.radius;
            force = drive * std::min(torqueForce, powerForce / float(driven));
        }
        float brakeNewtons = (brake * spec_.brakeForce + rolling) / float(count);
        if (handbrake && !w.steer && free > 0) brakeNewtons += spec_.handbrakeForce / float(free);
        vehicle.SetEngineForce(i, force);
        vehicle.SetBrake(i, brakeNewtons);
        vehicle.SetSteering(i, w.steer ? steering_ : 0.0f);
    }
}

void VehicleController::LateUpdate() {
    if (!vehicle_) return;
    const int n = std::min(vehicle_->wheelCount(), int(wheelObjects_.size()));
    for (int i = 0; i < n; ++i) {
        engine::GameObject* visual = wheelObjects_[size_t(i)].get();
        if (!visual) continue;
        engine::RaycastVehicle::WheelState s = vehicle_->wheel(i);
        visual->transform().SetLocalPositionAndRotation(s.localPosition, s.localRotation);
    }
}

}  // namespace packages
