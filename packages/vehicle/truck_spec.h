// TruckSpec: a truck's physical description (body, engine, brakes, steering, wheels), read from content.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace packages {

struct TruckWheelSpec {
    engine::Vector3 position;  // the unloaded wheel's centre in the truck's space, metres
    float radius = 0.5f;       // metres
    bool steer = false;        // turned by the steering
    bool drive = false;        // driven by the engine
};

struct TruckSuspensionSpec {
    float restLength = 0.45f;           // metres of spring above the unloaded wheel's centre
    float travel = 0.3f;                // metres up or down from rest
    float stiffness = 60000.0f;         // newtons per metre, each wheel
    float dampingCompression = 6000.0f; // newton-seconds per metre, each wheel
    float dampingRelaxation = 9000.0f;
};

// The truck's origin is its centre of mass; the body box sits around `bodyCenter`.
struct TruckSpec {
    std::string name;
    float mass = 3000.0f;            // kilograms
    float topSpeedKmh = 80.0f;       // forward, km/h
    float reverseSpeedKmh = 20.0f;   // backwards, km/h
    float enginePowerKw = 150.0f;    // caps the drive force at speed: force = power / speed
    float engineTorque = 9000.0f;    // newton-metres at the driven wheels together, at low speed
    float brakeForce = 30000.0f;     // newtons, all wheels together at full brake
    float handbrakeForce = 30000.0f; // newtons, the wheels that are not steered together
    float steerAngle = 35.0f;        // degrees at full lock
    float steerSpeed = 120.0f;       // degrees per second the wheels turn towards the asked angle
    float highSpeedSteer = 0.4f;     // share of the lock left at top speed (0..1)
    float tyreGrip = 1.5f;           // the most tyre force per newton of wheel load
    float rollInfluence = 0.1f;      // 0..1: how much sideways tyre force rolls the body
    float drag = 0.0f;               // per second, the body's linear drag
    float angularDrag = 0.5f;        // per second
    engine::Vector3 bodySize{2.4f, 1.2f, 6.0f};   // metres, the body's collision box
    engine::Vector3 bodyCenter{0, 0.7f, 0};       // metres, where that box's centre sits
    TruckSuspensionSpec suspension;
    std::vector<TruckWheelSpec> wheels;  // four or more; at least one steered and one driven

    float topSpeed() const { return topSpeedKmh / 3.6f; }          // metres per second
    float reverseSpeed() const { return reverseSpeedKmh / 3.6f; }  // metres per second
};

// Reads a truck file through the content reader. A missing or wrong field gives nothing and sets
// `error` to one line naming the file and the field ("content/trucks/x.json: wheels[2].radius: ...").
std::optional<TruckSpec> LoadTruckSpec(const std::filesystem::path& file, std::string& error);
// The same for text already in memory, named `label` in the error.
std::optional<TruckSpec> ReadTruckSpec(std::string_view text, const std::string& label, std::string& error);

}  // namespace packages
