// The level's failure conditions on a small test scene: the countdown at zero, a truck on its side,
// goods on the ground, and a run failing at most once and never after the finish.
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_object.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/time.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/level_fail_watch.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

class LevelFailWatchTest : public testsupport::EngineTest {
protected:
    LevelFailWatchTest() {
        // Flat ground at height 0 from (-50, -50) to (50, 50).
        GameObject& groundObject = GameObject::Create("Terrain");
        groundObject.transform().SetPosition({-50, 0, -50});
        ground = &groundObject.AddComponent<engine::HeightfieldTerrain>();
        ground->SetHeights(11, 11, 10.0f, std::vector<float>(121, 0.0f));

        truck = &GameObject::Create("Truck0");
        truck->transform().SetPosition({0, 1, 0});
        load = &GameObject::Create("CargoLoad1");
        item = &GameObject::Create("HayBale1", &load->transform());
        item->transform().SetPosition({0, 2, 0});  // on the bed
        load->SetActive(false);

        GameObject& countdownObject = GameObject::Create("CountdownTimer");
        countdown = &countdownObject.AddComponent<CountdownTimer>();

        watch = &GameObject::Create("LevelFailWatch").AddComponent<LevelFailWatch>();
        watch->trucks = {truck};
        watch->ground = ground;
        watch->load = load;
        watch->loadItems = {{item, 0.25f}};
        watch->onFail = [this] { ++fails; };
        eng.Step();
        // The countdown runs as in a level; the tests set its time themselves.
        CountdownTimer::PauseTimer();
        countdown->timeRemaining = 290;
    }

    void Seconds(double s) { eng.RunFor(s); }

    engine::HeightfieldTerrain* ground = nullptr;
    GameObject* truck = nullptr;
    GameObject* load = nullptr;
    GameObject* item = nullptr;
    CountdownTimer* countdown = nullptr;
    LevelFailWatch* watch = nullptr;
    int fails = 0;
};

TEST_F(LevelFailWatchTest, AnUprightTruckWithTimeLeftAndItsLoadOnBoardGoesOn) {
    load->SetActive(true);
    Seconds(10);
    EXPECT_EQ(fails, 0);
}

TEST_F(LevelFailWatchTest, TheCountdownReachingZeroFailsTheRunOnce) {
    Seconds(1);
    countdown->timeRemaining = 0;
    Seconds(1);
    countdown->timeRemaining = -0.5f;
    Seconds(1);
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(watch->failed());
}

TEST_F(LevelFailWatchTest, ACountdownThatNeverCountedIsNoFailure) {
    // A scene whose clock has no time to count (a start time of 0) never ran out of it.
    RestartEngine();
    GameObject& countdownObject = GameObject::Create("CountdownTimer");
    auto& idle = countdownObject.AddComponent<CountdownTimer>();
    idle.startTime = 0;
    auto& quiet = GameObject::Create("LevelFailWatch").AddComponent<LevelFailWatch>();
    int calls = 0;
    quiet.onFail = [&] { ++calls; };
    CountdownTimer::StartTimer();
    eng.RunFor(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(LevelFailWatchTest, ATruckFailsOnlyAfterLyingTippedForThreeSeconds) {
    struct Case {
        float rollDegrees;
        double seconds;
        bool fails;
    };
    const Case cases[] = {
        {60, 10, false},   // steep, but still on its wheels
        {75, 2.9, false},  // past the limit, not for long enough yet
        {75, 3.1, true},
        {90, 3.1, true},   // on its side
        {180, 3.1, true},  // on its roof
    };
    for (const Case& c : cases) {
        RestartEngine();
        GameObject& t = GameObject::Create("Truck0");
        t.transform().SetRotation(Quaternion::Euler(0, 30, c.rollDegrees));
        auto& w = GameObject::Create("LevelFailWatch").AddComponent<LevelFailWatch>();
        w.trucks = {&t};
        int calls = 0;
        w.onFail = [&] { ++calls; };
        eng.RunFor(c.seconds);
        EXPECT_EQ(calls, c.fails ? 1 : 0) << c.rollDegrees << " degrees for " << c.seconds << " s";
    }
}

TEST_F(LevelFailWatchTest, ATruckBackOnItsWheelsInTimeStartsTheClockOver) {
    truck->transform().SetRotation(Quaternion::Euler(0, 0, 85));
    Seconds(2);
    truck->transform().SetRotation(Quaternion::identity());
    Seconds(0.5);
    truck->transform().SetRotation(Quaternion::Euler(0, 0, 85));
    Seconds(2);
    EXPECT_EQ(fails, 0);
    Seconds(1.2);
    EXPECT_EQ(fails, 1);
}

TEST_F(LevelFailWatchTest, ThePausedGameDoesNotCountTheTippedTime) {
    truck->transform().SetRotation(Quaternion::Euler(0, 0, 90));
    Seconds(2);
    engine::Time::timeScale = 0;
    Seconds(10);
    EXPECT_EQ(fails, 0);
    engine::Time::timeScale = 1;
    Seconds(1.1);
    EXPECT_EQ(fails, 1);
}

TEST_F(LevelFailWatchTest, OnlyTheCurrentTruckCounts) {
    GameObject& other = GameObject::Create("Truck1");
    other.transform().SetRotation(Quaternion::Euler(0, 0, 90));
    watch->trucks = {truck, &other};
    Seconds(4);
    EXPECT_EQ(fails, 0);
    watch->truckIndex = 1;
    Seconds(3.1);
    EXPECT_EQ(fails, 1);
}

TEST_F(LevelFailWatchTest, LoadedGoodsTouchingTheGroundFailTheRun) {
    struct Case {
        bool loaded;
        float height;  // of the item's centre; its lowest point is 0.25 m below
        bool fails;
    };
    const Case cases[] = {
        {true, 2.0f, false},   // on the bed
        {true, 0.45f, false},  // 0.2 m above the ground: still falling
        {true, 0.35f, true},   // within 0.15 m of the ground
        {true, 0.25f, true},   // lying on it
        {false, 0.25f, false}, // not loaded yet: the goods are not in play
    };
    watch->SetEnabled(false);  // each case gets a watch of its own
    for (const Case& c : cases) {
        item->transform().SetPosition({3, c.height, 7});
        load->SetActive(c.loaded);
        auto& w = GameObject::Create("CaseWatch").AddComponent<LevelFailWatch>();
        w.ground = ground;
        w.load = load;
        w.loadItems = {{item, 0.25f}};
        int calls = 0;
        w.onFail = [&] { ++calls; };
        Seconds(0.1);
        EXPECT_EQ(calls, c.fails ? 1 : 0) << "item at " << c.height << " m, loaded " << c.loaded;
        w.SetEnabled(false);
    }
}

TEST_F(LevelFailWatchTest, SeveralConditionsAtOnceFailTheRunOnce) {
    load->SetActive(true);
    item->transform().SetPosition({0, 0.2f, 0});
    truck->transform().SetRotation(Quaternion::Euler(0, 0, 180));
    countdown->timeRemaining = 0;
    Seconds(5);
    EXPECT_EQ(fails, 1);
}

TEST_F(LevelFailWatchTest, NothingFailsAfterTheFinish) {
    Seconds(0.5);
    watch->LevelFinished();
    load->SetActive(true);
    item->transform().SetPosition({0, 0.2f, 0});
    truck->transform().SetRotation(Quaternion::Euler(0, 0, 180));
    countdown->timeRemaining = 0;
    Seconds(5);
    EXPECT_EQ(fails, 0);
}

}  // namespace
