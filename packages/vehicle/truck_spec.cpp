// TruckSpec: reading a truck file through the content reader, each field checked against its range.
#include "packages/vehicle/truck_spec.h"

#include "engine/content/content_reader.h"

namespace packages {

namespace {

using engine::ContentObject;
using engine::ContentValue;
using engine::NumberRange;

// Ranges wide enough for any road vehicle and narrow enough to refuse a unit mistake.
constexpr NumberRange kMass{50, 100000};              // kg
// The lower limit keeps topSpeed() above zero, as VehicleController divides the current speed by
// it.
constexpr NumberRange kSpeed{1, 400};                 // km/h
constexpr NumberRange kPower{1, 5000};                // kW
constexpr NumberRange kTorque{1, 1000000};            // N·m
constexpr NumberRange kForce{0, 10000000};            // N
constexpr NumberRange kAngle{0, 80};                  // degrees
constexpr NumberRange kShare{0, 1};
constexpr NumberRange kLength{0, 20};                 // metres
constexpr NumberRange kPosition{-50, 50};             // metres from the centre of mass
// Never zero, because the controller divides the engine torque by the radius to get the force at
// the road.
constexpr NumberRange kRadius{0.05, 5};               // metres
constexpr NumberRange kStiffness{1, 100000000};       // N/m
constexpr NumberRange kDamping{0, 100000000};         // N·s/m
constexpr NumberRange kDrag{0, 100};                  // per second

float number(const ContentObject& o, std::string_view key, NumberRange range) { return float(o.Number(key, range)); }

// The value already in `out` is the default: it stays untouched when OptionalNumber returns false,
// so callers must set it beforehand.
void optional(const ContentObject& o, std::string_view key, float& out, NumberRange range) {
    double v = out;
    if (o.OptionalNumber(key, v, range)) out = float(v);
}

// The length is checked before indexing, and the one range applies to x, y and z alike.
engine::Vector3 vector(const ContentValue& value, NumberRange range) {
    engine::ContentArray a = value.Array();
    if (a.size() != 3) a.Fail("expected three numbers [x, y, z]");
    return {float(a[0].Number(range)), float(a[1].Number(range)), float(a[2].Number(range))};
}

// Both loaders pass this function to the content reader, so files and in-memory text get the same
// checks. Optional fields that are left out keep the initial values from TruckSpec, apart from the
// handbrake force.
TruckSpec read(const ContentObject& root) {
    TruckSpec s;
    s.name = root.String("name", {.allowEmpty = false});
    s.mass = number(root, "mass", kMass);
    s.topSpeedKmh = number(root, "topSpeedKmh", kSpeed);
    optional(root, "reverseSpeedKmh", s.reverseSpeedKmh, kSpeed);
    s.enginePowerKw = number(root, "enginePowerKw", kPower);
    s.engineTorque = number(root, "engineTorque", kTorque);
    s.brakeForce = number(root, "brakeForce", kForce);
    // Must come after brakeForce is read and before the optional read. A file with a brakeForce of
    // 45000 and no handbrakeForce then gets 45000 for both, not the 30000 set in the struct.
    s.handbrakeForce = s.brakeForce;
    optional(root, "handbrakeForce", s.handbrakeForce, kForce);
    s.steerAngle = number(root, "steerAngle", kAngle);
    // At zero the controller's steering step would be zero and the wheels would never turn, hence
    // a minimum of 1 degree per second.
    optional(root, "steerSpeed", s.steerSpeed, {1, 10000});
    optional(root, "highSpeedSteer", s.highSpeedSteer, kShare);
    optional(root, "tyreGrip", s.tyreGrip, {0, 20});
    optional(root, "rollInfluence", s.rollInfluence, kShare);
    optional(root, "drag", s.drag, kDrag);
    optional(root, "angularDrag", s.angularDrag, kDrag);
    // Unlike positions, sizes must be positive, so each side is at least 0.1 m.
    s.bodySize = vector(root.Field("bodySize"), {0.1, 50});
    if (auto center = root.OptionalField("bodyCenter")) s.bodyCenter = vector(*center, kPosition);

    ContentObject suspension = root.Object("suspension");
    s.suspension.restLength = number(suspension, "restLength", kLength);
    s.suspension.travel = number(suspension, "travel", kLength);
    s.suspension.stiffness = number(suspension, "stiffness", kStiffness);
    s.suspension.dampingCompression = number(suspension, "dampingCompression", kDamping);
    s.suspension.dampingRelaxation = number(suspension, "dampingRelaxation", kDamping);

    engine::ContentArray wheels = root.Array("wheels");
    if (wheels.size() < 4 || wheels.size() > 16) wheels.Fail("expected 4 to 16 wheels");
    // These gather over the whole list, so one steered wheel and one driven wheel are enough, and
    // they may be the same wheel.
    bool steered = false, driven = false;
    for (const ContentValue& value : wheels) {
        ContentObject w = value.Object();
        TruckWheelSpec wheel;
        wheel.position = vector(w.Field("position"), kPosition);
        wheel.radius = number(w, "radius", kRadius);
        wheel.steer = w.Bool("steer");
        wheel.drive = w.Bool("drive");
        steered |= wheel.steer;
        driven |= wheel.drive;
        // File order is kept: VehicleController uses the index here for its physics wheel and for
        // the child object, so the third entry becomes "Wheel2".
        s.wheels.push_back(wheel);
    }
    // Tested after the loop because only the complete list can show that no wheel has the flag;
    // the error therefore concerns the array, not one entry.
    if (!steered) wheels.Fail("no wheel has \"steer\": true");
    if (!driven) wheels.Fail("no wheel has \"drive\": true");
    return s;
}

}  // namespace

std::optional<TruckSpec> LoadTruckSpec(const std::filesystem::path& file, std::string& error) {
    return engine::ReadContentFile<TruckSpec>(file, error, read);
}

// `label` takes the place of the file path in error messages.
std::optional<TruckSpec> ReadTruckSpec(std::string_view text, const std::string& label, std::string& error) {
    return engine::ReadContentText<TruckSpec>(text, label, error, read);
}

}  // namespace packages
