// Tests of the messaging handler: set-up once analytics is ready, once per installation, and its log.
#include <gtest/gtest.h>

#include <functional>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "game/services/firebase_analytics_handler.h"
#include "game/services/firebase_messaging_handler.h"
#include "sdk/android/android.h"
#include "sdk/firebase/messaging/messaging.h"
#include "tests/support/engine_fixture.h"

using sdk::android::AndroidSimulation;
using sdk::firebase::MessagingSimulation;

namespace {

// The handler puts this marker in front of its log text and a similar one behind it. Checks that
// use the whole frame therefore also prove that a line came from this handler with nothing added
// to it.
const std::string kFrame = "###FIREBASE_PUSH_NOTIFICATION### ";
std::string Framed(const std::string& text) { return kFrame + text + " ###FIREBASE_PUSH_NOTIFICATION###"; }

class MessagingHandler : public testsupport::EngineRunsTest {
protected:
    // Many of these tests provoke error lines on purpose, so they are captured but kept out of the
    // test output.
    MessagingHandler() { engine::Debug::SetEchoToStderr(false); }
    ~MessagingHandler() override { StopEngine(); }  // the engine uses `prefs`, which goes first

    // One launch of the game on the installation kept in `prefs`: a handler, analytics ready, 3 s.
    // A launch starts a fresh engine, and with it fresh simulations: `device` sets the device up
    // for this launch (the user's answer, a permission already granted).
    void Launch(bool debugMode, engine::LogCapture& log, const std::function<void()>& device = {}) {
        engine::EngineOptions options;
        // The engine gets only a plain pointer; the fixture keeps ownership, which lets a second
        // launch find what the first one stored.
        options.prefs = prefs.get();
        engine::Engine& eng = StartEngine(std::move(options));
        // This has to run after the engine has started, which resets the simulations, and before
        // the handler exists, which may ask for the permission.
        if (device) device();
        engine::Application::version = "1.4.2";
        auto& go = engine::GameObject::Create("FirebaseMessagingHandler");
        go.AddComponent<FirebaseMessagingHandler>().DebugMode = debugMode;
        eng.Step();
        EXPECT_EQ(MessagingSimulation::ListenerCount(), 0u);  // nothing before analytics is ready
        // Drops whatever the start-up wrote, so that the counts in the tests cover only what
        // follows the analytics event.
        log.clear();
        FirebaseAnalyticsHandler::OnInitialized.Raise();
        // The permission request, the subscription and the token arrive asynchronously, so frames
        // must run before their results can be checked.
        eng.RunFor(3.0);
        // The handler is removed and a frame is run so that its clean-up happens inside the launch
        // that created it.
        engine::Destroy(go);
        eng.Step();
    }

    // The store lives for one test: two calls of Launch share it like two starts of one
    // installation, while the next test begins with an empty one.
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::InMemory();
};

}  // namespace

TEST_F(MessagingHandler, TheFirstLaunchSetsUpAndAsksAndroidOnce) {
    engine::LogCapture log;
    Launch(true, log);
    EXPECT_EQ(log.count(Framed("Build Version: 1.4.2")), 1);
    EXPECT_EQ(log.count(Framed("Requesting Android POST_NOTIFICATIONS permission...")), 1);
    EXPECT_EQ(log.count(Framed("RequestPermissionAsync completed")), 1);
    // The service refuses the spaces and '=' of the build-version topic name.
    EXPECT_EQ(log.count(Framed("SubscribeAsync encounted an error.")), 1);
    EXPECT_EQ(log.count(Framed("Error.InvalidTopicName: Firebase.FirebaseException: Invalid topic name.")), 1);
    EXPECT_EQ(log.count(Framed("Received Registration Token.")), 1);
    EXPECT_EQ(log.count("sim-fcm-token"), 0);  // the token itself is never written out
    // The request is recorded although the service refuses the name, so this checks what was asked
    // for and not what was subscribed.
    EXPECT_EQ(MessagingSimulation::SubscribeRequests(), std::vector<std::string>{"Build version = 1.4.2"});
    // This stored 1 is what keeps later launches from asking Android again.
    EXPECT_EQ(prefs->readInt(FirebaseMessagingHandler::FirstRunKey, 0), 1);
    EXPECT_EQ(AndroidSimulation::PermissionRequests(), std::vector<std::string>{sdk::android::kPostNotifications});
}

TEST_F(MessagingHandler, ALaterLaunchDoesNotAskAndroidAgainEvenAfterARefusal) {
    // The answer is given to both launches because the second one begins with fresh simulations
    // that have forgotten it.
    auto refusing = [] { AndroidSimulation::SetUserAnswer(sdk::android::UserAnswer::Deny); };
    engine::LogCapture first;
    Launch(true, first, refusing);
    EXPECT_EQ(AndroidSimulation::PermissionRequests().size(), 1u);
    engine::LogCapture second;
    Launch(true, second, refusing);
    EXPECT_EQ(AndroidSimulation::PermissionRequests().size(), 0u);  // counted since this launch began
    // The search text is unframed, so any line that mentions the permission would be counted,
    // whatever its wording.
    EXPECT_EQ(second.count("POST_NOTIFICATIONS"), 0);
    EXPECT_EQ(second.count(Framed("Build Version: 1.4.2")), 1);
    EXPECT_EQ(MessagingSimulation::PermissionRequests(), 1);  // the service's own request runs every launch
}

TEST_F(MessagingHandler, AnAlreadyGrantedPermissionIsOnlyReported) {
    engine::LogCapture log;
    // The permission is granted before the handler starts, so no prompt appears, but the first run
    // is still marked as done.
    Launch(true, log, [] { AndroidSimulation::SetGranted(sdk::android::kPostNotifications, true); });
    EXPECT_EQ(log.count(Framed("Android Notification permission already granted.")), 1);
    EXPECT_EQ(AndroidSimulation::PromptsShown(), 0);
    EXPECT_EQ(prefs->readInt(FirebaseMessagingHandler::FirstRunKey, 0), 1);
}

TEST_F(MessagingHandler, WithDebugModeOffNothingIsLoggedButEverythingHappens) {
    engine::LogCapture log;
    Launch(false, log);
    // The total is checked rather than single texts, so an unexpected line from any source would
    // fail here too.
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(MessagingSimulation::SubscribeRequests().size(), 1u);
    EXPECT_EQ(MessagingSimulation::PermissionRequests(), 1);
    EXPECT_EQ(AndroidSimulation::PermissionRequests().size(), 1u);
    EXPECT_TRUE(prefs->contains(FirebaseMessagingHandler::FirstRunKey));
}

TEST_F(MessagingHandler, MessagesAreLoggedAndTheListenersGoWithTheHandler) {
    engine::Engine& eng = StartEngine();
    auto& go = engine::GameObject::Create("FirebaseMessagingHandler");
    go.AddComponent<FirebaseMessagingHandler>().DebugMode = true;
    // The event is raised without running a frame first, so both listeners must be attached within
    // the call itself.
    FirebaseAnalyticsHandler::OnInitialized.Raise();
    EXPECT_EQ(MessagingSimulation::ListenerCount(), 2u);
    // The capture begins after the set-up, which leaves the delivered message as the main source
    // of lines.
    engine::LogCapture log;
    MessagingSimulation::DeliverMessage({"/topics/news", "0:1234", {}});
    eng.RunFor(1.0);
    EXPECT_EQ(log.count(Framed("From: /topics/news")), 1);
    EXPECT_EQ(log.count(Framed("Message ID: 0:1234")), 1);
    engine::Destroy(go);
    // The listeners are counted after a full frame, when the destruction of the handler has been
    // carried out.
    eng.Step();
    EXPECT_EQ(MessagingSimulation::ListenerCount(), 0u);
}

TEST_F(MessagingHandler, TaskCompletionsAreReportedByHowTheyEnded) {
    using namespace sdk::firebase;
    // Analytics is never reported ready here, so the handler starts no requests of its own and the
    // log holds only the four direct calls below.
    StartEngine();
    auto& handler = engine::GameObject::Create("H").AddComponent<FirebaseMessagingHandler>();
    handler.DebugMode = true;

    Promise<> canceled, faulted, done, running;
    canceled.SetCanceled();
    // A nested failure is flattened; a non-Firebase exception gets no error prefix.
    TaskException nested{"System.AggregateException", "outer", {}, {TaskException::Firebase(3, "no token"),
                                                                     TaskException{"System.IO.IOException", "pipe", {}, {}}}};
    // The outer exception gets no line of its own. Its first inner one has code 3, which is
    // written as Error.NoRegistrationToken, and the second keeps just its type name and message.
    faulted.SetError(AggregateException{{nested}});
    done.SetResult({});

    engine::LogCapture log;
    EXPECT_FALSE(handler.LogTaskCompletion(canceled.future(), "SubscribeAsync"));
    EXPECT_FALSE(handler.LogTaskCompletion(faulted.future(), "SubscribeAsync"));
    EXPECT_TRUE(handler.LogTaskCompletion(done.future(), "RequestPermissionAsync"));
    // A task that is still running counts as not completed and writes nothing, which is why the
    // expected list has no line for it.
    EXPECT_FALSE(handler.LogTaskCompletion(running.future(), "SubscribeAsync"));
    const std::vector<std::string> expected = {
        Framed("SubscribeAsync canceled."),
        Framed("SubscribeAsync encounted an error."),
        Framed("Error.NoRegistrationToken: Firebase.FirebaseException: no token"),
        Framed("System.IO.IOException: pipe"),
        Framed("RequestPermissionAsync completed"),
    };
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.text);
    // Comparing the whole list checks the order and also that no further lines were written.
    EXPECT_EQ(lines, expected);
}
