// Tests of the remote-configuration handler: start, fetch outcomes, the typed merge and its events.
#include <limits>

#include "game/services/firebase_initializer.h"
#include "sdk/firebase/app/firebase_app.h"
#include "tests/game/services/remote_config_test_support.h"

using sdk::firebase::RemoteConfigSimulation;
using Outcome = RemoteConfigSimulation::FetchOutcome;
using Type = remoteData::Type;

namespace {

// Counts both updated notifications and the failed one for as long as it lives.
struct EventCounter {
    // The counts tell how often each notification came, and the order list tells which of the two
    // updated ones came first.
    int updated = 0, sceneCallbacks = 0, failed = 0;
    std::vector<std::string> order;
    NotificationSubscription updatedSub, failedSub;
    // The callbacks hold a pointer to this object, so a counter must stay where it was created and
    // must not be copied or moved. The two subscriptions are to events of the class, while the
    // scene callback belongs to the one handler passed in.
    explicit EventCounter(FirebaseRemoteConfigHandler& handler) {
        updatedSub = NotificationSubscription(FirebaseRemoteConfigHandler::OnRemoteConfigUpdated, [this] {
            ++updated;
            order.push_back("event");
        });
        failedSub = NotificationSubscription(FirebaseRemoteConfigHandler::OnRemoteConfigFailed, [this] { ++failed; });
        handler.onRemoteConfigUpdated.AddListener([this] {
            ++sceneCallbacks;
            order.push_back("scene");
        });
    }
};

}  // namespace

// Runs all the type rules through a single launch, so one bad value is also shown not to disturb
// its neighbours.
TEST_F(RemoteConfigWorld, MergesServerValuesByTheRecordsType) {
    struct Case {
        remoteData record;
        const char* serverValue;  // null: the server does not have the key
        const char* merged;
        const char* errorLine;    // null: no error line
    };
    // A Bool is read in any letter case and written back as "True" or "False". A Number keeps the
    // server's text, and a String keeps even its outer spaces. A value that does not fit its type
    // becomes empty and does not fall back to the default.
    const Case cases[] = {
        {Record("ShowInterstitial_MAX", Type::Bool, "False"), "TRUE", "True", nullptr},
        {Record("ShowReward_MAX", Type::Bool, "True"), "false", "False", nullptr},
        {Record("ShowReward_ADMOB", Type::Bool, "True"), "yes",  "",
         "Type mismatch for key 'ShowReward_ADMOB': Expected Bool, got incompatible value. Using empty."},
        {Record("CoolDown", Type::Number, "30"), "45", "45", nullptr},
        {Record("Interval", Type::Number, "60"), "45.5", "45.5", nullptr},
        {Record("Gap", Type::Number, "60"), "soon", "",
         "Type mismatch for key 'Gap': Expected Number, got incompatible value. Using empty."},
        {Record("Greeting", Type::String, "hi"), " hello there ", " hello there ", nullptr},
        {Record("Missing", Type::Bool, "True", "False"), nullptr, "True", nullptr},
    };
    // The server list leaves out keys with a null value, but the records hold every case, so
    // "Missing" reaches the merge with nothing to fetch.
    std::vector<std::pair<std::string, std::string>> server;
    std::vector<std::optional<remoteData>> records;
    for (const Case& c : cases) {
        if (c.serverValue) server.emplace_back(c.record.key, c.serverValue);
        records.push_back(c.record);
    }
    Serve(server);
    auto& handler = MakeHandler(records);
    engine::LogCapture log;
    Launch();

    ASSERT_TRUE(handler.initialized);
    // Records were added in the order of the cases, so one index serves both lists.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(handler.RemoteData[i]->value, cases[i].merged) << cases[i].record.key;
        if (cases[i].errorLine) {
            EXPECT_EQ(log.count(cases[i].errorLine), 1) << cases[i].errorLine;
        }
    }
    // The two errors are those of "yes" and "soon"; the key that the server lacks must not count
    // as an error.
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 2);
    // The merged value is "True", so this also shows that the comparison ignores letter case.
    EXPECT_TRUE(handler.IsKeyMatchValue("ShowInterstitial_MAX", "true"));
    // The mismatch left this value empty, and an empty value must not pass for a switch that is
    // on.
    EXPECT_FALSE(handler.IsKeyMatchValue("ShowReward_ADMOB", "true"));
}

TEST_F(RemoteConfigWorld, KeysMatchTheServiceRegardlessOfLetterCase) {
    Serve({{"ShowTopLeftBanner_MAX", "true"}});
    // The record's key differs from the server's only in letter case, and its default is the
    // opposite of the served value, so "True" can only come from a successful match.
    auto& handler = MakeHandler({Record("showtopleftbanner_max", Type::Bool, "False")});
    Launch();
    EXPECT_EQ(handler.RemoteData[0]->value, "True");
    EXPECT_TRUE(handler.IsKeyMatchValue("SHOWTOPLEFTBANNER_MAX", "TRUE"));
}

TEST_F(RemoteConfigWorld, AKeyKnownOnlyFromTheInAppDefaultsUsesTheRecordsDefaultWithAnErrorLine) {
    Serve({});
    auto& handler = MakeHandler({Record("CheckInternet", Type::Bool, "False")});
    // The in-app default is true and the record's own default is "False". The two differ on
    // purpose, so the result shows which of them the merge uses.
    handler.dict = {{"CheckInternet", true}};
    engine::LogCapture log;
    Launch();
    EXPECT_EQ(handler.RemoteData[0]->value, "False");
    EXPECT_EQ(log.count("Key 'CheckInternet' found only in defaults \u2014 using default: False"), 1);
}

TEST_F(RemoteConfigWorld, ASuccessfulLaunchLogsEachStepWhenDebugIsOn) {
    DebugOn();
    Serve({{"CoolDown", "45"}});
    auto& handler = MakeHandler({Record("CoolDown", Type::Number, "30"), Record("Other", Type::Bool, "True")});
    engine::LogCapture log;
    Launch();
    // Each text is only a part of a line. The one about the last fetch stops before the time,
    // which changes from run to run.
    for (const char* line : {"FirebaseRemoteConfigHandler Start called", "Fetching data...", "Fetch completed successfully!",
                             "LoadManual_RemoteData Called", "Fetched value for key 'CoolDown': 45 (from server)",
                             "Key 'Other' not found in Remote Config \u2014 using default: True",
                             "Remote data loaded and ready (last fetch time ", "Firebase RemoteConfig initialized successfully."})
        EXPECT_EQ(log.count(line), 1) << line;
    // The server does not know 'Other', and that is reported as a status line, not as an error.
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 0);
    EXPECT_TRUE(handler.initialized);
}

TEST_F(RemoteConfigWorld, StatusLinesStayQuietWithoutADebugSwitchOrWhileItIsOff) {
    // Covers both ways to be quiet: no switch handed over at all, and a switch that answers false.
    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "switch off" : "no switch");
        NewCase();
        bool on = false;
        // The switch reads the local variable by reference, so changing it later takes effect
        // without handing over a new switch.
        if (handOver) FirebaseRemoteConfigHandler::DebugModeSwitch = [&on] { return on; };
        Serve({{"CoolDown", "45"}});
        auto& handler = MakeHandler({Record("CoolDown", Type::Number, "30")});
        engine::LogCapture log;
        Launch();
        EXPECT_EQ(log.lines().size(), 0u);
        EXPECT_TRUE(handler.initialized);
        // The switch is asked at each line, so turning it on is heard at once.
        on = true;
        handler.LoadManual_RemoteData();
        // In the round without a switch, setting the variable reaches nobody, so the count stays
        // at 0.
        EXPECT_EQ(log.count("LoadManual_RemoteData Called"), handOver ? 1 : 0);
    }
}

TEST_F(RemoteConfigWorld, EveryMergeRaisesTheEventThenTheSceneCallbacks) {
    Serve({});
    auto& handler = MakeHandler({Record("CoolDown", Type::Number, "30")});
    EventCounter events(handler);
    Launch();
    EXPECT_EQ(events.updated, 1);
    EXPECT_EQ(events.sceneCallbacks, 1);
    // Code that listens to the event runs before the callbacks set up in the scene, and those may
    // rely on that order.
    EXPECT_EQ(events.order, (std::vector<std::string>{"event", "scene"}));
    EXPECT_EQ(events.failed, 0);
    EXPECT_EQ(RemoteConfigSimulation::FetchCount(), 1);
    // An expiration of zero asks the service for fresh values instead of accepting cached ones.
    EXPECT_EQ(RemoteConfigSimulation::LastCacheExpiration(), 0.0);

    // Both a direct call and further running must leave the fetch count at 1 once the handler is
    // initialised.
    handler.InitializeFirebase_RemoteConfig(handler.dict);  // initialised: nothing more
    Launch();
    EXPECT_EQ(RemoteConfigSimulation::FetchCount(), 1);
}

TEST_F(RemoteConfigWorld, EveryFetchOutcomeLeavesTheRecordsAtTheirDefaultsAndTheGameGoingOn) {
    // The extreme values lie far outside the dates a calendar time can hold, so the conversion has
    // to clamp them: the largest ends at the last second of year 9999 and the smallest at the
    // first of year 1.
    constexpr int64_t kFarFuture = std::numeric_limits<int64_t>::max();
    constexpr int64_t kFarPast = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* name;
        Outcome outcome;
        int64_t throttledEnd;
        bool merged;      // OnRemoteConfigUpdated raised, initialized
        bool failed;      // OnRemoteConfigFailed raised
        const char* line; // a debug line that must appear
    };
    // A failed or throttled fetch raises the failed event and still merges, so both events come.
    // An unavailable service merges the defaults without the failed event. A fetch that is pending
    // or never ends raises neither and leaves the handler uninitialised.
    const Case cases[] = {
        {"failure", Outcome::Failure, 0, true, true, "Fetch failed for unknown reason"},
        {"throttled far future", Outcome::Throttled, kFarFuture, true, true, "Fetch throttled until 12/31/9999 23:59:59"},
        {"throttled far past", Outcome::Throttled, kFarPast, true, true, "Fetch throttled until 01/01/0001 00:00:00"},
        {"pending", Outcome::Pending, 0, false, false, "Latest Fetch call still pending"},
        {"never ends", Outcome::Never, 0, false, false, "Fetching data..."},
        {"unavailable", Outcome::Unavailable, 0, true, false, "Remote Config Init Failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        DebugOn();
        Serve({{"CoolDown", "45"}});
        RemoteConfigSimulation::SetFetchOutcome(c.outcome, c.throttledEnd);
        // The scene set-up starts the record at "20"; a merge replaces it by its default.
        auto& handler = MakeHandler({Record("CoolDown", Type::Number, "30", "20"), std::nullopt});
        EventCounter events(handler);
        engine::LogCapture log;
        Launch();
        // The extra time would bring out a late merge or a second event in the rows that expect
        // none.
        eng.RunFor(30.0);

        EXPECT_EQ(handler.initialized, c.merged);
        EXPECT_EQ(events.updated, c.merged ? 1 : 0);
        EXPECT_EQ(events.failed, c.failed ? 1 : 0);
        // The three numbers tell the paths apart: "20" means untouched, "30" means merged from the
        // default, and "45" would mean that the server's value got through in spite of the
        // failure.
        EXPECT_EQ(handler.RemoteData[0]->value, c.merged ? "30" : "20");
        EXPECT_EQ(handler.GetRemoteDataValueByIndex(0), c.merged ? "30" : "20");
        EXPECT_GE(log.count(c.line), 1) << c.line;
        EXPECT_EQ(log.count("Frame phase"), 0);  // nothing escaped into the frame loop
    }
}

TEST_F(RemoteConfigWorld, AMalformedTemplateFileIsAFailedFetchWithOneErrorLine) {
    const std::string path = ::testing::TempDir() + "/malformed_remote_config.json";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    // This is valid JSON, but the value is a bare 45 and not a quoted string, which is enough for
    // the template to be rejected.
    std::fputs(R"({"parameters": {"CoolDown": {"defaultValue": {"value": 45}}}})", file);
    std::fclose(file);
    RemoteConfigSimulation::SetTemplateFile(path);

    auto& handler = MakeHandler({Record("CoolDown", Type::Number, "30", "20")});
    EventCounter events(handler);
    engine::LogCapture log;
    Launch();
    // A template that cannot be read takes the same path as a failed fetch: the failed event, then
    // a merge of the defaults.
    EXPECT_EQ(events.failed, 1);
    EXPECT_EQ(events.updated, 1);
    EXPECT_EQ(handler.RemoteData[0]->value, "30");
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
    // The error line has to name the file, so that someone can find the template to correct.
    EXPECT_EQ(log.count(path), 1);
}

TEST_F(RemoteConfigWorld, TheServiceBecomingUnusableFallsBackToEveryDefault) {
    DebugOn();
    // The empty slot in the middle must be skipped without shifting the others, so B is still
    // found at index 2.
    auto& handler = MakeHandler({Record("A", Type::Bool, "True", "False"), std::nullopt, Record("B", Type::Number, "60")});
    RemoteConfigSimulation::SetFetchOutcome(Outcome::Unavailable);
    engine::LogCapture log;
    // Called directly and without a launch, so the fallback has to finish within this call,
    // including the initialised flag.
    handler.LoadManual_DefaultData();
    EXPECT_EQ(handler.RemoteData[0]->value, "True");
    EXPECT_EQ(handler.RemoteData[2]->value, "60");
    EXPECT_EQ(log.count("Remote Config Init Failed: Remote Config is not available"), 1);
    EXPECT_TRUE(handler.initialized);
}

TEST_F(RemoteConfigWorld, AServiceThatGoesAwayDuringTheFetchStillLeavesEveryDefault) {
    DebugOn();
    auto& handler = MakeHandler({Record("CoolDown", Type::Number, "30", "20")});
    EventCounter events(handler);
    engine::LogCapture log;
    // Stops as soon as the fetch has been requested, or after 5 s at the latest. The next line can
    // then take the service away while the fetch is under way, which a setting made before the
    // start could not do.
    eng.RunUntil([] { return RemoteConfigSimulation::FetchCount() > 0; }, 5.0);
    RemoteConfigSimulation::SetFetchOutcome(Outcome::Unavailable);
    Launch();
    EXPECT_EQ(handler.RemoteData[0]->value, "30");
    // The fallback must not merge a second time, so listeners hear of the update just once.
    EXPECT_EQ(events.updated, 1);
    EXPECT_EQ(log.count(" So loading manual"), 1);
}

TEST_F(RemoteConfigWorld, ALaterCopyDestroysItsOwnObjectAndTheFirstKeepsItsState) {
    DebugOn();
    engine::LogCapture log;
    auto& first = MakeHandler({Record("CoolDown", Type::Number, "30")});
    auto& second = MakeHandler({});
    // This reference turns empty when its object is destroyed, so the check below needs no access
    // to the second handler itself.
    engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    EXPECT_EQ(FirebaseRemoteConfigHandler::Instance.get(), &first);
    EXPECT_FALSE(secondObject);
    // One line for two handlers shows that the copy gives way before it reaches the rest of its
    // own start.
    EXPECT_EQ(log.count("FirebaseRemoteConfigHandler Awake called"), 1);
    Launch();
    // The copy must not start a fetch of its own either.
    EXPECT_EQ(RemoteConfigSimulation::FetchCount(), 1);
}

TEST_F(RemoteConfigWorld, FetchesOnlyOnceTheFirebaseCheckHasEndedWhateverItsResult) {
    struct Case {
        const char* name;
        sdk::firebase::DependencyStatus status;
        bool checkThrows;
    };
    const Case cases[] = {
        {"available", sdk::firebase::DependencyStatus::Available, false},
        {"updating", sdk::firebase::DependencyStatus::UnavailableUpdating, false},
        {"check throws", sdk::firebase::DependencyStatus::Available, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings below follow the reset and come before the initializer is created, so its
        // check already runs with them.
        NewCase();
        sdk::firebase::AppSimulation::settings.dependencyStatus = c.status;
        sdk::firebase::AppSimulation::settings.checkThrows = c.checkThrows;
        // The check takes 2 s. At 1.5 s it is still running and no fetch may have begun; by 4.5 s
        // it has ended and the fetch has had time to finish.
        sdk::firebase::AppSimulation::settings.checkLatencySeconds = 2.0;
        Serve({{"CoolDown", "45"}});

        engine::GameObject::Create("FirebaseInitializer").AddComponent<FirebaseInitializer>();
        auto& handler = MakeHandler({Record("CoolDown", Type::Number, "30")});
        eng.RunFor(1.5);
        EXPECT_EQ(RemoteConfigSimulation::FetchCount(), 0);
        eng.RunFor(3.0);
        EXPECT_EQ(RemoteConfigSimulation::FetchCount(), 1);
        // The server's value arrives even when the check reported a problem or threw, because the
        // handler waits for its end and not for its success.
        EXPECT_EQ(handler.RemoteData[0]->value, "45");
    }
}
