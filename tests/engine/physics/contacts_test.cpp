// Contacts: trigger and collision enter/stay/exit, safe ends inside callbacks, filtering by kind and layer.
#include "physics_test_support.h"

namespace physics_test {
namespace {

using ContactsTest = PhysicsTest;

// --- Trigger pairs of every kind fire enter, stay and exit once each per overlap

struct TriggerPairCase {
    // Appears in failure messages only; the test names are made from the case index.
    const char* name;
    // Makes the mover (tagged "Player", starting at x = -6 and sent along +x at 6 m/s) and the
    // zone it passes (tagged "Zone", at the origin).
    std::function<GameObject&(PhysicsTest&)> mover;
    // A builder and not a ready object, because the objects must be made inside the running test,
    // through its fixture.
    std::function<GameObject&(PhysicsTest&)> zone;
};

// The using-declarations make the fixture's builders public here, so the lambdas in the case table
// can call them from outside the class after casting the fixture down.
class TriggerPairTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerPairCase> {
public:
    using PhysicsTest::Ball;
    using PhysicsTest::Crate;
    using PhysicsTest::Zone;
};

// Moves a kinematic body along +x at 6 m/s.
struct Slider : Component {
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        Vector3 p = body->position();
        // The distance is scaled by the step length, so the speed stays 6 m/s whatever the step
        // rate is.
        body->MovePosition({p.x + 6 * Time::fixedDeltaTime, p.y, p.z});
    }
};

TEST_P(TriggerPairTest, EachSideSeesOneEnterStaysAndOneExitNamingTheOthersTag) {
    const TriggerPairCase& c = GetParam();
    GameObject& zone = c.zone(*this);
    GameObject& mover = c.mover(*this);
    // A velocity is for dynamic bodies only; the kinematic mover travels by its own Slider.
    if (auto* body = mover.GetComponent<Rigidbody>(); body && !body->isKinematic()) body->SetVelocity({6, 0, 0});
    auto& zoneLog = zone.AddComponent<ContactLog>();
    auto& moverLog = mover.AddComponent<ContactLog>();
    Frames(150);  // 15 m of travel: in, through and out

    // collapsed() folds a run of equal entries into one, so the many stays count once while a
    // second enter or an early exit would still show.
    EXPECT_EQ(zoneLog.collapsed(), (std::vector<std::string>{"trigger enter Player", "trigger stay Player", "trigger exit Player"}))
        << c.name;
    EXPECT_EQ(moverLog.collapsed(), (std::vector<std::string>{"trigger enter Zone", "trigger stay Zone", "trigger exit Zone"}))
        << c.name;
    // About a second inside (a 4 m zone plus the mover's width at 6 m/s), one stay per step.
    EXPECT_GT(zoneLog.count("trigger stay Player"), 30) << c.name;
    // The path inside is 4 m plus 1 m of mover, and 5 m at 6 m/s takes about 0.83 s. The bounds
    // are loose enough for the step at either end, but rule out two stays per step.
    EXPECT_LT(zoneLog.count("trigger stay Player"), 60) << c.name;
}

// The case names hold spaces, which GoogleTest does not accept in a test name, so the suffix is
// built from the index.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPairTest,
    ::testing::Values(
        TriggerPairCase{"a dynamic ball through a static zone",
                        [](PhysicsTest& test) -> GameObject& { return static_cast<TriggerPairTest&>(test).Ball({-6, 0, 0}, 0.5f, "Player", false); },
                        [](PhysicsTest& test) -> GameObject& { return static_cast<TriggerPairTest&>(test).Zone({0, 0, 0}, {4, 4, 4}); }},
        TriggerPairCase{"a kinematic trigger through a static zone",
                        [](PhysicsTest& test) -> GameObject& {
                            auto& g = static_cast<TriggerPairTest&>(test).Crate({-6, 0, 0}, {1, 1, 1}, 1, true);
                            // The logs name the other side by its tag, so the crate's own tag has
                            // to be replaced for the shared expectation to hold.
                            g.tag = "Player";
                            // Now both sides are triggers and neither is dynamic; the pair must
                            // still report.
                            g.GetComponent<BoxCollider>()->SetTrigger(true);
                            g.AddComponent<Slider>();
                            return g;
                        },
                        [](PhysicsTest& test) -> GameObject& { return static_cast<TriggerPairTest&>(test).Zone({0, 0, 0}, {4, 4, 4}); }},
        TriggerPairCase{"a dynamic ball through a trigger sphere on a kinematic body",
                        [](PhysicsTest& test) -> GameObject& { return static_cast<TriggerPairTest&>(test).Ball({-6, 0, 0}, 0.5f, "Player", false); },
                        [](PhysicsTest&) -> GameObject& {
                            auto& g = GameObject::Create("Zone");
                            g.tag = "Zone";
                            auto& sphere = g.AddComponent<SphereCollider>();
                            // A radius of 2 is 4 m across, like the box zones, so the same stay
                            // bounds apply.
                            sphere.SetRadius(2);
                            sphere.SetTrigger(true);
                            // Kinematic, so the zone stays at the origin instead of falling.
                            g.AddComponent<Rigidbody>().SetKinematic(true);
                            return g;
                        }}),
    [](const ::testing::TestParamInfo<TriggerPairCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(ContactsTest, ABallLandingOnTheGroundCollidesUntilItIsLiftedAway) {
    auto& ground = Ground();
    auto& ball = Ball({0, 2, 0});
    auto& groundLog = ground.AddComponent<ContactLog>();
    auto& ballLog = ball.AddComponent<ContactLog>();
    Frames(120);
    // Lifts the ball out of contact in one jump. The five frames after it are far too few to fall
    // 10 m, so no second enter can follow the exit.
    ball.transform().SetPosition({0, 10, 0});
    Frames(5);

    EXPECT_EQ(ballLog.collapsed(), (std::vector<std::string>{"collision enter Ground", "collision stay Ground", "collision exit Ground"}));
    EXPECT_EQ(groundLog.collapsed(), (std::vector<std::string>{"collision enter Player", "collision stay Player", "collision exit Player"}));
}

TEST_F(ContactsTest, StaticCollidersAndTriggersNeverTouchEachOtherOrTheTerrain) {
    auto& terrain = GameObject::Create("Terrain");
    terrain.tag = "Terrain";
    // Puts the origin, where the zone and the wall stand, inside the terrain and not at its
    // corner.
    terrain.transform().SetPosition({-10, 0, -10});
    terrain.AddComponent<HeightfieldTerrain>().SetHeights(21, 21, 1, std::vector<float>(21 * 21, 0.0f));
    auto& zone = Zone({0, 0, 0}, {6, 6, 6});           // static, half in the ground
    auto& wall = GameObject::Create("Wall");             // static, in the zone
    wall.AddComponent<BoxCollider>();
    // It spans 2 to 4 on x and z and the zone ends at 3, so these two do overlap.
    auto& carried = Crate({3, 0, 3}, {2, 2, 2}, 1, true);  // a kinematic trigger in the ground too
    carried.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& terrainLog = terrain.AddComponent<ContactLog>();
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Frames(10);

    EXPECT_TRUE(terrainLog.calls.empty());
    // The only pair is the two triggers; neither is ever tested against the terrain or the wall.
    EXPECT_EQ(zoneLog.collapsed(), (std::vector<std::string>{"trigger enter Crate", "trigger stay Crate"}));
    // Counts candidate pairs as well as callbacks: a pair that was tested and then rejected would
    // stay silent in the logs but show here.
    EXPECT_EQ(PhysicsWorld::Current().stats().broadphasePairs, 1);
}

TEST_F(ContactsTest, IgnoredLayersNeitherCollideNorTrigger) {
    Ground();
    auto& ghost = Ball({0, 1, 0});
    ghost.layer = 9;
    auto& zone = Zone({0, -2, 0}, {4, 2, 4});
    zone.layer = 9;  // same layer: still meets the ghost
    // Covers just the pair of layers 0 and 9. Objects that are both on layer 9 still meet, as the
    // zone shows.
    Physics::IgnoreLayerCollision(0, 9);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Frames(60);
    // One second of free fall is about 4.9 m, which takes the ball from 1 to about -3.9, through
    // the ground and into the zone.
    EXPECT_LT(ghost.transform().position().y, -3);  // fell through the ground on layer 0
    EXPECT_EQ(zoneLog.count("trigger enter Player"), 1);
    // Asked with the layers swapped: the setting holds for both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 0));
}

// --- Ending a contact inside a callback

enum class Target { Self, Other };
// Three ways to end a contact: the object goes for good, it is switched off, or only its collider
// is.
enum class Action { Destroy, Hide, DisableCollider };

// One row says who acts, on which event, on which side and how. With zoneActs true and
// Target::Other, the zone's callback ends the ball and the zone is the survivor.
struct EndCase {
    const char* name;
    bool zoneActs;     // the zone's callback acts; else the ball's
    const char* when;  // "trigger enter" or "trigger stay"
    Target target;
    Action action;
};

class EndInsideCallbackTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndInsideCallbackTest, NothingReachesTheEndedSideAndTheSurvivorGetsNoExit) {
    const EndCase& c = GetParam();
    auto& zone = Zone({0, 0, 0}, {4, 4, 4});
    // It reaches the zone's edge at x = -2 after 1.5 m, a quarter of a second in, so both logs are
    // attached well before the first contact.
    auto& ball = Ball({-4, 0, 0}, 0.5f, "Player", false);
    ball.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
    auto& zoneLog = zone.AddComponent<ContactLog>();
    auto& ballLog = ball.AddComponent<ContactLog>();
    std::vector<std::string> zoneCalls, ballCalls;  // outlive the logs
    // A destroyed log can't be read afterwards, so its calls are copied to vectors that the test
    // owns.
    zoneLog.mirror = &zoneCalls;
    ballLog.mirror = &ballCalls;
    // A second listener on each side, after the one that acts: it must not hear the call in which
    // its object's contact ended.
    auto& zoneSecond = zone.AddComponent<ContactLog>();
    auto& ballSecond = ball.AddComponent<ContactLog>();
    std::vector<std::string> zoneSecondCalls, ballSecondCalls;
    zoneSecond.mirror = &zoneSecondCalls;
    ballSecond.mirror = &ballSecondCalls;
    // These names turn the row into roles. For "ball destroys the zone on stay" the actor is
    // ballLog, the target is the zone, and the survivor's calls are those of the ball.
    ContactLog& actor = c.zoneActs ? zoneLog : ballLog;
    GameObject& self = c.zoneActs ? zone : ball;
    GameObject& other = c.zoneActs ? ball : zone;
    GameObject& target = c.target == Target::Self ? self : other;
    Ref<GameObject> targetRef(target);
    std::vector<std::string>& targetCalls = &target == &zone ? zoneCalls : ballCalls;
    std::vector<std::string>& targetSecondCalls = &target == &zone ? zoneSecondCalls : ballSecondCalls;
    std::vector<std::string>& survivorCalls = &target == &zone ? ballCalls : zoneCalls;
    size_t targetCallsAtAction = 0, targetSecondCallsAtAction = 0;
    bool acted = false;
    actor.react = [&](const std::string& event, GameObject&) {
        // Acts once. A stay repeats on every step, and without the flag the action would run again
        // and move the counts taken below.
        if (acted || event != c.when) return;
        acted = true;
        // Counted right before the action, so any entry the target's side gains later makes the
        // comparison at the end fail.
        targetCallsAtAction = targetCalls.size();
        targetSecondCallsAtAction = targetSecondCalls.size();
        switch (c.action) {
            case Action::Destroy: Destroy(target); break;
            case Action::Hide: target.SetActive(false); break;
            // Fetched as the base Collider, so the same line works for the box zone and the ball.
            case Action::DisableCollider: target.GetComponent<Collider>()->SetEnabled(false); break;
        }
    };
    // Grows when the survivor's second listener is called about a target whose handle already
    // tests absent. That can happen only after Destroy, since hiding or disabling leaves the
    // handle valid.
    int callsAboutAnAbsentTarget = 0;
    (&target == &zone ? ballSecond : zoneSecond).react = [&](const std::string&, GameObject&) { callsAboutAnAbsentTarget += !targetRef; };
    // The ball covers about 12 m if nothing stops it, from -4 to 8, so it would have left the zone
    // and an exit would have had time to arrive.
    Frames(120);

    // If the action never ran, the counts below would say nothing, so the test stops here.
    ASSERT_TRUE(acted) << c.name;
    EXPECT_EQ(callsAboutAnAbsentTarget, 0) << c.name;
    EXPECT_EQ(targetCalls.size(), targetCallsAtAction) << c.name;
    EXPECT_EQ(targetSecondCalls.size(), targetSecondCallsAtAction) << c.name;
    int enters = 0;
    for (const auto& call : survivorCalls) {
        EXPECT_EQ(call.find("exit"), std::string::npos) << c.name << ": " << call;
        enters += call.find("enter") != std::string::npos;
    }
    // The survivor heard the enter unless the ended side went first and ended it there.
    EXPECT_LE(enters, 1) << c.name;
    // The handle must be absent after Destroy and must still be valid after the two milder
    // actions.
    EXPECT_EQ(c.action == Action::Destroy, !targetRef) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndInsideCallbackTest,
    ::testing::Values(EndCase{"zone destroys itself on enter", true, "trigger enter", Target::Self, Action::Destroy},
                      EndCase{"zone destroys the ball on enter", true, "trigger enter", Target::Other, Action::Destroy},
                      EndCase{"ball destroys itself on enter", false, "trigger enter", Target::Self, Action::Destroy},
                      EndCase{"ball destroys the zone on stay", false, "trigger stay", Target::Other, Action::Destroy},
                      EndCase{"zone hides itself on enter", true, "trigger enter", Target::Self, Action::Hide},
                      EndCase{"zone hides the ball on stay", true, "trigger stay", Target::Other, Action::Hide},
                      EndCase{"zone disables its collider on enter", true, "trigger enter", Target::Self, Action::DisableCollider},
                      EndCase{"ball disables the zone's collider on stay", false, "trigger stay", Target::Other, Action::DisableCollider}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(ContactsTest, AnObjectDestroyedInsideItsOwnEnterGetsNoStayOrExit) {
    auto& zone = Zone({0, 0, 0}, {4, 4, 4});
    auto& ball = Ball({-3, 0, 0}, 0.5f, "Player", false);
    ball.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
    auto& ballLog = ball.AddComponent<ContactLog>();
    std::vector<std::string> seen;  // outlives the ball's log
    ballLog.react = [&](const std::string& event, GameObject&) {
        // Noted before the Destroy below, in a vector outside the component, so the record
        // survives the log.
        seen.push_back(event);
        if (event == "trigger enter") Destroy(ballLog.gameObject());
    };
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Frames(60);
    EXPECT_EQ(seen, (std::vector<std::string>{"trigger enter"}));
    // Accepts an empty list too: whether the zone hears its enter depends on which side is called
    // first. A stay or an exit is wrong in either case.
    for (const auto& call : zoneLog.calls) EXPECT_EQ(call, "trigger enter Player");
}

TEST_F(ContactsTest, AColliderEnabledAgainWhileOverlappingEntersAgain) {
    auto& zone = Zone({0, 0, 0}, {4, 4, 4});
    auto& ball = Ball({0, 0, 0}, 0.5f, "Player", false);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Frames(5);
    // The zone ends its own contact here and hears no exit for it, which is why the expected list
    // goes straight from stay to the second enter.
    zone.SetActive(false);
    Frames(5);
    zone.SetActive(true);
    Frames(5);
    EXPECT_EQ(zoneLog.collapsed(), (std::vector<std::string>{"trigger enter Player", "trigger stay Player", "trigger enter Player",
                                                             "trigger stay Player"}));
    (void)ball;
}

TEST_F(ContactsTest, ABodyMadeKinematicAndBackInsideAZoneStaysInIt) {
    auto& zone = Zone({0, 0, 0}, {6, 6, 6});
    auto& truck = Crate({0, 0, 0}, {2, 1, 4}, 3000);
    truck.tag = "Player";
    // With gravity on, the truck would start to fall through the zone, and the test is to see
    // nothing but the kinematic switches.
    truck.GetComponent<Rigidbody>()->SetUseGravity(false);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Frames(5);
    // The switch happens while the two overlap. If it dropped and rebuilt the contact, an exit or
    // a second enter would appear in the collapsed list.
    truck.GetComponent<Rigidbody>()->SetKinematic(true);
    Frames(5);
    truck.GetComponent<Rigidbody>()->SetKinematic(false);
    Frames(5);
    EXPECT_EQ(zoneLog.collapsed(), (std::vector<std::string>{"trigger enter Player", "trigger stay Player"}));
}

// Throws from the contact hook itself, which runs inside the physics step.
struct Thrower : Component {
    void OnTriggerEnter(GameObject&) override { throw std::runtime_error("zone broke"); }
};

TEST_F(ContactsTest, ACallbackThatThrowsIsLoggedAndTheOtherComponentsStillHearTheContact) {
    auto& zone = Zone({0, 0, 0}, {4, 4, 4});
    Ball({0, 0, 0}, 0.5f, "Player", false);
    // Added before the log, so that the throw comes from an earlier component and the log shows
    // whether the ones after it are still called.
    zone.AddComponent<Thrower>();
    auto& log = zone.AddComponent<ContactLog>();
    LogCapture capture;
    Frames(2);
    // The message names the hook, the object and the exception's text, and it comes once although
    // two frames run, because enter fires once per overlap.
    EXPECT_EQ(capture.count("OnTriggerEnter of 'Zone' failed: zone broke"), 1);
    EXPECT_EQ(log.count("trigger enter Player"), 1);
}

TEST_F(ContactsTest, ADisabledComponentStillHearsContactsSoItCanEnableItself) {
    auto& zone = Zone({0, 0, 0}, {4, 4, 4});
    Ball({0, 0, 0}, 0.5f, "Player", false);
    auto& log = zone.AddComponent<ContactLog>();
    // Switches off the component, not the collider: the contact goes on and its hook is still
    // called. Disabling the collider would end the contact.
    log.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(log.count("trigger enter Player"), 1);
}

}  // namespace
}  // namespace physics_test
