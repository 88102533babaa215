// Small physics scenes for the tests: an engine on the virtual clock, object makers, a contact log.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/engine_fixture.h"

namespace physics_test {

using namespace engine;

// Records every contact call as "<event> <other's tag>", e.g. "trigger enter Player", and lets a
// test react inside the call.
struct ContactLog : Component {
    std::vector<std::string> calls;
    // Also written here when set: a list that outlives the component.
    std::vector<std::string>* mirror = nullptr;
    std::function<void(const std::string& event, GameObject& other)> react;

    void OnTriggerEnter(GameObject& other) override { note("trigger enter", other); }
    void OnTriggerStay(GameObject& other) override { note("trigger stay", other); }
    void OnTriggerExit(GameObject& other) override { note("trigger exit", other); }
    void OnCollisionEnter(GameObject& other) override { note("collision enter", other); }
    void OnCollisionStay(GameObject& other) override { note("collision stay", other); }
    void OnCollisionExit(GameObject& other) override { note("collision exit", other); }

    int count(const std::string& call) const;
    // The calls with each run of identical calls shown once, e.g. {enter, stay, exit}.
    std::vector<std::string> collapsed() const;

private:
    void note(const char* event, GameObject& other) {
        calls.push_back(std::string(event) + " " + other.tag);
        if (mirror) mirror->push_back(calls.back());
        if (react) react(event, other);
    }
};

// A fresh engine on the virtual clock (one frame per `frameSeconds`), with makers for the usual bodies.
class PhysicsTest : public testsupport::EngineTest {
protected:
    explicit PhysicsTest(double frameSeconds = 1.0 / 60.0);

    // A static box 100 m square and 1 m thick whose top face is at height `top`.
    GameObject& Ground(float top = 0, const std::string& tag = "Ground");
    // A dynamic sphere body.
    GameObject& Ball(const Vector3& at, float radius = 0.5f, const std::string& tag = "Player", bool gravity = true);
    // A dynamic or kinematic box body of `size`.
    GameObject& Crate(const Vector3& at, const Vector3& size, float mass = 1, bool kinematic = false);
    // A static trigger box.
    GameObject& Zone(const Vector3& at, const Vector3& size, const std::string& tag = "Zone");

    void Frames(int n) { eng.RunFrames(n); }
};

}  // namespace physics_test
