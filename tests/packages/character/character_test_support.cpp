// Small walking scenes for the character tests.
#include "character_test_support.h"

#include <cmath>

#include "engine/physics/collider.h"

namespace character_test {

// Each scene helper creates one game object, places it so that the requested face, edge or centre
// lands on the given coordinates, adds a collider and returns the object. Walker() instead creates
// a character and a separate joystick object, links them, and keeps the pointers that the
// fixture's accessors use.
int ZoneLog::count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
}

CharacterTest::CharacterTest() { Debug::SetEchoToStderr(false); }

GameObject& CharacterTest::Ground() {
    auto& g = GameObject::Create("Ground");
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({200, 1, 200});
    return g;
}

GameObject& CharacterTest::Ramp(float startX, float degrees, float length) {
    auto& g = GameObject::Create("Ramp");
    // The length is measured along the ground, so 30 m at 45 degrees rises 30 m.
    float rise = length * std::tan(degrees * Mathf::Deg2Rad);
    std::vector<Vector3> vertices{{startX, 0, -10}, {startX, 0, 10}, {startX + length, rise, -10}, {startX + length, rise, 10}};
    // Both triangles share the edge 1-2 and are wound alike, with right-handed normals pointing
    // up; reversing one would flip its normal.
    g.AddComponent<TriangleMeshCollider>().SetMesh(vertices, {0, 1, 2, 2, 1, 3});
    return g;
}

GameObject& CharacterTest::Step(float faceX, float height) {
    auto& g = GameObject::Create("Step");
    // Half the depth and half the height put the face at faceX and the bottom at y = 0.
    g.transform().SetPosition({faceX + 5, height * 0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({10, height, 20});
    return g;
}

GameObject& CharacterTest::Wall(float faceX) {
    auto& g = GameObject::Create("Wall");
    g.transform().SetPosition({faceX + 0.5f, 1.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({1, 3, 20});
    return g;
}

GameObject& CharacterTest::Zone(const Vector3& centre, const Vector3& size) {
    auto& g = GameObject::Create("Zone");
    g.tag = "Zone";
    g.transform().SetPosition(centre);
    auto& box = g.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return g;
}

GameObject& CharacterTest::Walker(const Vector3& at, const CharacterDef& def) {
    CharacterDef placed = def;
    // The at argument overrides any position in def.
    placed.position = at;
    walker_ = &CreateCharacter(placed);
    auto& controls = GameObject::Create("WalkControls");
    joystick_ = &controls.AddComponent<VirtualJoystick>();
    // This goes through walker_, so it must follow CreateCharacter.
    character().joystick = joystick_;
    return *walker_;
}

}  // namespace character_test
