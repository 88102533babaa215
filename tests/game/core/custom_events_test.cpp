// The lifecycle event relay: each moment fires its list once, timed lists wait scaled time, triggers test tags.
#include "game/core/custom_events.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

namespace {

using Tolvek::Events::CustomEvents;

// Attaches a recorder to each of the relay's lists and compares the labels they leave in calls
// with the expected sequence. MakeRelay fills the lists before it activates the object, the engine
// is then stepped to bring on the start and the timed list, and the trigger hooks are called by
// hand. The order of labels is the main evidence; the timed tests count a single label instead,
// since other moments mix in.
class CustomEventsTest : public ::testing::Test {
protected:
    CustomEventsTest() { engine::Debug::SetEchoToStderr(false); }

    // Built as the scene set-up does: lists filled while the object is inactive, then activated.
    CustomEvents& MakeRelay(float delayEventTime = 5.0f) {
        engine::GameObject& object = engine::GameObject::Create("Relay");
        // Inactive while the component is added, so the awake and enable moments do not pass
        // before the recorders are attached.
        object.SetActive(false);
        CustomEvents& relay = object.AddComponent<CustomEvents>();
        // Has to be set before activation, because the wait for the timed list begins with the
        // start of the relay.
        relay.DelayEventTime = delayEventTime;
        Record(relay.AwakeEvent, "awake");
        Record(relay.OnEnableEvent, "enable");
        Record(relay.OnStartEvent, "start");
        Record(relay.EventAfterTime, "after time");
        Record(relay.OnDisableEvent, "disable");
        Record(relay.OnDestroyEvent, "destroy");
        Record(relay.OnTriggerEnterEvent, "trigger enter");
        Record(relay.OntriggerExitEvent, "trigger exit");
        object.SetActive(true);
        return relay;
    }
    // The label is copied into the listener, as the list calls it long after this function has
    // returned.
    void Record(engine::UnityEvent& list, std::string label) {
        list.AddListener([this, label] { calls.push_back(label); });
    }
    using Calls = std::vector<std::string>;

    engine::Engine eng;
    Calls calls;
};

TEST_F(CustomEventsTest, StartsWithDefaultsFromConstruction) {
    CustomEvents& relay = engine::GameObject::Create("Relay").AddComponent<CustomEvents>();
    EXPECT_FLOAT_EQ(relay.TimeToDisable, 5.0f);
    EXPECT_FLOAT_EQ(relay.DelayEventTime, 5.0f);
    EXPECT_EQ(relay.TriggerTagToDetect, "Player");
}

TEST_F(CustomEventsTest, FiresEachLifeMomentOnceInOrder) {
    CustomEvents& relay = MakeRelay();
    // Both moments come from the activation inside MakeRelay, before any frame; the start waits
    // for the first step.
    EXPECT_EQ(calls, (Calls{"awake", "enable"}));
    eng.Step();
    EXPECT_EQ(calls, (Calls{"awake", "enable", "start"}));

    relay.gameObject().SetActive(false);
    relay.gameObject().SetActive(true);
    EXPECT_EQ(calls, (Calls{"awake", "enable", "start", "disable", "enable"}));  // Start only once

    // After the step that follows, an active object has gone through disable and then destroy, in
    // that order.
    engine::Destroy(relay.gameObject());
    eng.Step();
    EXPECT_EQ(calls, (Calls{"awake", "enable", "start", "disable", "enable", "disable", "destroy"}));
}

TEST_F(CustomEventsTest, FiresTheTimedListAfterTheDelayInScaledTime) {
    MakeRelay(2.0f);
    eng.Step();
    // The wait is 2 s: 1.9 s pass here, the pause adds nothing, and the 0.2 s after it bring the
    // total to 2.1 s.
    eng.RunFor(1.9);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after time"), 0);

    // A paused game holds the wait.
    engine::Time::timeScale = 0.0f;
    eng.RunFor(10.0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after time"), 0);

    engine::Time::timeScale = 1.0f;
    eng.RunFor(0.2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after time"), 1);
    // Five more delays' worth of time, to show that the list fires once and does not repeat.
    eng.RunFor(10.0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after time"), 1);
}

TEST_F(CustomEventsTest, DeactivatingBeforeTheDelayCancelsTheTimedList) {
    CustomEvents& relay = MakeRelay(2.0f);
    eng.Step();
    eng.RunFor(1.0);
    // The deactivation ends the wait, and since the start moment comes once in a relay's life, the
    // activation after it begins no new one.
    relay.gameObject().SetActive(false);
    relay.gameObject().SetActive(true);
    eng.RunFor(5.0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after time"), 0);
}

TEST_F(CustomEventsTest, PerformDisableDeactivatesTheObjectAfterTimeToDisable) {
    CustomEvents& relay = MakeRelay();
    relay.TimeToDisable = 1.5f;
    eng.Step();
    relay.PerformDisable();

    // 1.4 s is just short of the 1.5 s limit and the next 0.2 s pass it, so the deactivation is
    // pinned between the two checks.
    eng.RunFor(1.4);
    EXPECT_TRUE(relay.gameObject().activeSelf());
    eng.RunFor(0.2);
    EXPECT_FALSE(relay.gameObject().activeSelf());
    // The timed list still has its default delay of 5 s here, so it cannot have added a label
    // after this one.
    EXPECT_EQ(calls.back(), "disable");
}

// One visit: the tag the relay looks for, the tag the visitor carries, and whether both trigger
// lists should fire.
struct TriggerCase {
    const char* tagToDetect;
    const char* otherTag;
    bool fires;
};
// GoogleTest finds this by argument type and prints the words in place of the raw bytes of the
// struct.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << "detect " << c.tagToDetect << " visitor " << c.otherTag; }

class CustomEventsTrigger : public CustomEventsTest, public ::testing::WithParamInterface<TriggerCase> {};

// Physics delivers these calls from contacts; here the hooks are called directly, as a contact would.
TEST_P(CustomEventsTrigger, FiresEnterAndExitOnlyForTheDetectedTag) {
    const TriggerCase& c = GetParam();
    CustomEvents& relay = MakeRelay();
    relay.TriggerTagToDetect = c.tagToDetect;
    engine::GameObject& other = engine::GameObject::Create("Visitor");
    other.tag = c.otherTag;
    // Drops the awake and enable labels of the set-up, so that an empty result means that no
    // trigger list fired.
    calls.clear();

    relay.OnTriggerEnter(other);
    relay.OnTriggerExit(other);
    EXPECT_EQ(calls, (c.fires ? Calls{"trigger enter", "trigger exit"} : Calls{}));
}

// "player" against "Player" shows that case matters, and the last pair shows that a changed tag
// replaces the default and is not added to it.
INSTANTIATE_TEST_SUITE_P(Tags, CustomEventsTrigger,
                         ::testing::Values(TriggerCase{"Player", "Player", true}, TriggerCase{"Player", "Untagged", false},
                                           TriggerCase{"Player", "player", false}, TriggerCase{"Truck", "Truck", true},
                                           TriggerCase{"Truck", "Player", false}));

TEST_F(CustomEventsTest, EmptyListsAreSkippedAtEveryMoment) {
    engine::GameObject& object = engine::GameObject::Create("Bare");
    engine::GameObject& player = engine::GameObject::Create("Player");
    player.tag = "Player";
    CustomEvents& relay = object.AddComponent<CustomEvents>();
    // Shorter than the run of 1 s below, so the empty timed list also has its turn.
    relay.DelayEventTime = 0.5f;
    engine::LogCapture log;
    eng.RunFor(1.0);
    // The visitor carries the default tag, so the call gets past the tag test and reaches the
    // empty list itself.
    relay.OnTriggerEnter(player);
    relay.OnTriggerExit(player);
    engine::Destroy(object);
    eng.Step();
    // No recorder is attached in this test, so the evidence is that none of these moments logged
    // an error.
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 0);
}

}  // namespace
