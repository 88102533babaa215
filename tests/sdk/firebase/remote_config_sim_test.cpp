// Tests of the simulated Remote Config client: fetch outcomes, activation, value sources, readings.
#include <gtest/gtest.h>

#include <limits>

#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/firebase/remote_config/remote_config.h"
#include "tests/support/engine_fixture.h"

using namespace sdk::firebase;
using Outcome = RemoteConfigSimulation::FetchOutcome;

namespace {

// Takes the simulated Remote Config client through fetching, activating and reading. This template
// plays the server's answer: SetUp installs it, a fetch picks it up, and its values stay out of
// sight until ActivateAsync puts them in force. GetValue then looks at remote values first, in-app
// defaults second and a static fallback last. The values here are strings even where valueType is
// BOOLEAN or NUMBER, so converting them is left to the ConfigValue readers.
const char* kTemplate = R"({"parameters": {
    "ShowInterstitial_MAX": { "defaultValue": { "value": "true" }, "valueType": "BOOLEAN" },
    "CoolDown": { "defaultValue": { "value": "45" }, "valueType": "NUMBER" } }})";

// Tests reach the client through the shared default instance and steer it through static
// simulation calls. An outcome is set before a fetch, or while one is running to change how it
// ends.
class RemoteConfigSim : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        RemoteConfigSimulation::SetTemplateText(kTemplate, "test template");
    }

    // Waits for a future of any result type, up to a limit in engine seconds. True means that the
    // task ended in some way; a fault has to be checked separately.
    template <class T>
    bool Finish(const Future<T>& task, double seconds = 5.0) {
        return eng.RunUntil([&] { return task.IsCompleted(); }, seconds);
    }

    FirebaseRemoteConfig& config = FirebaseRemoteConfig::DefaultInstance();
};

}  // namespace

TEST_F(RemoteConfigSim, ASuccessfulFetchBecomesRemoteValuesOnlyAfterActivation) {
    auto fetch = config.FetchAsync(0);
    ASSERT_TRUE(Finish(fetch));
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Success);
    // The key is in the fetched template, yet it still reads as static: fetching stores the values
    // for a later activation and changes nothing a reader sees.
    EXPECT_EQ(config.GetValue("CoolDown").Source, ValueSource::StaticValue);

    auto activate = config.ActivateAsync();
    ASSERT_TRUE(Finish(activate));
    EXPECT_TRUE(activate.Result());
    ConfigValue value = config.GetValue("CoolDown");
    EXPECT_EQ(value.Source, ValueSource::RemoteValue);
    EXPECT_EQ(value.StringValue, "45");
    EXPECT_EQ(value.LongValue(), 45);

    auto again = config.ActivateAsync();  // nothing new was fetched
    ASSERT_TRUE(Finish(again));
    // False is not a failure here: the task completes, and its result says that no new values came
    // into force.
    EXPECT_FALSE(again.Result());
}

TEST_F(RemoteConfigSim, ValuesComeFromRemoteThenDefaultsThenStatic) {
    // CoolDown is set in both layers, to 30 here and to 45 in the template, so its source shows
    // which layer wins. OnlyDefault and Flag exist as defaults alone.
    auto defaults = config.SetDefaultsAsync({{"CoolDown", int64_t(30)}, {"OnlyDefault", std::string("x")}, {"Flag", true}});
    ASSERT_TRUE(Finish(defaults));
    auto fetch = config.FetchAsync(0);
    ASSERT_TRUE(Finish(fetch));
    ASSERT_TRUE(Finish(config.ActivateAsync()));

    EXPECT_EQ(config.GetValue("CoolDown").Source, ValueSource::RemoteValue);
    EXPECT_EQ(config.GetValue("OnlyDefault").Source, ValueSource::DefaultValue);
    // A bool default is readable as text, in the same form a remote value would have.
    EXPECT_EQ(config.GetValue("Flag").StringValue, "true");
    EXPECT_EQ(config.GetValue("Unknown").Source, ValueSource::StaticValue);
    // An unknown key is no error: it yields an empty string, and its source is what tells it from
    // a key that was set to empty text.
    EXPECT_EQ(config.GetValue("Unknown").StringValue, "");
    // Keys joins both layers in sorted order. CoolDown appears once although both layers hold it,
    // and Unknown is absent because reading a key does not create it.
    const std::vector<std::string> keys = {"CoolDown", "Flag", "OnlyDefault", "ShowInterstitial_MAX"};
    EXPECT_EQ(config.Keys(), keys);
}

TEST_F(RemoteConfigSim, ContinuationsRunOnALaterFrameNeverInsideTheCall) {
    // Even with no latency two steps are needed: the fetch ends in the first, and the continuation
    // added after that runs in the second.
    RemoteConfigSimulation::SetLatency(0);
    bool ran = false;
    auto fetch = config.FetchAsync(0);
    eng.Step();  // the fetch ends here
    ASSERT_TRUE(fetch.IsCompleted());
    fetch.ContinueWithOnMainThread([&](const Future<>&) { ran = true; });
    EXPECT_FALSE(ran);
    eng.Step();
    EXPECT_TRUE(ran);
}

TEST_F(RemoteConfigSim, FailedAndThrottledFetchesFaultAndReportTheirReason) {
    struct Case {
        Outcome outcome;
        FetchFailureReason reason;
        int64_t throttledEnd;
    };
    // The throttled cases use the two ends of the int64_t range, which must come back unchanged;
    // arithmetic on the end time that overflowed would show here.
    const Case cases[] = {
        {Outcome::Failure, FetchFailureReason::Error, 0},
        {Outcome::Throttled, FetchFailureReason::Throttled, std::numeric_limits<int64_t>::max()},
        {Outcome::Throttled, FetchFailureReason::Throttled, std::numeric_limits<int64_t>::min()},
    };
    // The cases share one client, so each fetch also has to replace the status and reason left by
    // the case before.
    for (const Case& c : cases) {
        RemoteConfigSimulation::SetFetchOutcome(c.outcome, c.throttledEnd);
        auto fetch = config.FetchAsync(0);
        ASSERT_TRUE(Finish(fetch));
        EXPECT_TRUE(fetch.IsFaulted());
        // This has to stop the test when there is no exception, because the next line reads
        // through it.
        ASSERT_TRUE(fetch.Exception());
        EXPECT_TRUE(fetch.Exception()->innerExceptions.at(0).firebaseErrorCode.has_value());
        ConfigInfo info = config.Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, c.reason);
        // The plain failure carries 0 just to fill the field, so its end time is not compared.
        if (c.reason == FetchFailureReason::Throttled) {
            EXPECT_EQ(info.throttledEndTime, c.throttledEnd);
        }
    }
}

TEST_F(RemoteConfigSim, AFailedFetchKeepsWhatWasActivatedBefore) {
    ASSERT_TRUE(Finish(config.FetchAsync(0)));
    ASSERT_TRUE(Finish(config.ActivateAsync()));
    // Taken after a successful fetch, so the comparison at the end shows that a failed one does
    // not move the time.
    const int64_t firstFetchTime = config.Info().fetchTime;
    RemoteConfigSimulation::SetFetchOutcome(Outcome::Failure);
    ASSERT_TRUE(Finish(config.FetchAsync(0)));
    EXPECT_EQ(config.GetValue("CoolDown").StringValue, "45");
    EXPECT_EQ(config.Info().fetchTime, firstFetchTime);
}

TEST_F(RemoteConfigSim, APendingFetchEndsWhileTheServiceStillSaysPending) {
    RemoteConfigSimulation::SetFetchOutcome(Outcome::Pending);
    auto fetch = config.FetchAsync(0);
    ASSERT_TRUE(Finish(fetch));
    // The end of the task and the service's status are separate things. The task is complete here
    // although no result is in, so a caller has to read Info as well.
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Pending);
}

TEST_F(RemoteConfigSim, AFetchThatNeverEndsStaysRunning) {
    RemoteConfigSimulation::SetFetchOutcome(Outcome::Never);
    auto fetch = config.FetchAsync(0);
    EXPECT_FALSE(Finish(fetch, 600.0));
    // The status is the same as for a fetch that ended while pending; what tells the two apart is
    // whether the task completed.
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Pending);
}

TEST_F(RemoteConfigSim, AnUnavailableServiceThrowsOnEveryCall) {
    RemoteConfigSimulation::SetFetchOutcome(Outcome::Unavailable);
    // The exception comes out of the call itself, before there is a task to look at, so callers
    // need to catch it in addition to checking tasks for faults.
    EXPECT_THROW(config.FetchAsync(0), FirebaseError);
    EXPECT_THROW(config.SetDefaultsAsync({}), FirebaseError);
    EXPECT_THROW(config.ActivateAsync(), FirebaseError);
    EXPECT_THROW(config.Keys(), FirebaseError);
    EXPECT_THROW(config.GetValue("CoolDown"), FirebaseError);
    EXPECT_THROW(config.Info(), FirebaseError);
}

TEST_F(RemoteConfigSim, AServiceThatGoesAwayDuringAFetchFaultsIt) {
    auto fetch = config.FetchAsync(0);
    // The fetch was accepted while the service was still available, so the loss has to show up as
    // a fault in its task and not as an exception from a call.
    RemoteConfigSimulation::SetFetchOutcome(Outcome::Unavailable);
    ASSERT_TRUE(Finish(fetch));
    EXPECT_TRUE(fetch.IsFaulted());
}

TEST_F(RemoteConfigSim, AMalformedTemplateFileIsAFailedFetchWithOneErrorLineNamingTheFile) {
    // This is GoogleTest's TempDir function, which returns a folder path and, unlike a scoped
    // folder object, removes nothing afterwards.
    const std::string path = ::testing::TempDir() + "/broken_remote_config.json";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    // The text breaks off where a value should follow, so it cannot be parsed.
    std::fputs("{ \"parameters\": { \"a\": ", file);
    std::fclose(file);
    RemoteConfigSimulation::SetTemplateFile(path);

    // Capturing starts just before the fetch, so the error counted below belongs to reading the
    // template during that fetch.
    engine::LogCapture log;
    auto fetch = config.FetchAsync(0);
    ASSERT_TRUE(Finish(fetch));
    EXPECT_TRUE(fetch.IsFaulted());
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(config.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.count(path), 1);
}

TEST_F(RemoteConfigSim, ACachedFetchDoesNotAskTheServerAgain) {
    ASSERT_TRUE(Finish(config.FetchAsync(0)));
    // The server now offers 99, but the next fetch accepts data up to 3600 seconds old, so the 45
    // fetched a moment ago still serves.
    RemoteConfigSimulation::SetTemplateText(R"({"parameters": {"CoolDown": {"defaultValue": {"value": "99"}}}})");
    ASSERT_TRUE(Finish(config.FetchAsync(3600)));
    // The first fetch was not activated at the time, so this call is what puts its 45 in force.
    ASSERT_TRUE(Finish(config.ActivateAsync()));
    EXPECT_EQ(config.GetValue("CoolDown").StringValue, "45");

    ASSERT_TRUE(Finish(config.FetchAsync(0)));  // zero expiration always asks
    ASSERT_TRUE(Finish(config.ActivateAsync()));
    EXPECT_EQ(config.GetValue("CoolDown").StringValue, "99");
    // The count covers fetch calls and not trips to the server: the cached one is included, which
    // makes 3.
    EXPECT_EQ(RemoteConfigSimulation::FetchCount(), 3);
}

TEST(RemoteConfigValue, ReadsTextAsBoolAndNumbers) {
    struct Case {
        const char* text;
        bool boolean;
        double number;
        int64_t whole;
    };
    // Case is ignored and yes counts as true, but a number other than 1 does not: 45.5 and -2 are
    // false. A fraction has no whole reading, so 45.5 gives 0 and not 45. Spaces around a number
    // are skipped, and text that is no number reads as 0 without an error.
    const Case cases[] = {
        {"true", true, 0, 0},   {"TRUE", true, 0, 0}, {"1", true, 1, 1},         {"yes", true, 0, 0},
        {"false", false, 0, 0}, {"", false, 0, 0},    {"45.5", false, 45.5, 0}, {" 30 ", false, 30, 30},
        {"-2", false, -2, -2},  {"abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        ConfigValue value{c.text, ValueSource::RemoteValue};
        EXPECT_EQ(value.BooleanValue(), c.boolean) << c.text;
        EXPECT_DOUBLE_EQ(value.DoubleValue(), c.number) << c.text;
        EXPECT_EQ(value.LongValue(), c.whole) << c.text;
    }
}
