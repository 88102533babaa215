// Small physics scenes for the tests.
#include "physics_test_support.h"

namespace physics_test {

// Compares the whole string, event and tag together; each match adds 1 because the comparison
// converts to 0 or 1.
int ContactLog::count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
}

// Compares only with the last entry kept, so a call that returns after another one is listed
// again: enter, stay, stay, exit, enter becomes enter, stay, exit, enter.
std::vector<std::string> ContactLog::collapsed() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (out.empty() || out.back() != c) out.push_back(c);
    return out;
}

namespace {
// The clock has to be in the options before the base class constructor gets them, so they are
// built in a function the initializer list can call.
EngineOptions clockOf(double frameSeconds) {
    EngineOptions options;
    options.clock = std::make_unique<VirtualClock>(frameSeconds);
    return options;
}
}  // namespace

PhysicsTest::PhysicsTest(double frameSeconds) : EngineTest(clockOf(frameSeconds)) { Debug::SetEchoToStderr(false); }

GameObject& PhysicsTest::Ground(float top, const std::string& tag) {
    auto& g = GameObject::Create("Ground");
    g.tag = tag;
    // The position is the box's centre, half its thickness below the top: top = 0 puts it at -0.5,
    // spanning -1 to 0.
    g.transform().SetPosition({0, top - 0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({100, 1, 100});
    return g;
}

GameObject& PhysicsTest::Ball(const Vector3& at, float radius, const std::string& tag, bool gravity) {
    auto& g = GameObject::Create("Ball");
    g.tag = tag;
    g.transform().SetPosition(at);
    g.AddComponent<SphereCollider>().SetRadius(radius);
    g.AddComponent<Rigidbody>().SetUseGravity(gravity);
    return g;
}

GameObject& PhysicsTest::Crate(const Vector3& at, const Vector3& size, float mass, bool kinematic) {
    auto& g = GameObject::Create("Crate");
    g.tag = "Crate";
    g.transform().SetPosition(at);
    g.AddComponent<BoxCollider>().SetSize(size);
    auto& body = g.AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetKinematic(kinematic);
    return g;
}

GameObject& PhysicsTest::Zone(const Vector3& at, const Vector3& size, const std::string& tag) {
    auto& g = GameObject::Create("Zone");
    g.tag = tag;
    g.transform().SetPosition(at);
    auto& box = g.AddComponent<BoxCollider>();
    box.SetSize(size);
    // With no Rigidbody added, the zone stays where it is put.
    box.SetTrigger(true);
    return g;
}

}  // namespace physics_test
