// Small walking scenes for the character tests: ground, ramps, steps, walls, zones and a stick-driven character.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/collider.h"
#include "packages/character/character_controller.h"
#include "packages/character/character_factory.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"
#include "tests/support/engine_fixture.h"

namespace character_test {

using namespace engine;
using namespace packages;

// Counts trigger calls by the other object's tag, e.g. "enter Player".
struct ZoneLog : Component {
    std::vector<std::string> calls;
    void OnTriggerEnter(GameObject& other) override { calls.push_back("enter " + other.tag); }
    void OnTriggerExit(GameObject& other) override { calls.push_back("exit " + other.tag); }
    int count(const std::string& call) const;
};

// A fresh engine on the virtual clock (1/60 s frames, one physics step each), flat ground at y = 0.
class CharacterTest : public testsupport::EngineTest {
protected:
    CharacterTest();

    // A static box 200 m square whose top face is at y = 0.
    GameObject& Ground();
    // A plane rising along +x from (startX, 0) at `degrees`, 20 m wide and `length` m long along the ground.
    GameObject& Ramp(float startX, float degrees, float length = 10);
    // A block `height` m high whose face towards -x stands at x = `faceX`.
    GameObject& Step(float faceX, float height);
    // A wall 3 m high, 20 m long along z, whose face towards -x stands at x = `faceX`.
    GameObject& Wall(float faceX);
    // A static trigger box.
    GameObject& Zone(const Vector3& centre, const Vector3& size);

    // The default character (CharacterDef) with its feet at `at`, a joystick on an object of its own.
    GameObject& Walker(const Vector3& at, const CharacterDef& def = {});
    GameObject& walker() { return *walker_; }
    CharacterController& controller() { return *walker_->GetComponent<CharacterController>(); }
    ThirdPersonCharacter& character() { return *walker_->GetComponent<ThirdPersonCharacter>(); }
    VirtualJoystick& stick() { return *joystick_; }
    Vector3 feet() { return walker_->transform().position(); }

    void Frames(int n) { eng.RunFrames(n); }
    void Seconds(double s) { eng.RunFrames(int(s * 60 + 0.5)); }

private:
    GameObject* walker_ = nullptr;
    VirtualJoystick* joystick_ = nullptr;
};

}  // namespace character_test
