// The singleton bases: lookup, creation, the keep-first rule across scenes, and the quit guard.
#include "game/core/singleton.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tests/support/engine_fixture.h"

namespace {

using Tolvek::Singleton::Singleton;
using Tolvek::Singleton::SingletonPresistent;

// Stands in for AdsWrapper: a persistent service whose own set-up counts its runs.
struct TestService : SingletonPresistent<TestService> {
    static constexpr const char* TypeName = "TestService";
    int setUpRuns = 0;
    void OnSingletonAwake() override { ++setUpRuns; }

    static void ForgetInstance() { instance.reset(); }
    static void SetInstanceForTest(TestService& service) { instance = engine::Ref<TestService>(service); }
};

// A plain singleton: looked up, never kept or removed.
struct TestLookup : Singleton<TestLookup> {
    static constexpr const char* TypeName = "TestLookup";
};

// The scene-controller rule: the first object becomes Instance, duplicates stay, nothing persists.
struct TestController : engine::Component {
    static inline engine::Ref<TestController> Instance;
    void Awake() override {
        if (!Instance) Instance = engine::Ref<TestController>(this);
    }
};

TestService& AddServiceObject(const std::string& name) {
    return engine::GameObject::Create(name).AddComponent<TestService>();
}

// The bases' statics (instance, quitting flag) and the build list start afresh with the engine.
class SingletonTest : public testsupport::EngineTest {
protected:
    SingletonTest() {
        engine::Debug::SetEchoToStderr(false);
        TestController::Instance.reset();  // this file's own stand-in registers no reset
    }

    void LoadAndSwitch(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        eng.Step();  // the switch happens at the end of the frame
    }
};

TEST_F(SingletonTest, TwoScenesWithAServiceEachKeepTheFirstAndRemoveTheSecond) {
    engine::SceneManager::Register("First", 0, [](engine::Scene&) { AddServiceObject("FirstService"); });
    engine::SceneManager::Register("Second", 1, [](engine::Scene&) { AddServiceObject("SecondService"); });

    LoadAndSwitch("First");
    engine::Ref<TestService> first = TestService::GetInstance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject().name, "FirstService");
    EXPECT_TRUE(first->gameObject().scene()->isPersistentSet());

    LoadAndSwitch("Second");
    eng.Step();
    EXPECT_EQ(engine::GameObject::FindIncludingInactive("SecondService"), nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(TestService::GetInstance(), first);
    EXPECT_EQ(first->setUpRuns, 1);

    // Coming back to the first scene makes yet another copy, which goes too.
    LoadAndSwitch("First");
    eng.Step();
    EXPECT_EQ(TestService::GetInstance(), first);
    EXPECT_EQ(engine::FindObjectOfType<TestService>(), first.get());
}

TEST_F(SingletonTest, ADuplicateGoesWithItsWholeObjectAndNeverRunsItsOwnSetUp) {
    TestService& kept = AddServiceObject("Kept");
    engine::GameObject& duplicateObject = engine::GameObject::Create("Duplicate");
    engine::Ref<engine::GameObject> duplicateHandle(duplicateObject);
    TestService& duplicate = duplicateObject.AddComponent<TestService>();

    EXPECT_FALSE(duplicateHandle);  // absent from the creation step on, not only at frame end
    EXPECT_EQ(duplicate.setUpRuns, 0);
    EXPECT_EQ(kept.setUpRuns, 1);
    eng.Step();
    EXPECT_EQ(engine::GameObject::FindIncludingInactive("Duplicate"), nullptr);
}

TEST_F(SingletonTest, GetInstanceReturnsTheServiceAlreadyInTheLoadedScene) {
    TestService& inScene = AddServiceObject("FromSceneSetUp");
    TestService::ForgetInstance();  // as if asked before the object registered itself

    engine::Ref<TestService> found = TestService::GetInstance();
    EXPECT_EQ(found.get(), &inScene);
    EXPECT_EQ(engine::GameObject::Find("TestService"), nullptr);  // nothing new was created
}

TEST_F(SingletonTest, AnObjectFoundBeforeItsCreationStepIsKeptAndMadePersistent) {
    engine::GameObject& object = engine::GameObject::Create("LateAwake");
    object.SetActive(false);  // its creation step waits for the first activation
    TestService& service = object.AddComponent<TestService>();
    TestService::SetInstanceForTest(service);

    object.SetActive(true);
    engine::Ref<engine::GameObject> handle(object);
    eng.Step();
    ASSERT_TRUE(handle);
    EXPECT_TRUE(object.scene()->isPersistentSet());
    EXPECT_EQ(service.setUpRuns, 1);
}

TEST_F(SingletonTest, GetInstanceWithNoServiceAnywhereCreatesOneNamedAfterTheType) {
    engine::Ref<TestService> created = TestService::GetInstance();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->gameObject().name, "TestService");
    EXPECT_TRUE(created->gameObject().scene()->isPersistentSet());
    EXPECT_EQ(created->setUpRuns, 1);  // its creation step ran inside the attach call

    EXPECT_EQ(TestService::GetInstance(), created);
    eng.Step();
    EXPECT_EQ(TestService::GetInstance(), created);
}

TEST_F(SingletonTest, ADestroyedServiceCountsAsAbsentAndIsMadeAnew) {
    engine::Ref<TestService> first = TestService::GetInstance();
    engine::Destroy(first->gameObject());

    EXPECT_FALSE(first);
    engine::Ref<TestService> second = TestService::GetInstance();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
}

TEST_F(SingletonTest, AfterTheQuitNotificationGetInstanceIsAbsentAndCreatesNothing) {
    engine::Ref<TestService> existing = TestService::GetInstance();
    ASSERT_TRUE(existing);

    engine::Application::Quit();
    EXPECT_FALSE(TestService::GetInstance());
    EXPECT_TRUE(existing);  // the object itself is still there; only the lookup stops

    engine::Destroy(existing->gameObject());
    eng.Step();
    EXPECT_FALSE(TestService::GetInstance());
    EXPECT_EQ(engine::GameObject::FindIncludingInactive("TestService"), nullptr);
}

TEST(SingletonRun, TheQuitFlagAndTheInstanceHoldForTheRunAndANewEngineStartsWithoutThem) {
    testsupport::ProcessStateReset guard;
    std::optional<engine::Engine> eng(std::in_place);
    engine::SceneManager::Register("First", 0, [](engine::Scene&) {});
    engine::SceneManager::Register("Second", 1, [](engine::Scene&) {});
    eng->Boot(0);
    engine::Ref<TestService> first = TestService::GetInstance();
    ASSERT_TRUE(first);
    ASSERT_TRUE(TestLookup::GetInstance());
    engine::Application::Quit();
    engine::SceneManager::LoadScene("Second");
    eng->Step();
    EXPECT_FALSE(TestService::GetInstance());  // quitting is for the rest of the run
    EXPECT_FALSE(TestLookup::GetInstance());

    eng.reset();
    eng.emplace();
    engine::Ref<TestService> next = TestService::GetInstance();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->setUpRuns, 1);
    EXPECT_TRUE(TestLookup::GetInstance());
}

TEST_F(SingletonTest, APlainSingletonFindsTheFirstAndLeavesDuplicatesInTheirScene) {
    engine::GameObject& a = engine::GameObject::Create("A");
    a.AddComponent<TestLookup>();
    engine::GameObject& b = engine::GameObject::Create("B");
    b.AddComponent<TestLookup>();
    engine::Ref<engine::GameObject> bHandle(b);
    eng.Step();

    engine::Ref<TestLookup> found = TestLookup::GetInstance();
    ASSERT_TRUE(found);
    EXPECT_EQ(&found->gameObject(), &a);
    EXPECT_TRUE(bHandle);
    EXPECT_FALSE(a.scene()->isPersistentSet());
}

TEST_F(SingletonTest, APlainSingletonIsAbsentAfterTheQuitNotification) {
    engine::GameObject::Create("A").AddComponent<TestLookup>();
    engine::Application::Quit();
    EXPECT_FALSE(TestLookup::GetInstance());
}

TEST_F(SingletonTest, ASceneControllerIsAbsentOnceItsSceneIsReplacedAndTheNextOneTakesOver) {
    engine::SceneManager::Register("Menu", 0, [](engine::Scene&) {
        engine::GameObject::Create("MenuController").AddComponent<TestController>();
    });
    engine::SceneManager::Register("Level", 1, [](engine::Scene&) {
        engine::GameObject::Create("LevelController").AddComponent<TestController>();
    });

    LoadAndSwitch("Menu");
    engine::Ref<TestController> menuController = TestController::Instance;
    ASSERT_TRUE(menuController);

    // Destruction of the old scene and creation of the new one happen in the same switch, so the
    // new controller already finds the old Instance absent.
    LoadAndSwitch("Level");
    EXPECT_FALSE(menuController);
    ASSERT_TRUE(TestController::Instance);
    EXPECT_EQ(TestController::Instance->gameObject().name, "LevelController");
}

}  // namespace
