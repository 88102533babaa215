// Scenes: switching at the end of the frame, persistent objects, background loads.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Registers two scenes at build indices 0 and 1, each creating one object with its own name, so a
// test can tell what is loaded by the scene's name or by finding the object. Tests boot scene 0,
// request the other one and then run frames, because a request alone switches nothing.
struct SceneFixture : testsupport::EngineTest {
    SceneFixture() {
        SceneManager::Register("First", 0, [](Scene&) { GameObject::Create("FirstThing"); });
        SceneManager::Register("Second", 1, [](Scene&) { GameObject::Create("SecondThing"); });
    }
};

}  // namespace

TEST_F(SceneFixture, LoadingReplacesTheSceneAtTheEndOfTheFrame) {
    eng.Boot(0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    // A Ref rather than a plain pointer, so it can still be asked after the switch whether its
    // object is alive.
    Ref<GameObject> first = GameObject::Find("FirstThing");
    ASSERT_TRUE(first);
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    eng.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("SecondThing"), nullptr);
}

TEST_F(SceneFixture, PersistentObjectsAndTheirChildrenSurviveASwitch) {
    eng.Boot(0);
    auto& keeper = GameObject::Create("Keeper");
    auto& child = GameObject::Create("Child", &keeper.transform());
    DontDestroyOnLoad(child);  // marks the root
    SceneManager::LoadScene("Second");
    eng.Step();
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("Child"), nullptr);
    // `keeper` may be used here only because its object survived the switch.
    EXPECT_TRUE(keeper.scene()->isPersistentSet());
}

TEST_F(SceneFixture, AnUnknownSceneIsAnErrorLineAndNothingChanges) {
    eng.Boot(0);
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // A frame runs so that a switch wrongly left pending would show.
    eng.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    // One error line for each of the two refused calls.
    EXPECT_EQ(log.countLevel(LogLevel::Error), 2);
}

TEST_F(SceneFixture, ABackgroundLoadWaitsForItsActivationSwitch) {
    eng.Boot(0);
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    // Set before any frame runs. The 2 s that follow are far longer than the load, so only this
    // switch holds it back, with progress resting at 0.9.
    op->allowSceneActivation = false;
    eng.RunFor(2.0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    eng.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_TRUE(op->isDone);
}

TEST_F(SceneFixture, ABackgroundLoadAllowedEarlySwitchesWhenLoadingFinishes) {
    eng.Boot(0);
    // The returned operation is dropped at once; the load must go on without it.
    SceneManager::LoadSceneAsync("Second");
    eng.RunFor(SceneManager::backgroundLoadSeconds / 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    // Half the load time plus all of it makes one and a half, safely past the end.
    eng.RunFor(SceneManager::backgroundLoadSeconds);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
}
