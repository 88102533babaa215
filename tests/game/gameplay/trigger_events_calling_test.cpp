// Trigger zones: the player check, the alignment onto pick-up and drop zones, the delayed actions
// and the relays of the life cycle and of real physics contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "game/gameplay/trigger_events_calling.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Checks which event lists a zone runs for a contact, how an aligning zone moves the player, and
// when the delayed actions fire. Zone() builds a wired zone whose lists write their names into the
// shared `calls`, and Walker() builds the object that touches it. Most tests call the contact
// methods directly, so no physics is involved, and then run the engine to let delays pass. The
// last test lets a moving body set off the contact instead. Because `calls` is shared by every
// zone in a test, it has to be cleared between zones.
class TriggerEventsCallingTest : public testsupport::EngineTest {
protected:
    // A zone at (10, 0, 20) turned 90 degrees, with a box collider, its flags set before it wakes,
    // and every list writing its name into `calls`.
    TriggerEventsCalling& Zone(bool checkForPlayer, bool align = false, bool pick = false, bool drop = false) {
        GameObject& object = GameObject::Create("PickZone");
        // Inactive until the flags and listeners are in place; a listener added after waking would
        // miss the awake and enable lists.
        object.SetActive(false);
        object.transform().SetPositionAndRotation({10, 0, 20}, Quaternion::Euler({0, 90, 0}));
        object.AddComponent<engine::BoxCollider>().SetTrigger(true);
        auto& zone = object.AddComponent<TriggerEventsCalling>();
        zone._checkForPlayer = checkForPlayer;
        zone._alignTransform = align;
        zone._pickGoods = pick;
        zone._dropGoods = drop;
        const std::pair<engine::UnityEvent*, const char*> lists[] = {
            {&zone._onAwake, "awake"}, {&zone._onEnable, "enable"}, {&zone._onEnableAfterDelay, "enable after delay"},
            {&zone._onStart, "start"}, {&zone._onTriggerEnter, "trigger enter"}, {&zone._onTriggerStay, "trigger stay"},
            {&zone._onTriggerExit, "trigger exit"}, {&zone._onCollisionEnter, "collision enter"},
            {&zone._onCollisionStay, "collision stay"}, {&zone._onCollisionExit, "collision exit"},
            {&zone._onDisable, "disable"}, {&zone._onDisableAfterDelay, "disable after delay"},
            {&zone._onDestroy, "destroy"}};
        // Each listener owns a copy of its name but reaches `calls` through the fixture, which
        // therefore has to outlive the zone's events.
        for (auto [list, name] : lists) list->AddListener([this, n = std::string(name)] { calls.push_back(n); });
        object.SetActive(true);
        // One frame lets the start list run. Clearing afterwards leaves the tests with only the
        // calls that their own contacts and delays cause.
        eng.Step();
        calls.clear();
        return zone;
    }

    GameObject& Walker(const std::string& tag) {
        GameObject& walker = GameObject::Create(tag == "Player" ? "Farmer" : "Goat");
        walker.tag = tag;
        // He stands 1 off the zone's centre in x, 2 off in z and 3 above it, so a snap shows in x
        // and z while a kept height still reads 3.
        walker.transform().SetPosition({11, 3, 18});
        return walker;
    }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(TriggerEventsCallingTest, TheLifeCycleRunsItsListsInOrder) {
    GameObject& object = GameObject::Create("Zone");
    object.SetActive(false);
    auto& zone = object.AddComponent<TriggerEventsCalling>();
    for (auto [list, name] : {std::pair{&zone._onAwake, "awake"}, {&zone._onEnable, "enable"}, {&zone._onStart, "start"},
                              {&zone._onDisable, "disable"}, {&zone._onDestroy, "destroy"}})
        list->AddListener([this, n = std::string(name)] { calls.push_back(n); });
    object.SetActive(true);
    eng.Step();
    // Destroying an active object runs its disable list before its destroy list. The order is read
    // after one more frame.
    engine::Destroy(object);
    eng.Step();
    EXPECT_EQ(calls, (Calls{"awake", "enable", "start", "disable", "destroy"}));
}

TEST_F(TriggerEventsCallingTest, ANonPlayerEnteringAPlayerZoneDoesNothingAndLogsNothing) {
    TriggerEventsCalling& zone = Zone(/*checkForPlayer=*/true, /*align=*/true, /*pick=*/true);
    GameObject& goat = Walker("Animal");
    engine::LogCapture log;
    zone.OnTriggerEnter(goat);
    zone.OnTriggerExit(goat);
    zone.OnCollisionEnter(goat);
    zone.OnCollisionExit(goat);
    // Six seconds outlast both the 5 s hide of a pick-up zone and the 1 s delay of a drop zone, so
    // a wrongly started action would show up in `calls` or in the active state.
    eng.RunFor(6.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(goat.transform().position(), Vector3(11, 3, 18));
    EXPECT_TRUE(zone.GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(zone.gameObject().activeSelf());
}

TEST_F(TriggerEventsCallingTest, WhichContactsReachTheirListsDependsOnThePlayerCheck) {
    struct Case {
        bool checkForPlayer;
        const char* tag;
        Calls expected;
    };
    const Case cases[] = {
        {false, "Animal", {"trigger enter", "trigger stay", "trigger exit", "collision enter", "collision stay", "collision exit"}},
        {true, "Player", {"trigger enter", "trigger stay", "trigger exit", "collision enter", "collision stay", "collision exit"}},
        // Stays never test the tag.
        {true, "Animal", {"trigger stay", "collision stay"}},
    };
    // Each row gets its own zone and walker. The six contacts are called in a fixed order, so the
    // expected list also checks that each one runs its list at once.
    for (const Case& c : cases) {
        TriggerEventsCalling& zone = Zone(c.checkForPlayer);
        GameObject& other = Walker(c.tag);
        zone.OnTriggerEnter(other);
        zone.OnTriggerStay(other);
        zone.OnTriggerExit(other);
        zone.OnCollisionEnter(other);
        zone.OnCollisionStay(other);
        zone.OnCollisionExit(other);
        EXPECT_EQ(calls, c.expected) << "check " << c.checkForPlayer << ", tag " << c.tag;
        // The next row's zone writes into the same list, so this row's names must go first.
        calls.clear();
    }
}

TEST_F(TriggerEventsCallingTest, APlayerEnteringAnAligningZoneIsSnappedOntoItWithoutADelayedAction) {
    TriggerEventsCalling& zone = Zone(true, /*align=*/true);
    GameObject& farmer = Walker("Player");
    engine::LogCapture log;
    zone.OnTriggerEnter(farmer);
    // Aligning switches the box collider off during the enter call itself, before any frame runs.
    EXPECT_FALSE(zone.GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(farmer.transform().position(), Vector3(10, 3, 20));  // the zone's x and z, his own height
    // The rotations are compared by the angle between them, which allows for rounding and for the
    // two signs of the same quaternion.
    EXPECT_LT(Quaternion::Angle(farmer.transform().rotation(), zone.transform().rotation()), 0.01f);
    EXPECT_EQ(calls, Calls{"trigger enter"});
    EXPECT_TRUE(log.contains("this object PickZone Collided with the object Farmer"));
    // With neither the pick nor the drop flag set, nothing may follow the snap; six seconds cover
    // the longer of the two delays.
    eng.RunFor(6.0);
    EXPECT_EQ(calls, Calls{"trigger enter"});
    EXPECT_TRUE(zone.gameObject().activeSelf());
}

TEST_F(TriggerEventsCallingTest, APickUpZoneHidesItselfFiveSecondsAfterThePlayerEnters) {
    TriggerEventsCalling& zone = Zone(true, true, /*pick=*/true);
    engine::LogCapture log;
    zone.OnTriggerEnter(Walker("Player"));
    EXPECT_TRUE(log.contains("Is in Pick Goods"));
    // 4.9 s and then 5.1 s close in on the 5 s delay from both sides without depending on the
    // exact frame.
    eng.RunFor(4.9);
    EXPECT_TRUE(zone.gameObject().activeSelf());
    eng.RunFor(0.2);
    EXPECT_FALSE(zone.gameObject().activeSelf());
    // Hiding the zone runs its ordinary disable list first and the delayed one after it, so
    // listeners of the delayed list find the zone already inactive.
    EXPECT_EQ(calls, (Calls{"trigger enter", "disable", "disable after delay"}));
}

TEST_F(TriggerEventsCallingTest, ADropZoneRunsItsDelayedEnableOneSecondAfterThePlayerEnters) {
    TriggerEventsCalling& zone = Zone(true, true, /*pick=*/false, /*drop=*/true);
    engine::LogCapture log;
    zone.OnTriggerEnter(Walker("Player"));
    EXPECT_TRUE(log.contains("Is in Drop Goods"));
    // The same approach for the 1 s delay: nothing at 0.9 s, done by 1.1 s. Unlike a pick-up zone,
    // this one stays active.
    eng.RunFor(0.9);
    EXPECT_EQ(calls, Calls{"trigger enter"});
    eng.RunFor(0.2);
    EXPECT_EQ(calls, (Calls{"trigger enter", "enable after delay"}));
    EXPECT_TRUE(zone.gameObject().activeSelf());
}

TEST_F(TriggerEventsCallingTest, PickAndDropNeedTheAlignment) {
    // Both action flags are set but the alignment is not. The enter list still runs, while the
    // snap, the disabling of the collider and the delayed actions all stay out.
    TriggerEventsCalling& zone = Zone(true, /*align=*/false, /*pick=*/true, /*drop=*/true);
    GameObject& farmer = Walker("Player");
    zone.OnTriggerEnter(farmer);
    eng.RunFor(6.0);
    EXPECT_EQ(calls, Calls{"trigger enter"});
    EXPECT_EQ(farmer.transform().position(), Vector3(11, 3, 18));
    EXPECT_TRUE(zone.GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(TriggerEventsCallingTest, DelayedActionsWaitInGameTime) {
    TriggerEventsCalling& zone = Zone(false);
    // The longer delay is started first, so the expected order below follows from the due times
    // and not from the order of the calls.
    zone.DisableObjectAfterDelay(2.0f);
    zone.EnableAfterDelay(1.0f);
    engine::Time::timeScale = 0.0f;
    // At time scale 0 these five seconds add no game time. Measured in real time, both delays
    // would have run out here.
    eng.RunFor(5.0);
    EXPECT_TRUE(calls.empty());
    engine::Time::timeScale = 1.0f;
    // Counting from the release, the enable is due after 1 s and the disable after 2 s, so 2.1 s
    // covers both.
    eng.RunFor(2.1);
    EXPECT_EQ(calls, (Calls{"enable after delay", "disable", "disable after delay"}));
}

TEST_F(TriggerEventsCallingTest, AnAligningZoneWithoutABoxColliderSaysSoAndLeavesThePlayerWhereHeIs) {
    // Built by hand because Zone() adds a box collider, and this case needs a trigger of another
    // shape.
    GameObject& object = GameObject::Create("BadZone");
    object.AddComponent<engine::SphereCollider>().SetTrigger(true);
    auto& zone = object.AddComponent<TriggerEventsCalling>();
    zone._checkForPlayer = zone._alignTransform = true;
    int entered = 0;
    zone._onTriggerEnter.AddListener([&] { ++entered; });
    GameObject& farmer = Walker("Player");
    engine::LogCapture log;
    zone.OnTriggerEnter(farmer);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
    EXPECT_EQ(farmer.transform().position(), Vector3(11, 3, 18));
    // The missing collider cancels only the alignment; the enter list still runs once.
    EXPECT_EQ(entered, 1);
}

TEST_F(TriggerEventsCallingTest, ARealBodyWalkingIntoAPickUpZoneFiresItOnce) {
    TriggerEventsCalling& zone = Zone(true, true, true);
    GameObject& farmer = Walker("Player");
    // He starts 0.4 beside the centre line and 4 before the zone's centre in z, so the snap can be
    // seen in x.
    farmer.transform().SetPosition({10.4f, 0.5f, 16});
    auto& body = farmer.AddComponent<engine::Rigidbody>();
    // A kinematic body is not moved by gravity or contacts, so his path is made up of the loop's
    // steps and the zone's snap alone.
    body.SetKinematic(true);
    farmer.AddComponent<engine::SphereCollider>();
    // Walk through the zone at 2 m/s; it fires at the edge, snaps him onto its centre line and
    // hides itself 5 s later, while he walks on.
    for (int frame = 0; frame < 480; ++frame) {
        // The position is read afresh in each frame and only z is advanced. A path worked out in
        // advance would overwrite the snapped x with 10.4 again.
        const Vector3 p = farmer.transform().position();
        farmer.transform().SetPosition({p.x, p.y, p.z + 2.0f / 60.0f});
        eng.Step();
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "trigger enter"), 1);
    EXPECT_FLOAT_EQ(farmer.transform().position().x, 10.0f);
    EXPECT_FALSE(zone.gameObject().activeSelf());
}

}  // namespace
