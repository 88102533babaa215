// The simulated Firebase App dependency check and Firebase Analytics journal.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/firebase/analytics/firebase_analytics.h"
#include "sdk/firebase/app/firebase_app.h"
#include "tests/sdk/ads_test_support.h"
#include "tests/sdk/json_lines.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace sdk::firebase;

// Covers the simulated dependency check and the analytics journal. A check returns a Future that
// ends while the engine runs, and its continuations are delivered in a later frame. Analytics
// calls need no frames: an accepted event is kept by AnalyticsSimulation and written as a line of
// analytics.jsonl in the fixture's folder, so tests read it back straight away. Table cases that
// need a fresh start go through NewCase.
class FirebaseTest : public testsupport::EngineTest {
protected:
    FirebaseTest() { Prepare(); }
    // Separate from the constructor because NewCase has to apply the same log and path setup again
    // after its restart.
    void Prepare() {
        engine::Debug::SetEchoToStderr(false);
        engine::Application::persistentDataPath = dir.path();
    }
    // A table case of its own: a fresh run over the same data folder.
    void NewCase() {
        RestartEngine();
        Prepare();
    }

    sdktest::TempDir dir;
};

TEST_F(FirebaseTest, TheDependencyCheckEndsWithTheSimulatedStatusOnTheMainThreadLater) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableUpdating, DependencyStatus::UnavilableMissing}) {
        SCOPED_TRACE(ToString(status));
        NewCase();
        AppSimulation::settings.dependencyStatus = status;
        // An empty optional tells a continuation that never ran from one that ran with the wrong
        // status.
        std::optional<DependencyStatus> seen;
        auto task = FirebaseApp::CheckAndFixDependenciesAsync();
        task.ContinueWithOnMainThread([&](const Future<DependencyStatus>& t) { seen = t.Result(); });
        EXPECT_FALSE(task.IsCompleted());
        // The extra 0.1 seconds leaves frames after the latency for the task to end and its
        // continuation to be delivered.
        eng.RunFor(AppSimulation::settings.checkLatencySeconds + 0.1);
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, status);
        EXPECT_EQ(FirebaseApp::LastDependencyStatus(), status);
    }
}

TEST_F(FirebaseTest, AContinuationAddedAfterTheEndStillRunsInALaterFrame) {
    auto task = FirebaseApp::CheckAndFixDependenciesAsync();
    eng.RunFor(1.0);
    ASSERT_TRUE(task.IsCompleted());
    bool ran = false;
    task.ContinueWithOnMainThread([&](const auto&) { ran = true; });
    // Although the task is already complete, the continuation waits for the next step, so a caller
    // can rely on the rest of its own function running first.
    EXPECT_FALSE(ran);
    eng.Step();
    EXPECT_TRUE(ran);
}

TEST_F(FirebaseTest, ACheckThatThrowsFaultsTheTask) {
    AppSimulation::settings.checkThrows = true;
    auto task = FirebaseApp::CheckAndFixDependenciesAsync();
    eng.RunFor(1.0);
    EXPECT_TRUE(task.IsFaulted());
    // A faulted task has no status to hand out, so Result throws. Code that reads it has to check
    // for a fault first or catch FirebaseError.
    EXPECT_THROW(task.Result(), FirebaseError);
}

TEST_F(FirebaseTest, StatusNamesAreTheSdksOwnAndReadBackInBothForms) {
    EXPECT_EQ(ToString(DependencyStatus::UnavailableUpdating), "UnavailableUpdating");
    // Unavilable is spelled as in the enumerator, and the text has to match it letter for letter.
    EXPECT_EQ(ToString(DependencyStatus::UnavilableMissing), "UnavilableMissing");
    // The parser takes the dashed lower-case form as well as the enumerator's own name. An unknown
    // word gives nullopt, not some default status, so the caller can report it.
    EXPECT_EQ(DependencyStatusFromString("unavailable-other"), DependencyStatus::UnavailableOther);
    EXPECT_EQ(DependencyStatusFromString("UnavailableUpdaterequired"), DependencyStatus::UnavailableUpdaterequired);
    EXPECT_EQ(DependencyStatusFromString("broken"), std::nullopt);
}

TEST_F(FirebaseTest, TheShippedDefaultsLoadAndABadStatusIsNamed) {
    // LoadDefaults returns an empty string on success and the error text otherwise. Reading from
    // the source tree checks the shipped file itself.
    EXPECT_EQ(AppSimulation::LoadDefaults(std::filesystem::path(MUDROAD_SOURCE_DIR) / "sim/firebase.json"), "");
    EXPECT_EQ(AppSimulation::settings.dependencyStatus, DependencyStatus::Available);
    auto file = sdktest::WriteFile(dir.path() / "firebase.json", R"({"app": {"dependencyStatus": "Fine"}})");
    std::string error = AppSimulation::LoadDefaults(file);
    // The message must contain the file and the full key path, so the bad entry can be found; the
    // wording after that is left open.
    EXPECT_NE(error.find(file.string() + ": app.dependencyStatus"), std::string::npos) << error;
}

TEST_F(FirebaseTest, EventsAreWrittenAsJsonLinesWithTypedParameters) {
    FirebaseAnalytics::LogEvent("app_open");
    FirebaseAnalytics::LogEvent("MainMenu", "source", "button");
    FirebaseAnalytics::LogEvent("ad_impression", {{"ad_platform", "AdMob"}, {"count", 2}, {"value", 0.0015}, {"currency", "USD"}});
    auto lines = sdktest::ReadJsonLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "app_open");
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["params"]["source"], "button");
    const auto& params = lines[2]["params"];
    std::vector<std::string> order;
    // Walking the object checks that parameters keep the order of the call. Sorted by name,
    // currency would come before value.
    for (auto it = params.begin(); it != params.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, (std::vector<std::string>{"ad_platform", "count", "value", "currency"}));
    // The count was passed as an int and must stay an integer in the file, not become 2.0.
    EXPECT_TRUE(params["count"].is_number_integer());
    EXPECT_DOUBLE_EQ(params["value"].get<double>(), 0.0015);
    EXPECT_EQ(AnalyticsSimulation::Count("ad_impression"), 1);
    // Asking for one event gives the newest, not the first one logged.
    EXPECT_EQ(AnalyticsSimulation::LastEvents(1)[0]["event"], "ad_impression");
}

TEST_F(FirebaseTest, SettingsAndUserPropertiesAreJournalledToo) {
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    FirebaseAnalytics::SetUserProperty(FirebaseAnalytics::UserPropertySignUpMethod, "Google");
    FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
    auto lines = sdktest::ReadJsonLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["collection_enabled"], true);
    EXPECT_EQ(lines[1]["user_property"], "sign_up_method");
    EXPECT_EQ(lines[1]["value"], "Google");
    // The timeout was given in minutes and is journalled in seconds: 30 * 60 = 1800.
    EXPECT_EQ(lines[2]["session_timeout_seconds"], 1800.0);
    EXPECT_EQ(AnalyticsSimulation::UserProperties().at("sign_up_method"), "Google");
}

TEST_F(FirebaseTest, EventsTheServiceWouldRejectAreDroppedWithAWarning) {
    engine::LogCapture log;
    // Each name breaks one rule: empty, a leading digit, a space, the reserved firebase_ prefix,
    // and 45 characters where the service takes at most 40.
    for (const char* name : {"", "1st", "has space", "firebase_open", "a_name_that_is_far_too_long_for_the_service_x"})
        FirebaseAnalytics::LogEvent(name);
    // The event name is valid here; one bad parameter name is enough to drop the whole event.
    FirebaseAnalytics::LogEvent("ok", "bad name", "x");
    EXPECT_TRUE(AnalyticsSimulation::Events().empty());
    // Five refused event names and the event with the bad parameter name make six warnings.
    EXPECT_EQ(log.countLevel(engine::LogLevel::Warning), 6);
    FirebaseAnalytics::LogEvent("long_value", "text", std::string(300, 'x'));
    // An overlong value is treated more mildly than a bad name: the event is kept and its 300
    // characters are cut to 100.
    EXPECT_EQ(std::get<std::string>(AnalyticsSimulation::Events().back().parameters[0].value).size(), 100u);
}

TEST_F(FirebaseTest, NothingIsRecordedWhileCollectionIsOff) {
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    FirebaseAnalytics::LogEvent("MainMenu");
    EXPECT_EQ(AnalyticsSimulation::Count("MainMenu"), 0);
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    FirebaseAnalytics::LogEvent("MainMenu");
    // The count is 1, not 2: the event logged while collection was off is lost, not held back
    // until collection is on again.
    EXPECT_EQ(AnalyticsSimulation::Count("MainMenu"), 1);
}

}  // namespace
