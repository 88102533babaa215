// Play-script commands for driving: press and release the on-screen driving buttons, turn the
// steering wheel, tilt the device, and where / expect-near to check where things went.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"

namespace {

// Shared by `steer` and `tilt`: turn() gives it to ReadNumber before it touches the controls, so a
// rejected value changes nothing.
constexpr NumberRange kTurnRange{-1.0, 1.0};
// Metres: far beyond any level, and finite.
constexpr NumberRange kMetresRange{0.0, 100000.0};

// Millimetres are plenty in a reply.
double rounded(float v) { return std::round(double(v) * 1000.0) / 1000.0; }
// Each component is rounded on its own: (1.23456, 0, -2.0004) is replied as [1.235, 0.0, -2.0].
nlohmann::json triple(const engine::Vector3& v) { return nlohmann::json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }

// The ordinary lookup goes first, so an object that Find returns wins over a namesake that only
// FindIncludingInactive would give. The result is null when neither has one, and callers must
// check for that.
engine::GameObject* findObject(const std::string& name) {
    if (engine::GameObject* shown = engine::GameObject::Find(name)) return shown;
    return engine::GameObject::FindIncludingInactive(name);
}

// The driving controls the player sees (the first shown ones in scene order).
packages::DrivingControls* shownControls() { return engine::FindObjectOfType<packages::DrivingControls>(); }

// Turns the steering wheel or the tilt; fails when there are no controls, and when the steering
// mode is another one (the value is kept, but it steers nothing until that mode is chosen).
std::string turn(const CommandWords& args, CommandResult& r, const char* command, packages::SteeringMode wanted) {
    // There are two ways to fail: a badly written line returns its error text, while a well-formed
    // one that cannot be carried out calls r.Fail and returns an empty string.
    if (args.size() != 1) return std::string("usage: ") + command + " VALUE";
    double value = 0;
    if (auto e = ReadNumber(args[0], kTurnRange, value); !e.empty()) return std::string(command) + ": " + e;
    // Both fields are filled in before the controls are looked up, so a failed command still
    // reports the value and the current mode.
    r.fields["value"] = value;
    r.fields["mode"] = packages::SteeringModeName(packages::DrivingControls::mode());
    packages::DrivingControls* controls = shownControls();
    if (!controls) {
        r.Fail("no driving controls are shown");
        return "";
    }
    // The setter runs before the modes are compared: `tilt 0.5` in another mode still calls
    // SetTilt(0.5f), then fails with a message that names both modes.
    if (wanted == packages::SteeringMode::SteeringWheel)
        controls->SetSteeringWheel(float(value));
    else
        controls->SetTilt(float(value));
    if (packages::DrivingControls::mode() != wanted)
        r.Fail(std::string("the steering mode is \"") + packages::SteeringModeName(packages::DrivingControls::mode()) + "\", not \"" +
               packages::SteeringModeName(wanted) + "\"");
    return "";
}

}  // namespace

void RegisterDrivingScriptCommands(CommandTable& table) {
    // One body serves both commands. The lambda copies `down` and `name` because they are gone
    // after each pass; the copied pointer stays valid since it points to a string literal.
    for (bool down : {true, false}) {
        const char* name = down ? "press" : "release";
        table.Add(name, std::string(name) + " BUTTON", [down, name](const CommandWords& args, CommandResult& r) -> std::string {
            if (args.empty()) return std::string("usage: ") + name + " BUTTON";
            // All the words form one name, so `press Left Arrow` looks for a single object called
            // `Left Arrow`.
            const std::string object = JoinWords(args, 0);
            r.fields["button"] = object;
            engine::GameObject* found = findObject(object);
            // `found` is kept apart from `button` so that the failure text can tell a missing
            // object from one without a DrivingButton.
            auto* button = found ? found->GetComponent<packages::DrivingButton>() : nullptr;
            if (!button) {
                r.Fail(found ? "the object is not a driving button" : "no object of that name");
                return "";
            }
            if (down) {
                button->Press();
                // Whether the press took effect is read back from `pressed`. A hidden button can
                // get this far because findObject also returns inactive objects.
                if (!button->pressed) r.Fail("the button is hidden");
            } else {
                button->Release();
            }
            return "";
        });
    }
    table.Add("steer", "steer VALUE", [](const CommandWords& args, CommandResult& r) {
        return turn(args, r, "steer", packages::SteeringMode::SteeringWheel);
    });
    table.Add("tilt", "tilt VALUE", [](const CommandWords& args, CommandResult& r) {
        return turn(args, r, "tilt", packages::SteeringMode::Tilt);
    });
    table.Add("where", "where OBJECT", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.empty()) return "usage: where OBJECT";
        const std::string object = JoinWords(args, 0);
        r.fields["name"] = object;
        engine::GameObject* found = findObject(object);
        if (!found) {
            r.Fail("no object of that name");
            return "";
        }
        const engine::Transform& t = found->transform();
        r.fields["position"] = triple(t.position());
        r.fields["rotation"] = triple(t.eulerAngles());
        // A truck's speed is its forward speed (negative backwards); any other body's is its pace.
        float speed = 0;
        // The controller is tried before the body, so an object that has both reports the signed
        // speed. With neither, the speed stays 0.
        if (auto* truck = found->GetComponent<packages::VehicleController>())
            speed = truck->speed();
        else if (auto* body = found->GetComponent<engine::Rigidbody>())
            speed = body->velocity().magnitude();
        r.fields["speed"] = rounded(speed);
        // Converted from the unrounded speed: 12.3456 m/s gives a `speed` of 12.346 and a
        // `speedKmh` of 44.444, where the rounded speed would have given 44.446.
        r.fields["speedKmh"] = rounded(speed * 3.6f);
        // Tells the reader whether the object was found active or only through the fallback to
        // inactive ones.
        r.fields["active"] = found->activeInHierarchy();
        return "";
    });
    table.Add("expect-near", "expect-near OBJECT OBJECT METERS", [](const CommandWords& args, CommandResult& r) -> std::string {
        // Names are not joined here as they are in `where`: with two of them in a line, each has
        // to arrive as one word.
        if (args.size() != 3) return "usage: expect-near OBJECT OBJECT METERS";
        double metres = 0;
        if (auto e = ReadNumber(args[2], kMetresRange, metres); !e.empty()) return "expect-near: METERS " + e;
        // Set only after the line has parsed, so a malformed line is never marked as an
        // expectation.
        r.expectation = true;
        r.fields["a"] = args[0];
        r.fields["b"] = args[1];
        r.fields["meters"] = metres;
        engine::GameObject* a = findObject(args[0]);
        engine::GameObject* b = findObject(args[1]);
        // When both objects are missing, the message names the first one only.
        if (!a || !b) {
            r.ok = false;
            r.message = std::string("no object named \"") + (a ? args[1] : args[0]) + "\"";
            return "";
        }
        const float distance = engine::Vector3::Distance(a->transform().position(), b->transform().position());
        r.fields["distance"] = rounded(distance);
        // The limit is inclusive and is compared with the unrounded distance: 5.0004 against 5
        // fails, although the reply shows 5.0.
        r.ok = distance <= metres;
        return "";
    });
}
