// Tests of the simulated Android permissions and intents.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "sdk/android/android.h"
#include "tests/support/engine_fixture.h"

using namespace sdk::android;

namespace {

// Drives the simulated permission prompt and activity launcher on the engine's clock. A test sets
// how the simulated user answers, Ask sends one request and runs the engine so that a callback can
// arrive, and the test then reads the simulation's counters and lists. Those are reached through
// static functions, so a case that needs a clean start calls RestartEngine first.
class AndroidSim : public testsupport::EngineTest {
protected:

    // Asks once and returns which callback came.
    std::string Ask(const char* permission) {
        std::string answer = "none";
        PermissionCallbacks callbacks;
        callbacks.PermissionGranted = [&](const std::string&) { answer = "granted"; };
        callbacks.PermissionDenied = [&](const std::string&) { answer = "denied"; };
        callbacks.PermissionDeniedAndDontAskAgain = [&](const std::string&) { answer = "denied for good"; };
        Permission::RequestUserPermission(permission, callbacks);
        EXPECT_EQ(answer, "none");  // never inside the call
        // The callbacks hold a reference to the local answer, so the reply has to arrive within
        // these two seconds of engine time, before Ask returns. If none has come by then, the
        // result stays "none".
        eng.RunFor(2.0);
        return answer;
    }
};

}  // namespace

TEST_F(AndroidSim, TheSimulatedUserAnswersEachPrompt) {
    struct Case {
        UserAnswer answer;
        const char* first;
        bool grantedAfter;
        const char* second;  // asking again
        int prompts;         // after both requests
    };
    // Only a plain denial or a dismissal leads to a second prompt. Grant stays at one because the
    // permission is already held, and DenyAndDontAskAgain because the second request is answered
    // without asking. Both still get a callback.
    const Case cases[] = {
        {UserAnswer::Grant, "granted", true, "granted", 1},
        {UserAnswer::Deny, "denied", false, "denied", 2},
        {UserAnswer::Dismiss, "denied", false, "denied", 2},
        {UserAnswer::DenyAndDontAskAgain, "denied for good", false, "denied for good", 1},
    };
    for (const Case& c : cases) {
        RestartEngine();  // a fresh device for each answer
        AndroidSimulation::SetUserAnswer(c.answer, kPostNotifications);
        EXPECT_EQ(Ask(kPostNotifications), c.first);
        EXPECT_EQ(Permission::HasUserAuthorizedPermission(kPostNotifications), c.grantedAfter);
        EXPECT_EQ(Ask(kPostNotifications), c.second);
        EXPECT_EQ(AndroidSimulation::PromptsShown(), c.prompts);
        // The answer was set for notifications alone, so location must stay ungranted even in the
        // Grant case.
        EXPECT_FALSE(Permission::HasUserAuthorizedPermission(kAccessFineLocation));
    }
}

TEST_F(AndroidSim, AnAnswerForOnePermissionLeavesTheOthersAtTheDefault) {
    // Without a permission argument the answer becomes the default; the named call after it
    // overrides that for location alone.
    AndroidSimulation::SetUserAnswer(UserAnswer::Deny);
    AndroidSimulation::SetUserAnswer(UserAnswer::Grant, kAccessFineLocation);
    EXPECT_EQ(Ask(kPostNotifications), "denied");
    EXPECT_EQ(Ask(kAccessFineLocation), "granted");
    EXPECT_EQ(AndroidSimulation::PermissionRequests(), (std::vector<std::string>{kPostNotifications, kAccessFineLocation}));
}

TEST_F(AndroidSim, StartedIntentsAreRecordedAndARefusedOneThrows) {
    Activity::Current().StartActivity(Intent{"android.settings.WIFI_SETTINGS"});
    EXPECT_EQ(AndroidSimulation::StartedActivities(), std::vector<std::string>{"android.settings.WIFI_SETTINGS"});
    AndroidSimulation::SetStartActivityFails(true);
    EXPECT_THROW(Activity::Current().StartActivity(Intent{"android.settings.WIFI_SETTINGS"}), ActivityNotFound);
    // The refused start adds nothing, so the list still holds just the first intent.
    EXPECT_EQ(AndroidSimulation::StartedActivities().size(), 1u);
}
