// Firebase start-up and analytics: the dependency check, the initialised notifications, the events.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "game/services/firebase_analytics_handler.h"
#include "game/services/firebase_initializer.h"
#include "sdk/firebase/analytics/firebase_analytics.h"
#include "sdk/firebase/app/firebase_app.h"
#include "tests/support/engine_fixture.h"

namespace {

using sdk::firebase::AnalyticsSimulation;
using sdk::firebase::AppSimulation;
using sdk::firebase::DependencyStatus;

// Runs the simulated Firebase app through its dependency check and observes what follows: the
// initializer's flag and notifications, the task that waits for it, and the analytics handler that
// starts from it. A test picks the check's outcome in AppSimulation::settings, creates components
// through the two makers, then advances time with RunFor; the tests expect Firebase not to be
// ready before that. Results are read from the components, from AnalyticsSimulation and from the
// captured log. The order of creation matters, since a handler made before Firebase is ready waits
// for the notification and one made afterwards starts at once.
class FirebaseStartup : public testsupport::EngineTest {
protected:
    FirebaseStartup() { engine::Debug::SetEchoToStderr(false); }

    FirebaseInitializer& MakeInitializer(const std::string& name = "FirebaseInitializer") {
        // On an active object the creation step has run by the time AddComponent returns, so a
        // duplicate may already have destroyed itself when the caller gets this reference.
        return engine::GameObject::Create(name).AddComponent<FirebaseInitializer>();
    }
    FirebaseAnalyticsHandler& MakeAnalytics(const std::string& name = "FirebaseAnalyticsHandler") {
        return engine::GameObject::Create(name).AddComponent<FirebaseAnalyticsHandler>();
    }

    // Capturing begins with the fixture, so the counts cover the whole test, including component
    // creation.
    engine::LogCapture log;
};

TEST_F(FirebaseStartup, AnAvailableDeviceInitialisesOnceAndRaisesTheNotificationOnce) {
    int raised = 0, sceneCallbacks = 0;
    // The notification belongs to the class, so a subscription can be made before an initializer
    // exists. The counter is declared first and therefore outlives the subscription that refers to
    // it.
    NotificationSubscription subscription(FirebaseInitializer::OnInitialized, [&] { ++raised; });
    auto& initializer = MakeInitializer();
    initializer.onInitialized.AddListener([&] { ++sceneCallbacks; });
    EXPECT_FALSE(initializer.FirebaseInitialized());
    eng.RunFor(1);
    EXPECT_TRUE(initializer.FirebaseInitialized());
    EXPECT_EQ(initializer._dependencyStatus, DependencyStatus::Available);
    EXPECT_EQ(log.count("[Firebase] Initialized successfully."), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sceneCallbacks, 1);
    // This test creates no analytics handler, so collection being on does not depend on one.
    EXPECT_TRUE(AnalyticsSimulation::CollectionEnabled());
}

TEST_F(FirebaseStartup, AnUnavailableStatusIsLoggedAsAnErrorAndTheWaitStillEnds) {
    AppSimulation::settings.dependencyStatus = DependencyStatus::UnavailableUpdating;
    int raised = 0;
    NotificationSubscription subscription(FirebaseInitializer::OnInitialized, [&] { ++raised; });
    auto& initializer = MakeInitializer();
    auto wait = initializer.WaitForFirebaseInitializedAsync();
    eng.RunFor(1);
    // A successful wait means that the check has ended, not that Firebase is usable; callers have
    // to look at FirebaseInitialized() as well.
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_FALSE(initializer.FirebaseInitialized());
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(log.count("[Firebase] Could not resolve dependencies: UnavailableUpdating"), 1);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
}

TEST_F(FirebaseStartup, ACheckThatThrowsEndsTheWaitWithItsException) {
    AppSimulation::settings.checkThrows = true;
    auto& initializer = MakeInitializer();
    auto wait = initializer.WaitForFirebaseInitializedAsync();
    eng.RunFor(1);
    EXPECT_TRUE(wait.IsFaulted());
    EXPECT_FALSE(initializer.FirebaseInitialized());
    // The exception travels in the task and leaves no Error line, so code that ignores the task
    // learns nothing of the failure.
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 0);
}

TEST_F(FirebaseStartup, WaitingOnAnInitializerWhoseCreationStepHasNotRunReturnsACompletedTask) {
    auto& object = engine::GameObject::Create("Inactive");
    // Deactivating before AddComponent holds back the creation step, so no check is under way. The
    // wait must still be complete, or its caller would hang.
    object.SetActive(false);
    auto& initializer = object.AddComponent<FirebaseInitializer>();
    EXPECT_TRUE(initializer.WaitForFirebaseInitializedAsync().IsCompleted());
}

TEST_F(FirebaseStartup, ASecondInitializerDestroysItselfAndTheFirstKeepsItsState) {
    auto& first = MakeInitializer();
    eng.RunFor(1);
    // The Ref tests false for a destroyed component, which shows that the duplicate went during
    // its own creation, without any RunFor in between.
    engine::Ref<FirebaseInitializer> second(&MakeInitializer("Second"));
    EXPECT_FALSE(second);
    EXPECT_EQ(FirebaseInitializer::Instance.get(), &first);
    EXPECT_EQ(AppSimulation::ChecksStarted(), 1);
}

TEST_F(FirebaseStartup, AnalyticsStartsFromTheInitialisedNotificationAndLogsAppOpenOnce) {
    auto& analytics = MakeAnalytics();
    MakeInitializer();
    EXPECT_FALSE(analytics.isInitialized);
    eng.RunFor(1);
    EXPECT_TRUE(analytics.isInitialized);
    EXPECT_EQ(AnalyticsSimulation::Count("app_open"), 1);
    EXPECT_EQ(AnalyticsSimulation::UserProperties().at("sign_up_method"), "Google");
    EXPECT_EQ(AnalyticsSimulation::SessionTimeoutSeconds(), 1800.0);
    // A repeated call must leave the app_open count at 1, so initialising is guarded against
    // running twice.
    analytics.InitializeFirebase_Analytics();
    EXPECT_EQ(AnalyticsSimulation::Count("app_open"), 1);
}

TEST_F(FirebaseStartup, AHandlerCreatedAfterFirebaseIsReadyInitialisesAtOnce) {
    MakeInitializer();
    eng.RunFor(1);
    int raised = 0;
    // The handler raises its notification inside its creation step here, so a subscription made
    // after MakeAnalytics would miss it.
    NotificationSubscription subscription(FirebaseAnalyticsHandler::OnInitialized, [&] { ++raised; });
    auto& analytics = MakeAnalytics();
    EXPECT_TRUE(analytics.isInitialized);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(AnalyticsSimulation::Count("app_open"), 1);
}

TEST_F(FirebaseStartup, EventsBeforeAnalyticsIsReadyAreDroppedAndNotSentLater) {
    auto& analytics = MakeAnalytics();
    analytics.LogFirebaseEvent("x");
    analytics.LogFirebaseEvent("MainMenu", "from", "start");
    MakeInitializer();
    eng.RunFor(1);
    EXPECT_EQ(AnalyticsSimulation::Count("x"), 0);
    EXPECT_EQ(AnalyticsSimulation::Count("MainMenu"), 0);
    // The same event goes through once the handler is ready, so the zero counts above come from
    // the timing and not from the event's name or form.
    analytics.LogFirebaseEvent("MainMenu");
    EXPECT_EQ(AnalyticsSimulation::Count("MainMenu"), 1);
}

TEST_F(FirebaseStartup, EveryLoggingFormSendsStringParametersInOrder) {
    MakeInitializer();
    auto& analytics = MakeAnalytics();
    eng.RunFor(1);
    analytics.LogFirebaseEvent("one", "p", "v");
    analytics.LogFirebaseEvent("map", {{"a", "1"}, {"b", "2"}});
    // The count of 2 limits the three names and values to x=1 and y=2; z is left out.
    analytics.LogFirebaseEvent_Group("group", 2, {"x", "y", "z"}, {"1", "2", "3"});
    const auto& events = AnalyticsSimulation::Events();
    // Start-up sends events of its own, such as app_open, so the three are found by counting back
    // from the end.
    ASSERT_GE(events.size(), 3u);
    const auto& group = events.back();
    EXPECT_EQ(group.name, "group");
    ASSERT_EQ(group.parameters.size(), 2u);
    EXPECT_EQ(group.parameters[1].name, "y");
    EXPECT_EQ(std::get<std::string>(group.parameters[1].value), "2");
    EXPECT_EQ(events[events.size() - 2].parameters.size(), 2u);
}

TEST_F(FirebaseStartup, AGroupCountLargerThanTheArraysIsCutInsteadOfReadingPastThem) {
    MakeInitializer();
    auto& analytics = MakeAnalytics();
    eng.RunFor(1);
    // Five pairs are asked for, but there are two names and one value, so the shortest length
    // wins: just x=1 is sent. The event still goes out, along with one Error line.
    analytics.LogFirebaseEvent_Group("group", 5, {"x", "y"}, {"1"});
    ASSERT_EQ(AnalyticsSimulation::Count("group"), 1);
    EXPECT_EQ(AnalyticsSimulation::Events().back().parameters.size(), 1u);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
}

TEST_F(FirebaseStartup, ASecondAnalyticsHandlerDestroysItself) {
    auto& first = MakeAnalytics();
    engine::Ref<FirebaseAnalyticsHandler> second(&MakeAnalytics("Second"));
    EXPECT_FALSE(second);
    EXPECT_EQ(FirebaseAnalyticsHandler::Instance.get(), &first);
}

}  // namespace
